// The Astro-Med job frame: construction, offsets, bitmap names and uploads, the header and
// the issue.

#include "printers/drivers/astromed/astromed_printer.h"

#include "app/my_ini_file.h"
#include "app/program_settings.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

namespace {

// A graphic upload: the command line (SOH DP, the size, the name), the PCX file and its line
// end, gathered in one buffer rather than copying the graphic once for each join.
QByteArray AstromedPcxUpload(char soh, qsizetype size, const QString& name, const QByteArray& pcx) {
  // The size counts the PCX bytes only, neither name nor line ends, and both callers pass
  // pcx.size(). A 1234-byte graphic named $BM$0051.PCX goes out as SOH "DP1234,$BM$0051.PCX", line
  // end, the bytes, line end.
  const QByteArray storedName = ToAnsi(name);
  QByteArray upload;
  upload.reserve(storedName.size() + pcx.size() + 32);
  upload.append(soh).append("DP");
  AppendDecimal(upload, size);
  return upload.append(',').append(storedName).append(EOL).append(pcx).append(EOL);
}

}  // namespace

TAstromedsPrinters::TAstromedsPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                       IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAstromed, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  ChooseLoop();
}

TAstromedsPrinters::TAstromedsPrinters(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAstromed, comPort, thermalLabel) {
  ChooseLoop();
}

TAstromedsPrinters::TAstromedsPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAstromed, portName, thermalLabel) {
  ChooseLoop();
}

TAstromedsPrinters::TAstromedsPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  ChooseLoop();
}

// Every constructor must call this, or the object would run with whatever loop settings the base
// class left.
void TAstromedsPrinters::ChooseLoop() {
  MediatorPerObject = true;
  CountersInColumnZero = true;
  ElementValueWithoutChecksum = true;
  // The loop advances the counters with each column, as for ZPL II: each column's field starts
  // the printer's count from its own value, and the next job (a label printed on its own)
  // starts from the next values.
}

QByteArray TAstromedsPrinters::SohCommand(const QString& text) const { return QByteArray(1, SOH) + ToAnsi(text) + EOL; }
QByteArray TAstromedsPrinters::StxCommand(const QString& text) const { return QByteArray(1, STX) + ToAnsi(text) + EOL; }

// Takes the bytes as they are, without the code-page conversion of the QString overload; callers
// wrap literals in QByteArrayView to choose it.
QByteArray TAstromedsPrinters::SohCommand(QByteArrayView ascii) const {
  QByteArray command;
  command.reserve(ascii.size() + 3);
  return command.append(char(SOH)).append(ascii).append(EOL);
}

QByteArray TAstromedsPrinters::StxCommand(QByteArrayView ascii) const {
  QByteArray command;
  command.reserve(ascii.size() + 3);
  return command.append(char(STX)).append(ascii).append(EOL);
}

QByteArray TAstromedsPrinters::StxCommand(QByteArrayView ascii, long long number) const {
  QByteArray command;
  command.reserve(ascii.size() + 24);
  command.append(char(STX)).append(ascii);
  AppendDecimal(command, number);
  return command.append(EOL);
}

// The value is in tenths of a millimetre, 254 to the inch: 50 at 300 dots per inch is 59.06, so
// STX "PO59" is sent.
void TAstromedsPrinters::SendPrintOutOffset(int value) {
  SendCommand(StxCommand("PO", int(Delphi::Round(DPI() * value / 254.0))));
}

void TAstromedsPrinters::SendAfterPrintOffset(int value) {
  SendCommand(StxCommand("PC", int(Delphi::Round(DPI() * value / 254.0))));
}

void TAstromedsPrinters::SendCutNumber(int value) { SendCommand(QByteArray::number(value)); }
void TAstromedsPrinters::CalibrateSensor() { SendCommand(QByteArray(1, SOH) + "KC"); }
void TAstromedsPrinters::ClearMemory() { SendCommand(SohCommand(QByteArrayView("EX"))); }
QByteArray TAstromedsPrinters::GetBaseBitmapName(const QString&) { return "$BM$"; }

// Upload and recall both depend on this name, so it must come out the same for the same object and
// column.
QString TAstromedsPrinters::GetPrinterBitmapName(int column, IThObjectModel& model) {
  const int index = model.GetObjectIndex();
  QString name;
  if (!model.GetConstant()) {
    // Object index 5 in column 1 gives $BM$0051.PCX; index and column keep the graphics of a label
    // apart.
    name = FromAnsi(GetBaseBitmapName(QString()));
    AppendZeroPadded(name, index, 3);
    AppendZeroPadded(name, column, 1);
  } else {
    const bool automatic = FThermalLabel && FThermalLabel->AutomaticConstantBitmapNames();
    // Without a label, with automatic names off, or when the object asks for it, the object's own
    // name is cut to eight characters: PriceLabel01 becomes PriceLab.PCX.
    name = !automatic || model.GetConstantBitmapNameFromComponent()
               ? model.GetObjectName().left(8)
               : FromAnsi(GetConstantBitmapName(model.GetObjectName(), index));
  }
  name += QStringLiteral(".PCX");
  // Added last so that it stands before either kind of name: R:$BM$0051.PCX.
  if (FThermalLabel && FThermalLabel->Settings().FlashMemory()) name.prepend(QStringLiteral("R:"));
  return name;
}

bool TAstromedsPrinters::SendLabelHeader1(bool, int, int, int) {
  if (!FThermalLabel) return true;
  SendCommand(SohCommand(QByteArrayView("KW0")));
  if (!JobOptions().DontClearPrinterMemory) ClearMemory();
  SendCommand(StxCommand(QStringLiteral("PS") + PrintSpeedCode(FThermalLabel->PrintSpeed(), FModel)));
  const int heat = FThermalLabel->HeadHeat();
  // This model takes two heat values, and both get the same one: 10 goes as "PI10,10" here and as
  // "PI10" on the others.
  if (FModel == pmQLS2001)
    SendCommand(StxCommand(QString::asprintf("PI%d,%d", heat, heat)));
  else
    SendCommand(StxCommand("PI", heat));
  // The same switch in FinishLabel also holds back the cutter command and the cut count.
  if (!FThermalLabel->DontSendAfterPrintSettings()) {
    SendOffsetToPrinter(FThermalLabel->LabelPrintOutOffset());
    SendOffsetToPrinter(FThermalLabel->LabelActiveOffset());
  }
  switch (FThermalLabel->PaperKind()) {
    case 0:
      SendCommand(StxCommand(QByteArrayView("PT2")));
      break;
    case 1: {
      // Only this kind of paper is told a length. When the label prints sideways its width runs
      // along the feed, so the width becomes the length.
      const int length =
          IsSideways(FThermalLabel->PrintDirection()) ? FThermalLabel->WidthMM() : FThermalLabel->HeightMM();
      // Padded to at least four digits: 812 dots goes as "LL0812". PT1 and LL travel in one
      // SendCommand.
      SendCommand(StxCommand(QByteArrayView("PT1")) + StxCommand(QString::asprintf("LL%.4d", MMtoDots(length, 0))));
      break;
    }
    case 2:
      SendCommand(StxCommand(QByteArrayView("PT3")));
      break;
    default:  // labels with holes: the printer finds them itself
      break;
  }
  return true;
}

void TAstromedsPrinters::SendLabelHeader2(bool, const QString&) { SendCommand(StxCommand(QByteArrayView("LB"))); }

void TAstromedsPrinters::SendLabelBitmaps(int column, bool, bool, std::uint16_t printColorIndexNumber) {
  SendLabelAllBitmaps(column, false, printColorIndexNumber, false);
}

void TAstromedsPrinters::SendObjectBitmap(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  // Coded whole before anything is sent: a graphic the PCX header cannot hold is refused
  // while the printer has seen nothing of it.
  const QByteArray pcx = ObjectPCX(model, direction, column);
  if (pcx.isEmpty()) return;
  // The model's bitmap name must be set before this call; RecallGraphic later asks for the graphic
  // by the name GetPrinterBitmapName gives.
  SendCommand(AstromedPcxUpload(SOH, pcx.size(), model.GetBitmapName(), pcx));
}

// Only the two stretch factors shape the picture; the reversed, mirror, native, memory and flash
// arguments are ignored, so a name meant for flash must already carry its "R:" prefix.
void TAstromedsPrinters::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange,
                                bool, bool, bool, TPrinterMemoryType, bool) {
  const QByteArray pcx = StretchedPCX(bitmap.Image, widthChange, heightChange);
  SendCommand(AstromedPcxUpload(SOH, pcx.size(), name, pcx));
}

void TAstromedsPrinters::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange,
                                bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) {
  Bitmap(TBitmap32Target{bitmap.Image}, name, widthChange, heightChange, reversed, mirror, native, memoryType, toFlash);
}

void TAstromedsPrinters::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName,
                                     bool withoutPrint) {
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  if (!FThermalLabel) return;
  const bool afterPrint = !FThermalLabel->DontSendAfterPrintSettings();
  const TMyIniFile* ini = IniFile();
  // Without an INI file the cutter command is sent, as if this switch were off.
  const bool noCutter =
      ini && ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("DontSendAstromedCutter"), false);
  // The cutter choice and the issue with its cut count make one print command; the label's
  // end LE goes also when the label is not printed, closing what LB opened.
  QByteArray issue;
  if (afterPrint && !noCutter) {
    // A null offset also gives a null cast, so a label without an active offset sends KB0, like an
    // offset that is not a cutter.
    const bool cutter = dynamic_cast<const TCutterOffset*>(FThermalLabel->LabelActiveOffset()) != nullptr;
    issue += SohCommand(QByteArrayView(cutter ? "KB1" : "KB0"));
  }
  // Quantity 10 with 2 copies gives STX "PB10,2,20,N"; with the after-print settings held back the
  // third value stays empty, "PB10,2,,N", but its comma remains so that N keeps its place.
  issue += char(STX);
  issue += "PB";
  AppendDecimal(issue, quantity);
  issue += ',';
  AppendDecimal(issue, copies);
  issue += ',';
  if (afterPrint) issue += QByteArray::number(quantity * copies);
  issue += ",N" + EOL;
  // Goes through SendPrintCommand because that takes withoutPrint; LE below uses the plain
  // SendCommand and so does not depend on it.
  SendPrintCommand(issue, withoutPrint);
  SendCommand(StxCommand(QByteArrayView("LE")));
}
