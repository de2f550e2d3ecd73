/*
 * Moves printer records between the list in memory and numbered INI sections, and searches that
 * list. Loading runs through ReadDefinedPrintersFromINI, which makes a record for each section it
 * finds and lets ReadFromINI fill it. Saving runs through SaveDefinedPrintersToINI, which clears
 * the sections and then has the stored records write themselves with SaveToINI. Both directions
 * share PrinterOptionsSection and the key constants, so a change to either affects files already
 * written.
 */
#include "app/printer_info.h"

#include "base/char_classes.h"
#include "base/delphi_rtl.h"
#include "app/global_tables.h"
#include "app/my_ini_file.h"

#include <algorithm>

namespace {
// These spellings are the stored format, doubled letters included: a key changed here is no longer
// found in existing files, and its setting falls back to the default.
const QString kName = QStringLiteral("Name");
const QString kModel = QStringLiteral("Model");
const QString kCuttOffVal = QStringLiteral("CuttOffVal");
const QString kCuttOffNoSend = QStringLiteral("CuttOffNoSend");
const QString kPeelOffVal = QStringLiteral("PeelOffVal");
const QString kPeelOffNoSend = QStringLiteral("PeelOffNoSend");
const QString kTearOffVal = QStringLiteral("TearOffVal");
const QString kTearOffNoSend = QStringLiteral("TearOffNoSend");
const QString kApplicatorOffVal = QStringLiteral("ApplicatorOffVal");
const QString kApplicatorOffNoSend = QStringLiteral("ApplicatorOffNoSend");
const QString kPrintOffVal = QStringLiteral("PrintOffVal");
const QString kPrintOffNoSend = QStringLiteral("PrintOffNoSend");
const QString kCurrentOffsetType = QStringLiteral("CurrentOffsetType");
const QString kFlashMemCard = QStringLiteral("FlashMemCard");
const QString kRTC = QStringLiteral("RTC");
const QString kBarcodeVerifier = QStringLiteral("BarcodeVerifier");
const QString kUseAS400 = QStringLiteral("UseAS400");
const QString kSensorType = QStringLiteral("SensorType");
const QString kDPI = QStringLiteral("DPI");
const QString kPortName = QStringLiteral("PortName");
const QString kPortSpeed = QStringLiteral("PortSpeed");
const QString kPortSize = QStringLiteral("PortSize");
const QString kPortParity = QStringLiteral("PortParity");
const QString kDriverName = QStringLiteral("DriverName");
const QString kIsGlobal = QStringLiteral("IsGlobal");
const QString kDoubleHeat = QStringLiteral("DoubleHeat");
const QString kPrintMode = QStringLiteral("PrintMode");
const QString kRibbonSaver = QStringLiteral("RibbonSaver");
const QString kSendBeforePrint = QStringLiteral("SendBeforePrint");
const QString kSendBeforeLabel = QStringLiteral("SendBeforeLabel");
const QString kSendAfterLabel = QStringLiteral("SendAfterLabel");
const QString kSendAfterPrint = QStringLiteral("SendAfterPrint");

// A whole number of zero or more written in decimal digits only.
bool ToWholeNumber(const QString& text, qint64& value) {
  // Eighteen digits at most: 999999999999999999 still fits a qint64, so neither the conversion nor
  // a later increment can overflow. On false the value is left as it was.
  if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](QChar c) { return IsDigit(c); }))
    return false;
  value = text.toLongLong();
  return true;
}

bool NameTaken(const TPrinterInfoList& list, const QString& name) {
  return std::any_of(list.begin(), list.end(), [&](const auto& printer) { return printer->PrinterName == name; });
}
}  // namespace

bool IsTecModelOrdinal(int model) {
  return std::find(TecModelOrdinals.begin(), TecModelOrdinals.end(), model) != TecModelOrdinals.end();
}

// Copies the whole object and then puts the operator values back, so a field added to the class is
// copied without a change here. Bookkeeping such as IsChanged, IsDeleted and MainIndexNum is
// copied too.
void TPrinterInfo::Assign(const TPrinterInfo& source) {
  if (&source == this) return;
  const int opePrintOutOffset = OpePrintOutOffset;
  const bool opeDontSendPrintOutOffset = OpeDontSendPrintOutOffset;
  const int opeColumnOffset = OpeColumnOffset;
  const bool opeDontSendColumnOffset = OpeDontSendColumnOffset;
  *this = source;
  OpePrintOutOffset = opePrintOutOffset;
  OpeDontSendPrintOutOffset = opeDontSendPrintOutOffset;
  OpeColumnOffset = opeColumnOffset;
  OpeDontSendColumnOffset = opeDontSendColumnOffset;
}

// IsChanged, the dialog's fields and the operator offsets have no key. A new stored property needs
// a line here and one in ReadFromINI.
void TPrinterInfo::SaveToINI(TMyIniFile& ini, const QString& s) const {
  ini.WriteString(s, kName, PrinterName);
  ini.WriteInteger(s, kModel, Model);
  ini.WriteInteger(s, kCuttOffVal, CutterOffsetValue);
  ini.WriteBool(s, kCuttOffNoSend, CutterOffsetDontSend);
  ini.WriteInteger(s, kPeelOffVal, PeelerOffsetValue);
  ini.WriteBool(s, kPeelOffNoSend, PeelerOffsetDontSend);
  ini.WriteInteger(s, kTearOffVal, TearOffOffsetValue);
  ini.WriteBool(s, kTearOffNoSend, TearOffOffsetDontSend);
  ini.WriteInteger(s, kApplicatorOffVal, ApplicatorOffsetValue);
  ini.WriteBool(s, kApplicatorOffNoSend, ApplicatorOffsetDontSend);
  ini.WriteInteger(s, kPrintOffVal, PrintOutOffsetValue);
  ini.WriteBool(s, kPrintOffNoSend, PrintOutOffsetDontSend);
  ini.WriteInteger(s, kCurrentOffsetType, CurrentAddOnOffset);
  ini.WriteBool(s, kFlashMemCard, FlashMemoryCard);
  ini.WriteBool(s, kRTC, RTC);
  ini.WriteBool(s, kBarcodeVerifier, BarcodeVerifier);
  ini.WriteBool(s, kUseAS400, UseAS400);
  ini.WriteInteger(s, kSensorType, SensorType);
  // Always with "." so the file reads back on any locale (reading takes "," too).
  ini.WriteFloat(s, kDPI, PrinterDPI);
  ini.WriteString(s, kPortName, PortName);
  ini.WriteInteger(s, kPortSpeed, static_cast<int>(PortBaudRate));
  ini.WriteInteger(s, kPortSize, PortByteSize);
  ini.WriteInteger(s, kPortParity, PortParity);
  ini.WriteString(s, kDriverName, PrinterDriver);
  ini.WriteBool(s, kIsGlobal, IsGlobal);
  ini.WriteBool(s, kDoubleHeat, DoubleHeat);
  ini.WriteInteger(s, kPrintMode, PrintMode);
  ini.WriteBool(s, kRibbonSaver, RibbonSaver);
  ini.WriteString(s, kSendBeforePrint, SendBeforePrint);
  ini.WriteString(s, kSendBeforeLabel, SendBeforeLabel);
  ini.WriteString(s, kSendAfterLabel, SendAfterLabel);
  ini.WriteString(s, kSendAfterPrint, SendAfterPrint);
}

// Order matters: Model has to be read before PrintMode, whose default depends on it. The
// replacement of a model comes last, so that default follows the stored model, and the
// replacement's resolution overrides the stored one.
void TPrinterInfo::ReadFromINI(const TMyIniFile& ini, const QString& s) {
  PrinterName = ini.ReadString(s, kName, QStringLiteral("Drukarka domyślna"));
  Model = ini.ReadInteger(s, kModel, DefaultPrinterInfoModel);
  TearOffOffsetValue = ini.ReadInteger(s, kTearOffVal, 0);
  TearOffOffsetDontSend = ini.ReadBool(s, kTearOffNoSend, false);
  CutterOffsetValue = ini.ReadInteger(s, kCuttOffVal, 0);
  CutterOffsetDontSend = ini.ReadBool(s, kCuttOffNoSend, false);
  PeelerOffsetValue = ini.ReadInteger(s, kPeelOffVal, 0);
  PeelerOffsetDontSend = ini.ReadBool(s, kPeelOffNoSend, false);
  ApplicatorOffsetValue = ini.ReadInteger(s, kApplicatorOffVal, 0);
  ApplicatorOffsetDontSend = ini.ReadBool(s, kApplicatorOffNoSend, false);
  PrintOutOffsetValue = ini.ReadInteger(s, kPrintOffVal, 0);
  PrintOutOffsetDontSend = ini.ReadBool(s, kPrintOffNoSend, false);
  // The fallback differs from the field's initial value: a record read without this key gets
  // addNone, while a freshly constructed one has addTear.
  CurrentAddOnOffset = ini.ReadInteger(s, kCurrentOffsetType, addNone);
  FlashMemoryCard = ini.ReadBool(s, kFlashMemCard, false);
  RTC = ini.ReadBool(s, kRTC, false);
  BarcodeVerifier = ini.ReadBool(s, kBarcodeVerifier, false);
  UseAS400 = ini.ReadBool(s, kUseAS400, false);
  SensorType = ini.ReadInteger(s, kSensorType, stDefault);
  PrinterDPI = ini.ReadFloat(s, kDPI, 203.0);
  PortName = ini.ReadString(s, kPortName, QStringLiteral("LPT1:"));
  PortBaudRate = static_cast<std::uint32_t>(ini.ReadInteger(s, kPortSpeed, 9600));
  // Only the low byte is kept, so a stored 264 reads as 8.
  PortByteSize = static_cast<std::uint8_t>(ini.ReadInteger(s, kPortSize, 8) & 0xFF);
  PortParity = static_cast<std::uint8_t>(ini.ReadInteger(s, kPortParity, 0) & 0xFF);
  PrinterDriver = ini.ReadString(s, kDriverName, QString());
  IsGlobal = ini.ReadBool(s, kIsGlobal, false);
  DoubleHeat = ini.ReadBool(s, kDoubleHeat, false);
  PrintMode = ini.ReadInteger(s, kPrintMode, IsTecModelOrdinal(Model) ? pmThermalTransfer : pmSetInPrinter);
  RibbonSaver = ini.ReadBool(s, kRibbonSaver, false);
  SendBeforePrint = ini.ReadString(s, kSendBeforePrint, QString());
  SendBeforeLabel = ini.ReadString(s, kSendBeforeLabel, QString());
  SendAfterLabel = ini.ReadString(s, kSendAfterLabel, QString());
  SendAfterPrint = ini.ReadString(s, kSendAfterPrint, QString());
  // A model the catalogue replaced reads as its replacement, as a label naming it is bound:
  // otherwise no label found this printer by its model any more.
  for (const TReplacedPrinterModel& replaced : ReplacedPrinterModels()) {
    // The first matching entry decides and the loop stops, so replacements are not chained: with 5
    // to 6 and 6 to 7 in the table, a stored 5 becomes 6. A NewDPI of zero or less leaves the
    // resolution alone.
    if (replaced.Model != Model) continue;
    Model = static_cast<TPrinters>(replaced.NewModel);
    if (replaced.NewDPI > 0) PrinterDPI = replaced.NewDPI;
    break;
  }
}

// The first match in list order wins. The pointer belongs to the list: it survives the vector
// growing, since the records sit behind unique_ptr, but not the removal of its entry.
TPrinterInfo* TPrinterInfo::SearchForPrinter(const TPrinterInfoList& list, TPrinters model, const QString& portName) {
  for (const auto& printer : list)
    if (printer->Model == model && printer->PortName == portName) return printer.get();
  return nullptr;
}

TPrinterInfo* TPrinterInfo::SearchForPrinter(const TPrinterInfoList& list, TPrinters model, const QString& portName,
                                             double dpi, TPrintMode printMode) {
  // Rounding both sides lets 203.2 find a printer stored with 203.0; comparing the doubles
  // directly would miss it.
  const auto wholeDpi = Delphi::Round(dpi);
  for (const auto& printer : list)
    if (printer->Model == model && printer->PortName == portName && Delphi::Round(printer->PrinterDPI) == wholeDpi &&
        printer->PrintMode == printMode)
      return printer.get();
  return nullptr;
}

TPrinterInfo* TPrinterInfo::SearchForPrinter(const TPrinterInfoList& list, const QString& printerName) {
  for (const auto& printer : list)
    if (printer->PrinterName == printerName) return printer.get();
  return nullptr;
}

// Each pass tests the last candidate before forming the next. With Printer_3 taken, base is
// "Printer" and n is 3; the first pass forms Printer_4 and the second returns it if it is free. A
// taken "Printer" leads to Printer_1, and a taken A_B_3 to A_B_3_1, since the text after its first
// underscore is not a number.
QString TPrinterInfo::GenerateNewPrnName(const TPrinterInfoList& list, const QString& oldName) {
  QString result = oldName;
  QString base = oldName;
  qint64 n = 0;
  if (const int underscore = oldName.indexOf(u'_'); underscore >= 0) {
    const QString suffix = oldName.mid(underscore);
    if (suffix.size() > 1 && ToWholeNumber(suffix.mid(1), n)) {
      // The suffix starts at the first underscore and holds only digits after it, so it occurs
      // once in the name and remove takes off just the end.
      base = QString(oldName).remove(suffix);
    } else {
      n = 0;
    }
  }
  // The candidate formed past 10000 is returned untested; a larger stored number gets
  // there at once.
  while (true) {
    ++n;
    if (!NameTaken(list, result)) break;
    result = base + u'_' + QString::number(n);
    if (n > 10000) break;
  }
  return result;
}

void TPrinterInfo::DeleteLastPrinter(TPrinterInfoList& list) {
  for (const auto& printer : list)
    if (printer->PrinterName.contains(u'~')) {
      printer->IsDeleted = true;
      return;
    }
}

QString PrinterNameAsGiven(const QString& name) { return name.startsWith(u'~') ? name.mid(1) : name; }

QString PrinterOptionsSection(int number) { return QStringLiteral("PrinterOptions_%1").arg(number, 3, 10, QChar('0')); }

// The sections are cleared first because the new list may be shorter: when five printers become
// three, 004 and 005 would otherwise be read back as printers. The number grows only for a printer
// that is written, so temporary ones leave no gap.
void SaveDefinedPrintersToINI(TPrinterInfoList& list, TMyIniFile& ini) {
  for (int i = 1; i <= MaxDefinedPrinters; ++i) {
    const QString section = PrinterOptionsSection(i);
    if (ini.SectionExists(section)) ini.EraseSection(section);
  }
  int number = 0;
  for (const auto& printer : list) {
    if (printer->IsChanged) continue;
    // The dialog refuses a 100th printer; a longer list never spills past the last section.
    if (number == MaxDefinedPrinters) break;
    // Changes the record in the list, not a copy, which is why the list is not const; the name in
    // memory matches the stored one afterwards.
    if (printer->PrinterName.startsWith(u'~')) printer->PrinterName.remove(0, 1);
    printer->SaveToINI(ini, PrinterOptionsSection(++number));
  }
}

TPrinterInfoList ReadDefinedPrintersFromINI(const TMyIniFile& ini) {
  TPrinterInfoList list;
  bool globalTaken = false;
  for (int i = 1; i <= MaxDefinedPrinters; ++i) {
    const QString section = PrinterOptionsSection(i);
    // ReadFromINI fills in defaults for missing keys, so without this test each unused number
    // would add a printer made of defaults.
    if (!ini.SectionExists(section)) continue;
    auto printer = std::make_unique<TPrinterInfo>();
    printer->ReadFromINI(ini, section);
    if (globalTaken) printer->IsGlobal = false;
    globalTaken = globalTaken || printer->IsGlobal;
    list.push_back(std::move(printer));
  }
  return list;
}
