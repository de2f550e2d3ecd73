// The Datamax DPL driver: construction, memory modules, the two headers and the graphics.

#include "printers/drivers/dpl/datamax_printer.h"

#include "app/my_ini_file.h"
#include "app/picture_files.h"
#include "base/ansi_codec.h"
#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/drivers/dpl/dpl_memory_module.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"

#include <QPainter>
#include <algorithm>

namespace {

QByteArray DatamaxLine(const QByteArray& text) { return text + EOL; }

}  // namespace

TDatamaxesPrinters::TDatamaxesPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                       IPrinterLabel* thermalLabel)
    : TCitizenPrinter(comPort, adpi, baudRate, byteSize, parity, thermalLabel, pmDmaxTitan) {}

TDatamaxesPrinters::TDatamaxesPrinters(int comPort, IPrinterLabel* thermalLabel)
    : TCitizenPrinter(comPort, thermalLabel, pmDmaxTitan) {}

TDatamaxesPrinters::TDatamaxesPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TCitizenPrinter(portName, thermalLabel, pmDmaxTitan) {}

TDatamaxesPrinters::TDatamaxesPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TCitizenPrinter(printer, thermalLabel) {}

void TDatamaxesPrinters::SetDefaultMemoryModules(bool native, bool toFlash) {
  FNative = native;
  if (FModel == pmDmaxProdigyPlus || FModel == pmDmaxProdigyMax300) {
    DefGraphicsModule = DefTmpLabelModule = DefFlashLabelModule = QStringLiteral("A");
    return;
  }
  TCitizenPrinter::SetDefaultMemoryModules(native, toFlash);
}

// ---- the job frame ----

bool TDatamaxesPrinters::SendLabelHeader1(bool, int, int, int) {
  QByteArray header;
  const QByteArray before = ToAnsi(DecodeControlMnemonics(SendBeforePrint));
  if (!before.isEmpty()) header += DatamaxLine(before);
  header += DatamaxLine(Stx("X") + ToAnsi(DefTmpLabelModule.isEmpty() ? QStringLiteral("A") : DefTmpLabelModule));
  if (!JobOptions().DontClearPrinterMemory) {
    if (FModel == pmDmaxProdigyPlus)
      header += DatamaxLine(Stx("qA") + Stx("qB"));
    else if (FModel == pmDmaxProdigyMax300)
      header += DatamaxLine(Stx("qA"));
    else
      header += DatamaxLine(Stx("qC"));
  }
  header += QByteArray(1, SOH) + "D";  // metric off; no line end
  header += DatamaxLine(Stx("n"));
  if (IPrinterLabel* label = FThermalLabel) {
    const TPrintDirection direction = label->PrintDirection();
    int feed = 0;
    if (direction == pdTopDown || direction == pdDownTop)
      feed = label->HeightMM();
    else if (direction == pdLeftRight || direction == pdRightLeft)
      feed = label->WidthMM();
    const int paper = label->PaperKind();
    if (paper == 1)
      header += DatamaxLine(Stx("c") + Printf("%.4d", Hundredths(feed)));
    else if (paper == 2)
      header += DatamaxLine(Stx("r"));
    else
      header += DatamaxLine(Stx("c0000")) + DatamaxLine(Stx("e"));
    header += DatamaxLine(Stx("M") + Printf("%.4d", MaxLabelLength(paper, feed)));
    header += DatamaxLine(Stx("S") + ToAnsi(PrintSpeedCode(label->PrintSpeed(), FModel)));
  }
  SendCommand(header);
  FGraphicsBytesSent = 0;
  return true;
}

void TDatamaxesPrinters::SendLabelHeader2(bool, const QString&) {
  SendCommand(DPLCommands()[DPL::LabelFormatStart]);
  if (const TMyIniFile* ini = IniFile()) {
    HDotSize = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("HPixelSize"), HDotSize);
    VDotSize = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("VPixelSize"), VDotSize);
  }
  SendCommand(DatamaxLine("D" + QByteArray::number(HDotSize) + QByteArray::number(VDotSize)));
  SendCommand(DatamaxLine(PaintModeLine()));
  if (FThermalLabel) SendOffsetToPrinter(FThermalLabel->LabelColumnOffset());
}

// ---- graphics ----

void TDatamaxesPrinters::Bitmap(TBitmapTarget bitmap, const QString& name, double widthChange, double heightChange,
                                bool, bool mirror, bool, TPrinterMemoryType memoryType, bool) {
  // Coded whole before anything is sent: a picture the format cannot hold leaves the printer untouched.
  const QByteArray pcx = StretchedPCX(bitmap.Image, widthChange, heightChange);
  FGraphicsBytesSent += pcx.size();
  const QByteArray module = DplModuleLetter(memoryType);
  const QByteArray ansiName = ToAnsi(name);
  if (module == "B" || module == "E") SendCommand(DatamaxLine(QByteArray(1, STX) + "x" + module + "G" + ansiName));
  SendCommand(DPLCommands()[DPL::ImageDownload] + module + (mirror ? "p" : "P") + ansiName + "\r");
  SendBuffer(pcx.constData(), pcx.size());
}

void TDatamaxesPrinters::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange,
                                bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) {
  Bitmap(TBitmapTarget{bitmap.Image}, name, widthChange, heightChange, reversed, mirror, native, memoryType, toFlash);
}

void TDatamaxesPrinters::UploadObjectImage(TPrintDirection direction, int column, IThObjectModel& model) {
  const QImage turned =
      ObjectGraphic(model, direction, column, TDirectionTurnRule::QuarterPerOrdinal, TGraphicDepth::Mono);
  if (turned.isNull()) return;
  Bitmap9001(turned, model.GetBitmapName(), 1, 1, model.GetReversed(), model.GetMirror(), FNative);
}

void TDatamaxesPrinters::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  if (ModelAs<IObModelTextTT>(&model))
    SendBitmapTextTT(direction, column, toFlash, model);
  else if (ModelAs<IObModelBitmapPicture>(&model))
    SendBitmapPicture(direction, column, toFlash, model);
  else if (ModelAs<IObModelBarCode>(&model))
    SendBitmapBarCode(direction, column, toFlash, model);
  else
    UploadObjectImage(direction, column, model);
}

void TDatamaxesPrinters::SendBitmapTextTT(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  UploadObjectImage(direction, column, model);
}

void TDatamaxesPrinters::SendBitmapPicture(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  UploadObjectImage(direction, column, model);
}

// The barcode as the object draws it (every kind the program encodes), so a kind these
// printers have no record for still prints whole.
void TDatamaxesPrinters::SendBitmapBarCode(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  UploadObjectImage(direction, column, model);
}

QString TDatamaxesPrinters::DeleteBitmap(int column, IThObjectModel& model) {
  const QString name = QStringLiteral("$BM$%1-%2").arg(model.GetObjectIndex()).arg(column);
  model.SetBitmapName(name);
  SendCommand(DatamaxLine(QByteArray(1, STX) + "x" + (FNative ? "A" : "C") + "G" + ToAnsi(name)));
  return name;
}
