#include "printers/thermal_printer.h"

#include "base/delphi_rtl.h"
#include "base/resolutions.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "app/my_ini_file.h"
#include "app/vlo_string_list.h"
#include "barcodes/linear/barcode_kinds.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "base/ansi_codec.h"
#include "printers/ports/port_name.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"
#include "printers/screen_fonts.h"
#include "model/ob_model_text_intf.h"
#include "printers/th_printer_info.h"

#include <QThread>

const QByteArray EOL = QByteArrayLiteral("\r\n");

namespace {

TPeelOffWaitHandler& PeelOffWait() {
  static TPeelOffWaitHandler handler;
  return handler;
}

}  // namespace

TPeelOffWaitHandler SetPeelOffWaitHandler(TPeelOffWaitHandler handler) {
  TPeelOffWaitHandler old = std::move(PeelOffWait());
  PeelOffWait() = std::move(handler);
  return old;
}

bool TThermalPrinter::WaitForPeelOff(int labelNumber) {
  // The wait asks over the label's connection: what went before must be out first.
  FPort.Flush();
  // A copy: the window may install another handler while it runs.
  const TPeelOffWaitHandler handler = PeelOffWait();
  return handler ? handler(*this, labelNumber) : true;
}

// ---- construction ----

TThermalPrinter::TThermalPrinter(int comPort, TDPI, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel)
    : FThermalLabel(thermalLabel) {
  BaudRate = baudRate;
  ByteSize = byteSize;
  Parity = parity;
  ComPort = comPort;
  CheckPort();
}

TThermalPrinter::TThermalPrinter(int comPort, IPrinterLabel* thermalLabel) : FThermalLabel(thermalLabel) {
  ComPort = comPort;
  ReadSerialSettings();
  CheckPort();
}

TThermalPrinter::TThermalPrinter(const QString& portName, IPrinterLabel* thermalLabel) : FThermalLabel(thermalLabel) {
  SetPortName(portName);
  // Only a real serial name: a path that merely holds "COM" and a colon is a file.
  if (FPort.Address().Kind == TPortKind::Serial && FPort.Address().Number > 0) ReadSerialSettings();
}

TThermalPrinter::TThermalPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : IModelPrinter(), IModelPrinterFonts(), FThermalLabel(thermalLabel) {
  HDotSize = printer.HDotSize;
  VDotSize = printer.VDotSize;
  BaudRate = printer.BaudRate;
  ByteSize = printer.ByteSize;
  Parity = printer.Parity;
  ComPort = printer.ComPort;
  // Constructors call the base's SetModel; the factory calls the driver's right after.
  TThermalPrinter::SetModel(printer.Model());
}

TThermalPrinter::~TThermalPrinter() {
  DropLabelJob();  // a job that never ended never goes out
  try {
    ClosePort();
  } catch (const std::exception&) {
    // A destructor cannot report; the port layer already cancelled what it could.
  }
}

void TThermalPrinter::ReadSerialSettings() {
  const TMyIniFile* ini = IniFile();
  if (!ini) return;  // the built-in defaults stand
  const QString section = QStringLiteral("PortSettings");
  BaudRate = ini->ReadInteger(section, QStringLiteral("BaudRate"), 38400);
  ByteSize = ini->ReadInteger(section, QStringLiteral("ByteSize"), 8);
  Parity = ini->ReadInteger(section, QStringLiteral("Parity"), 0);
}

TMyIniFile* TThermalPrinter::IniFile() const {
  if (!FThermalLabel) return nullptr;
  if (TMyIniFile* ini = FThermalLabel->IniFile()) return ini;
  return FThermalLabel->Settings().ProgramIni();
}

// ---- connection ----

void TThermalPrinter::SetPortName(const QString& name) {
  // A spooler whose server does not answer holds the naming: the label's print may stop it.
  if (FThermalLabel) FPort.SetStopRequest(FThermalLabel->PrintStopRequest());
  FPort.SetPortName(name);
}

void TThermalPrinter::OpenPort() {
  // Without this the empty port would open as nothing and the first write would only say
  // that the printer is not connected.
  // (The system printer opens no port: its target is its driver name.)
  if (!PortRefusal.isEmpty() && !(ToFile && !FileName.isEmpty()) && !DriverModels.Contains(FModel))
    throw EMyException(PortRefusal);
  FPort.ToFile = ToFile;
  FPort.FileName = FileName;
  FPort.NoPort = DriverModels.Contains(FModel);
  FPort.BaudRate = BaudRate;
  FPort.ByteSize = ByteSize;
  FPort.Parity = Parity;
  // ZPL printers take no CTS flow control on their serial line.
  FPort.SerialDefaultFlags = ZebraModels.Contains(FModel) ? 1 : 5;
  FPort.DocumentName = FThermalLabel ? FThermalLabel->Name() : GetPrinterName();
  FPort.IniFile = IniFile();
  // A connection of its own: what an earlier one did not confirm is no longer asked about;
  // the labels it confirmed are still logged.
  FUnconfirmedJobs.KeepConfirmed(FPort.Confirmed());
  FPort.OpenPort();
}

void TThermalPrinter::ClosePort() {
  if (DriverModels.Contains(FModel)) return;
  try {
    SendHeldBytes();
    FPort.ClosePort();
  } catch (const EPortWriteError& e) {
    PortWriteFailed(e);
  }
}

void TThermalPrinter::FlushPort() {
  try {
    FPort.FlushLabel();
  } catch (const EPortWriteError& e) {
    PortWriteFailed(e);
  }
}

void TThermalPrinter::ConfirmPort() {
  try {
    FPort.WaitUntilConfirmed();
  } catch (const EPortWriteError& e) {
    PortWriteFailed(e);
  }
}

void TThermalPrinter::HandOverSentLabels() {
  if (!PortOpen()) return;
  try {
    if (FPort.HandOver()) return;
  } catch (const EPortWriteError& e) {
    PortWriteFailed(e);
  }
  if (FHolding) return;
  ClosePort();
  OpenPort();
}

void TThermalPrinter::PortWriteFailed(const EPortWriteError& e) {
  // A printer that reset the connection at its end may have printed a part of what it was
  // sent: the numbers of its jobs stay used (skipped, never printed twice), and their labels
  // count as printed only as far as the port confirmed them.
  QString message = e.Message();
  if (FPort.DroppedUnread()) {
    FUnconfirmedJobs.Sever();
    // They were counted and logged as their bytes left this machine: the message says
    // how many of them it may not have read.
    if (const std::int64_t logged = FUnconfirmedJobs.LabelsOnConnection(FPort.ConnectionStart()); logged > 0)
      message += u' ' + FillPlaceholders(GetLangText(QStringLiteral("strPrinterDroppedLoggedLabels")),
                                         {QString::number(logged)});
  }
  const bool inPart = FUnconfirmedJobs.GiveBack(FPort.Confirmed()).LastTakenInPart;
  throw EPortWriteError(message, e.Written(), e.Unconfirmed() || inPart);
}

void TThermalPrinter::SendHeldBytes() {
  if (FHeld.isEmpty()) return;
  // Emptied also when the write fails: a port that failed sends nothing more of its job.
  struct TEmptied {
    QByteArray& Held;
    ~TEmptied() { Held.resize(0); }  // keeps its storage for the next job
  } emptied{FHeld};
  WriteToPort(FHeld.constData(), FHeld.size());
}

void TThermalPrinter::ReleaseLabelJob() {
  FHolding = false;
  SendHeldBytes();
}

void TThermalPrinter::DropLabelJob() {
  FHolding = false;
  FHeld.resize(0);
}

void TThermalPrinter::PortWrite(const char* data, std::int64_t len) {
  if (len <= 0) return;
  FBytesWritten += len;
  if (FHolding) {
    FHeld.append(data, qsizetype(len));
    return;
  }
  WriteToPort(data, len);
}

void TThermalPrinter::WriteToPort(const char* data, std::int64_t len) {
  try {
    FPort.PortWrite(data, len);
  } catch (const EPortWriteError& e) {
    FBytesSent += e.Written();
    PortWriteFailed(e);
  }
  FBytesSent += std::max<std::int64_t>(len, 0);
}

void TThermalPrinter::SendCommand(const QByteArray& command) { PortWrite(command.constData(), command.size()); }

void TThermalPrinter::SendCommand(const QString& command) { SendCommand(Ansi(command)); }

void TThermalPrinter::SendBuffer(const char* buffer, std::int64_t count) { PortWrite(buffer, count); }

// ---- non-virtual operations ----

void TThermalPrinter::SaveToErrorLog(const QString& message, const QString& fileName) {
  if (FThermalLabel) FThermalLabel->SaveToErrorLog(message, fileName);
}

void TThermalPrinter::FinishBatch() {
  InBatchPrinting = false;
  FinishSheetPrinting();
}

int TThermalPrinter::MMtoDots(int mm, double adpi) const {
  const double dots = adpi != 0 ? mm / (10.0 / (adpi / 25.4)) : mm / DotSizeInTenthMM();
  return static_cast<int>(Delphi::Round(dots));
}

void TThermalPrinter::SetNewDPI(double dpi) {
  FDPIX = dpi;
  FDPIY = dpi;
  FDPIType = DPIClassOfResolution(dpi, FDPIType);  // an unusual resolution keeps the class it had
}

QByteArray TThermalPrinter::GetConstantBitmapName(const QString&, int index) const {
  return QByteArray::number(index).rightJustified(3, '0') + "$BMP$";
}

void TThermalPrinter::SendOffsetToPrinter(const TPrinterOffset* offset) {
  if (!offset) return;
  TOffsetDefaults defaults;
  defaults.PrintOut = GetDefaultPrintOutOffset();
  defaults.Column = DefaultColumnOffset();
  defaults.Cutter = GetDefaultCutterOffset();
  defaults.Peeler = GetDefaultPeelerOffset();
  defaults.TearOff = GetDefaultTearOffOffset();
  defaults.NoAddOn = GetDefaultNoAddOnOffset();
  const TPrinterInfo* info = FThermalLabel ? FThermalLabel->DefinedPrinter() : nullptr;
  const std::optional<TOffsetToSend> send = offset->SendToPrinter(FModel, defaults, info);
  if (!send) return;
  switch (send->Command) {
    case ocSendPrintOutOffset:
      SendPrintOutOffset(send->Value);
      break;
    case ocSendColumnOffset:
      SendColumnOffset(send->Value);
      break;
    case ocSendAfterPrintOffset:
      SendAfterPrintOffset(send->Value);
      break;
  }
}

void TThermalPrinter::ResetPrinter(const TPrinterReset& reset) {
  const TMyIniFile* ini = IniFile();
  if (!ini) return;
  const QString section = QStringLiteral("Settings");
  if (!reset.Command.isEmpty() && ini->ReadBool(section, QStringLiteral("ResetBeforePrint"), false)) {
    OpenPort();
    SendCommand(reset.Command);
    ClosePort();
    // The printer takes that long to come back.
    const int seconds =
        ini->ReadInteger(section, QStringLiteral("ResetDuration"), reset.DefaultWaitSeconds) + reset.ExtraWaitSeconds;
    for (int i = 0; i < seconds; ++i) QThread::sleep(1);
  }
  if (ini->ReadBool(section, QStringLiteral("ResetPrintJobs"), false))
    for (const QByteArray& command : reset.DropJobs) {
      OpenPort();
      SendCommand(command);
      ClosePort();
    }
}

// ---- head heat ----

TThermalPrinter::THeadHeatRange TThermalPrinter::HeadHeatRange(TPrinters model) {
  return HeadHeatRange(model, GetPrinterModelInfo(model));
}

TThermalPrinter::THeadHeatRange TThermalPrinter::HeadHeatRange(TPrinters model, const TThPrinterInfo* info) {
  THeadHeatRange range;
  range.Lowest = model == pmCLP9301 ? 0 : 1;
  range.Highest = info ? info->TempRange : 0;
  return range;
}

int TThermalPrinter::HeadHeatWithinModel(TPrinters model, int heat) {
  const THeadHeatRange range = HeadHeatRange(model);
  if (range.Highest > 0) heat = std::min(heat, std::max(range.Lowest, range.Highest));
  return std::max(range.Lowest, heat);
}

int TThermalPrinter::LabelHeadHeat() const {
  return FThermalLabel ? HeadHeatWithinModel(FModel, FThermalLabel->HeadHeat()) : HeadHeatRange(FModel).Lowest;
}

// ---- IModelPrinter / IModelPrinterFonts ----

bool TThermalPrinter::IsSentOnlyAsBitmap(IThObjectModel& model) {
  if (ModelAs<IObModelTextTT>(&model) || ModelAs<IObModelBitmapPicture>(&model)) return true;
  if (auto* barcode = ModelAs<IObModelBarCode>(&model))
    return barcode->GetSendAsBitmap() || (barcode->GetKind() == bcQRCode && barcode->GetThinBar() > MaxQRCodeModule());
  return false;
}

bool TThermalPrinter::IsZebraFamily() const { return ZebraModels.Contains(FModel); }
bool TThermalPrinter::IsOlderTSCModel() const { return TSCOldModels.Contains(FModel); }
int TThermalPrinter::GetPrinterFontDefaultWidth(TPrinterFonts) const { return 0; }
int TThermalPrinter::GetPrinterFontDefaultHeight(TPrinterFonts) const { return 0; }

// ---- virtual operations with plain defaults ----

void TThermalPrinter::SetModel(TPrinters model) {
  SetNewDPI(DPI());
  FModel = model;
}

QString TThermalPrinter::GetPrinterName() {
  const TVloStringList& list = PrinterModelList();
  for (int i = 0; i < list.Count(); ++i) {
    const auto* info = list.StoredObjectAs<TThPrinterInfo>(i);
    if (info && info->Model == FModel) return info->Name;
  }
  return QString();
}

int TThermalPrinter::GetDefaultPrintOutOffset() { return 0; }
int TThermalPrinter::GetDefaultCutterOffset() { return 0; }
int TThermalPrinter::GetDefaultPeelerOffset() { return 0; }
int TThermalPrinter::GetDefaultTearOffOffset() { return 0; }
int TThermalPrinter::GetDefaultNoAddOnOffset() { return 0; }
char TThermalPrinter::GetQREncodingSeparatingChar() { return ','; }
QByteArray TThermalPrinter::GetQRAutoModeString() { return QByteArrayLiteral("A,"); }
QByteArray TThermalPrinter::GetQRManualModeString() { return QByteArrayLiteral("M,"); }

bool TThermalPrinter::GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber) {
  fieldNumber.clear();
  // Searched without an upper-case copy: every object of every label comes through here.
  const QString name = model.GetObjectName();
  const qsizetype caret = name.indexOf(u'^');
  const qsizetype at = caret < 0 ? -1 : name.indexOf(QLatin1String("^FN"), caret, Qt::CaseInsensitive);
  if (at < 0) return false;
  fieldNumber = QStringLiteral("^FN");
  int digits = 0;
  for (qsizetype i = at + 3; i < name.size() && digits < 4; ++i, ++digits) {
    const QChar c = name[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    fieldNumber += c;
  }
  return digits > 0;
}

void TThermalPrinter::ChangeCommandSet(bool) {}
void TThermalPrinter::FinishSheetPrinting() {}
void TThermalPrinter::CalibrateSensor() {}
bool TThermalPrinter::CheckPort() { return true; }
void TThermalPrinter::ClearMemory() {}

void TThermalPrinter::GetOptions(QStringList& list) {
  list = {GetLangText(QStringLiteral("strNothing")), GetLangText(QStringLiteral("strTearOff")),
          GetLangText(QStringLiteral("strCutter")), GetLangText(QStringLiteral("strPeeler"))};
}

QByteArray TThermalPrinter::GetBaseBitmapName(const QString&) { return QByteArrayLiteral("$BM$"); }
int TThermalPrinter::GetPrinterBarcodeTextHeight(TBarcodes, int) { return 0; }
QString TThermalPrinter::GetPrinterDateTimeFormat(const QString& formatToConvert) { return formatToConvert; }
QByteArray TThermalPrinter::GetPrinterLabelName(const QString& s) { return ToAnsi(s); }
QByteArray TThermalPrinter::MMtoPrinterUnits(int) { return QByteArray(); }
void TThermalPrinter::BitmapAvery(QImage&) {}
void TThermalPrinter::SendPrintOutOffset(int) {}
void TThermalPrinter::SendColumnOffset(int) {}
void TThermalPrinter::SendAfterPrintOffset(int) {}
void TThermalPrinter::SendCutNumber(int) {}
void TThermalPrinter::SendVarValues() {}
void TThermalPrinter::SetNewDriverName(const QString& name) { FDefaultDriverName = name; }

QString TThermalPrinter::FormatFieldLocation(int, int, TPrintDirection, int, int, int, IThObjectModel&) {
  return QString();
}

QString TThermalPrinter::FormatDateTimeValue(IThObjectModel&) { return QString(); }

QString TThermalPrinter::FormatPrintCommand(int, int, TPrintDirection, int, int, IThObjectModel&) { return QString(); }

void TThermalPrinter::SendLabelHeader2(bool, const QString&) {}
void TThermalPrinter::SendLabelBitmaps(int, bool, bool, std::uint16_t) {}
void TThermalPrinter::SendLabelElements(int, int, int, std::uint16_t) {}
void TThermalPrinter::SendOffsets() {}
void TThermalPrinter::RepeatLastLabelActionExecute() {}

int TThermalPrinter::GetMaxBarModuleWidth(IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return 24;
  switch (barcode->GetKind()) {
    case bc3of9:
    case bcHIBC:
      return 8;
    case bcPDF417:
      return 9;
    case bcDatabar:
      return 10;
    case bc2of5:
    case bc2of5Sum:
    case bcQuenvale:
    case bcCodabar:
    case bcITF14:
    case bc2of5Morsk:
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      return 20;
    default:
      return 24;
  }
}

int TThermalPrinter::GetMaxBarModuleHeight(IThObjectModel& model) { return GetMaxBarModuleWidth(model); }

QFont TThermalPrinter::CreateFontHandleText(double scale, IThObjectModel& model, int) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  return FScreenFonts.Font(
      DefaultPrinterFontSpec(text->GetPrinterFont(), FDPIType, text->GetFontHeight(), model.GetZoom(), scale));
}
