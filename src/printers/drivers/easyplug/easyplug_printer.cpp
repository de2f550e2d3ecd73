// The Easy Plug job frame: construction, the headers, the end of a label and the numbered
// graphics.

#include "printers/drivers/easyplug/easyplug_printer.h"

#include "app/language.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/pcx/pcx_image.h"
#include "printers/print_speed_code.h"
#include "printers/printer_label.h"
#include "printers/printer_offset.h"
#include "printers/printing_dots.h"

#include <cstdlib>
#include <cstring>

TAverysPrinters::TAverysPrinters(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                 IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP7t200, comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  Init();
}

TAverysPrinters::TAverysPrinters(int comPort, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP7t200, comPort, thermalLabel) {
  Init();
}

TAverysPrinters::TAverysPrinters(const QString& portName, IPrinterLabel* thermalLabel)
    : TLanguageDriver(pmAveryAP7t200, portName, thermalLabel) {
  Init();
}

TAverysPrinters::TAverysPrinters(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TLanguageDriver(printer, thermalLabel) {
  Init();
}

void TAverysPrinters::Init() {
  CountersInColumnZero = true;
  MediatorPerObject = true;
}

// A whole number of tenths divided by ten is never near a rounding edge of two decimals, so
// its digits are written as they are, with a zero after them.
void TAverysPrinters::AppendMillimetres(QString& out, int tenths) {
  const long long value = tenths;
  const long long magnitude = value < 0 ? -value : value;
  if (value < 0) out.append(u'-');
  AppendDecimal(out, magnitude / 10);
  out.append(u'.').append(QChar(u'0' + int(magnitude % 10))).append(u'0');
}

QString TAverysPrinters::Millimetres(int tenths) {
  QString text;
  AppendMillimetres(text, tenths);
  return text;
}

// Signed lengths go as a sign and the magnitude.
static void AppendSignedMillimetres(QString& out, int tenths, bool negativeSign) {
  out.append(negativeSign ? u'-' : u'+');
  TAverysPrinters::AppendMillimetres(out, std::abs(tenths));
}

bool TAverysPrinters::SendLabelHeader1(bool, int, int, int) {
  FGraphicsUploaded = 0;
  SendCommand(QByteArray("#!A1#DCA"));
  return true;
}

void TAverysPrinters::SendLabelHeader2(bool, const QString&) {
  FGraphicsPlaced = 0;
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  const TPrintDirection direction = label->PrintDirection();
  QString header;
  header.reserve(64);
  header.append(u"#IM").append(label->PaperKind() == 1 ? u'N' : u'S').append(u'B');
  if (direction != pdDoNotUpdate) {
    const bool sideways = IsSideways(direction);
    AppendMillimetres(header, sideways ? label->HeightMM() : label->WidthMM());
    header.append(u'/');
    AppendMillimetres(header, sideways ? label->WidthMM() : label->HeightMM());
  }
  const TPrinterOffset* printOut = label->LabelPrintOutOffset();
  const int printOutValue = printOut ? printOut->Value : 0;
  header.append(u"#PO");
  AppendSignedMillimetres(header, printOutValue, printOutValue < 0);
  const QString speed = PrintSpeedCode(label->PrintSpeed(), FModel);
  header.append(u"#PR").append(speed).append(u'/').append(speed).append(u'/');
  header.append(u"#HV");
  AppendDecimal(header, label->HeadHeat());
  header.append(u"#ER");
  SendCommand(header);
  if (auto* cutter = dynamic_cast<const TCutterOffset*>(label->LabelActiveOffset()))
    SendCutNumber(cutter->CutNumberToSend(label->PrintQuantity()));
  // The printer takes the column offset negated.
  const TPrinterOffset* columnOffset = label->LabelColumnOffset();
  const int column = columnOffset && !columnOffset->DontSend ? columnOffset->Value : 0;
  QString offset;
  offset.reserve(24);
  offset.append(u"/#R");
  AppendSignedMillimetres(offset, column, column > 0);
  SendCommand(ToAnsi(offset.append(u"/0")));
}

void TAverysPrinters::SendLabelBitmaps(int column, bool, bool toFlash, std::uint16_t printColorIndexNumber) {
  SendLabelAllBitmaps(column, toFlash, printColorIndexNumber, false);
}

void TAverysPrinters::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  TLanguageDriver::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  if (withoutPrint) return;
  SendCommand(ToAnsi(QStringLiteral("#Q%1#G").arg(qint64(quantity) * std::max(1, copies))));
}

void TAverysPrinters::SendCutNumber(int value) { SendCommand(QByteArray::number(value)); }

QByteArray TAverysPrinters::GetBaseBitmapName(const QString& s) { return ToAnsi(s.left(4)); }

// ---- numbered graphics ----

QByteArray TAverysPrinters::GraphicUpload(const QImage& bitmap, int number) {
  // The PCX writer's threshold: a dot is black unless it is brighter than half.
  const QImage dots = PrintingDots(bitmap, QImage::Format_RGB32, PCXDotPrints);
  const int bytes = (dots.width() + 7) / 8;
  QByteArray out = "#DK" + QByteArray::number(number) + "/A";
  // Sized once and written in place: a row is a slash and its hexadecimal digits.
  const qsizetype head = out.size();
  out.resize(head + qsizetype(dots.height()) * (qsizetype(bytes) * 2 + 1) + 2);
  char* to = out.data() + head;
  const uchar* const rows = dots.constBits();
  const qsizetype stride = dots.bytesPerLine();
  for (int y = dots.height() - 1; y >= 0; --y) {
    *to++ = '/';
    to = WriteHexBytes(to, rows + y * stride, bytes);
  }
  std::memcpy(to, "#G", 2);
  return out;
}

void TAverysPrinters::UploadNumberedGraphic(const QImage& bitmap) {
  const int number = FGraphicsUploaded;
  if (number >= MaxLabelGraphics)
    throw EMyException(GetLangText(QStringLiteral("strTooManyLabelGraphics"))
                           .replace(QLatin1String("%d"), QString::number(MaxLabelGraphics)));
  // A graphic the object could not draw still takes its number, so the placements that
  // follow keep theirs.
  QImage image = bitmap;
  if (image.isNull()) {
    image = QImage(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
  }
  SendCommand(GraphicUpload(image, number));
  ++FGraphicsUploaded;
}

void TAverysPrinters::SendObjectBitmap(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  // The element loop places no empty field that is not printed when empty: it gets no number.
  if (model.GetDontPrintIfEmpty() && model.GetText().isEmpty()) return;
  if (ModelAs<IObModelTextTT>(&model))
    SendBitmapTextTT(direction, column, toFlash, model);
  else if (ModelAs<IObModelBitmapPicture>(&model))
    SendBitmapPicture(direction, column, toFlash, model);
  else if (ModelAs<IObModelBarCode>(&model))
    SendBitmapBarCode(direction, column, toFlash, model);
}

// The printer does not turn the label: graphics turn with their orientation and the print
// direction.
void TAverysPrinters::SendBitmapTextTT(TPrintDirection direction, int column, bool, IThObjectModel& model) {
  UploadNumberedGraphic(
      ObjectGraphic(model, direction, column, TDirectionTurnRule::QuarterPerOrdinal, TGraphicDepth::Mono));
}

void TAverysPrinters::SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SendBitmapTextTT(direction, column, toFlash, model);
}

void TAverysPrinters::SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SendBitmapTextTT(direction, column, toFlash, model);
}

void TAverysPrinters::BitmapAvery(QImage& bitmap) { UploadNumberedGraphic(bitmap); }

void TAverysPrinters::Bitmap(TBitmapTarget bitmap, const QString&, double widthChange, double heightChange, bool, bool,
                             bool, TPrinterMemoryType, bool) {
  UploadNumberedGraphic(StretchBitmap(bitmap.Image, widthChange, heightChange));
}

void TAverysPrinters::Bitmap(TBitmap32Target bitmap, const QString& name, double widthChange, double heightChange,
                             bool reversed, bool mirror, bool native, TPrinterMemoryType memoryType, bool toFlash) {
  Bitmap(TBitmapTarget{bitmap.Image}, name, widthChange, heightChange, reversed, mirror, native, memoryType, toFlash);
}
