// The SBPL job frame: construction, the header, the issue and the uploads that send nothing.

#include "printers/drivers/sbpl/sato_printer.h"

#include "app/my_ini_file.h"
#include "base/delphi_rtl.h"
#include "printers/pcx/pcx_image.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"

#include <algorithm>

namespace {

const QByteArray kSatoEsc("\x1b");

// The print mode of the fitted add-on: tear-off 1, peeler 8, cutter 3, anything else 0.
QByteArray PrintModeCommand(const TPrinterOffset* active) {
  if (dynamic_cast<const TTearOffOffset*>(active)) return kSatoEsc + "PM1";
  if (dynamic_cast<const TPeelerOffset*>(active)) return kSatoEsc + "PM8";
  if (dynamic_cast<const TCutterOffset*>(active)) return kSatoEsc + "PM3";
  return kSatoEsc + "PM0";
}

}  // namespace

TSatosPrinters::TSatosPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                               IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmSatoCX200, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  ChooseLoop();
}

TSatosPrinters::TSatosPrinters(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmSatoCX200, comPort, thermalLabel) {
  ChooseLoop();
}

TSatosPrinters::TSatosPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmSatoCX200, portName, thermalLabel) {
  ChooseLoop();
}

TSatosPrinters::TSatosPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  ChooseLoop();
}

void TSatosPrinters::ChooseLoop() {
  MediatorPerObject = true;
  CountersInColumnZero = true;
  // Only objects that carry a value are tested for colour and emptiness; lines and boxes
  // choose by their own colour when they print (only black ones do), pictures always go.
  FilterOnlyValueObjects = true;
  // Graphics are drawn anew with each label, so their counters count here like the others.
  AdvanceGraphicCounters = true;
}

int TSatosPrinters::StartPosition() const {
  if (!FThermalLabel) return 0;
  // A label of 0 columns prints one; the label itself is left as it is.
  const int columns = std::max(1, FThermalLabel->Columns());
  const int paper = FModel == pmSatoM5900RV ? 1150 : 1070;
  int start = int(Delphi::Round(DotsPerMM() * (paper - ColumnPitch() * columns - FThermalLabel->ColumnGap()) / 10.0));
  if (FModel == pmSatoCT400 || FModel == pmSatoCT410) start /= 2;
  return std::clamp(start, 0, 9999);
}

bool TSatosPrinters::SendLabelHeader1(bool, int, int, int) {
  if (!FThermalLabel) return true;
  SendCommand(kSatoEsc + "A" + kSatoEsc + "*X" + kSatoEsc + "Z");
  const TMyIniFile* ini = IniFile();
  if (!ini || !ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("DontSendSatoPrintMode"), false))
    SendCommand(kSatoEsc + "A" + PrintModeCommand(FThermalLabel->LabelActiveOffset()) + kSatoEsc + "Z");
  SendCommand(kSatoEsc + "A" + kSatoEsc + QString::asprintf("A3H%.4dV0001", StartPosition()).toLatin1() + kSatoEsc +
              "CS" + PrintSpeedCode(FThermalLabel->PrintSpeed(), FModel).toLatin1() + kSatoEsc +
              QString::asprintf("#E%d", LabelHeadHeat()).toLatin1());
  return true;
}

void TSatosPrinters::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  // Without a quantity the printer prints nothing: the frame still ends, so the next job
  // starts afresh.
  SendPrintCommand(kSatoEsc + QString::asprintf("Q%d", quantity * copies).toLatin1(), withoutPrint);
  SendCommand(kSatoEsc + "Z");
}

void TSatosPrinters::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange, bool,
                            bool, bool, TPrinterMemoryType, bool) {
  SendCommand(GraphicCommand(StretchedPCX(bitmap.Image, widthChange, heightChange), name));
}

QByteArray TSatosPrinters::GraphicCommand(const QByteArray& pcx, const QString& objectName) {
  // GP counts the picture's bytes in five digits: a larger picture would be read short and the
  // rest taken for commands.
  constexpr qsizetype kLargest = 99999;
  if (pcx.size() > kLargest)
    RefuseObjectGraphic(objectName, QStringLiteral("(its picture takes %1 bytes; the printer's graphic command takes "
                                                   "at most %2)")
                                        .arg(pcx.size())
                                        .arg(kLargest));
  return kSatoEsc + QString::asprintf("GP%.5d,", int(pcx.size())).toLatin1() + pcx;
}

void TSatosPrinters::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange,
                            bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) {
  Bitmap(TBitmap32Target{bitmap.Image}, name, widthChange, heightChange, reversed, mirror, native, memoryType, toFlash);
}

void TSatosPrinters::SendLabelBitmaps(int, bool, bool, std::uint16_t) {}
void TSatosPrinters::SendObjectBitmap(TPrintDirection, int, bool, IThObjectModel&) {}
void TSatosPrinters::SendBitmapTextTT(TPrintDirection, int, bool, IThObjectModel&) {}
void TSatosPrinters::SendBitmapPicture(TPrintDirection, int, bool, IThObjectModel&) {}
void TSatosPrinters::SendBitmapBarCode(TPrintDirection, int, bool, IThObjectModel&) {}
