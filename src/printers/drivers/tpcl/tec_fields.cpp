// TPCL fields: placement, printer-font texts and counters (PC/RC), lines and boxes (LC),
// inline graphics (SG) and the variable fields of a format (RB).

#include "app/picture_files.h"
#include "barcodes/linear/barcode_kinds.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "app/language.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_fonts.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/drivers/tpcl/tpcl_command.h"
#include "printers/mono_bmp_file.h"
#include "printers/printer_label.h"

#include <cstring>
#include <map>

namespace {

TFieldBox BoxOf(const IThObjectModel& model) {
  return {model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()};
}

// The text font letter of the sans-serif and serif fonts by height; empty for other heights.
QString FontCode(TPrinterFonts font, int height) {
  static const std::map<int, char> sans{{8, 'G'}, {10, 'H'}, {12, 'I'}, {14, 'K'}};
  static const std::map<int, char> serif{{8, 'A'}, {10, 'B'}, {12, 'D'}, {14, 'E'}};
  const auto& table = font == pfSansSerif ? sans : serif;
  const auto it = table.find(height);
  return it == table.end() ? QString() : QString(QLatin1Char(it->second));
}

// The 1-bit image with every bit past its width cleared, in each row's last byte and in the
// row's padding: the BMP writer copies whole rows, and the conversion leaves those bits as the
// memory held them, so the same label would give other bytes each time.
QImage TecMonoWithClearedPadding(QImage mono) {
  const int fullBytes = mono.width() / 8;
  const int restBits = mono.width() % 8;
  const qsizetype rowBytes = mono.bytesPerLine();
  for (int y = 0; y < mono.height(); ++y) {
    uchar* row = mono.scanLine(y);
    qsizetype cleared = fullBytes;
    if (restBits > 0) row[cleared++] &= uchar(0xFF << (8 - restBits));  // Format_Mono: first dot in the high bit
    std::memset(row + cleared, 0, size_t(rowBytes - cleared));
  }
  return mono;
}

[[noreturn]] void RefuseFieldZero(const IThObjectModel& model) {
  throw EMyException(
      GetLangText(QStringLiteral("strVariableFieldNumberZero")).replace(QLatin1String("%s"), model.GetObjectName()));
}

}  // namespace

QString TTecPrinter::Safe(const QString& value, IThObjectModel& model) {
  return SafeFieldValue(value, model, TpclValueTable());
}

QString TTecPrinter::Point(int x, int y) { return QString::asprintf("%.4d,%.5d,", x, y); }

QString TTecPrinter::Placement(const TFieldBox& box, TFontOrientation orientation, int labelHeightMM,
                               TPrintDirection direction, int moveX, int moveY, int adjustment, bool centred) {
  TFieldPoint at = TurnOntoLabel(FieldAnchor(box, orientation, centred), labelHeightMM, direction);
  // The font adjustment moves the field along its own height as the printer measures it.
  const bool sideways = IsSideways(direction);
  switch (orientation) {
    case fo90:
      (sideways ? at.Y : at.X) -= adjustment;
      break;
    case fo180:
      (sideways ? at.X : at.Y) += sideways ? adjustment : -adjustment;
      break;
    case fo270:
      (sideways ? at.Y : at.X) += adjustment;
      break;
    default:
      (sideways ? at.X : at.Y) += adjustment;
      break;
  }
  return Point(at.X + moveX, at.Y + moveY);
}

QString TTecPrinter::FormatFieldLocation(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                         int fontHeight, IThObjectModel& model) {
  const int adjustment = ModelAs<IObModelNumerator>(&model) ? fontHeight : 0;
  return Placement(BoxOf(model), model.GetOrientation(), labelHeightMM, direction, moveX, moveY, adjustment, false);
}

QString TTecPrinter::CornerPlacement(int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                     IThObjectModel& model) const {
  const TFieldBox box = TurnOntoLabel(BoxOf(model), labelHeightMM, direction);
  return Point(box.Left + moveX, box.Top + moveY);
}

// ---- variable fields ----

bool TTecPrinter::GetFieldNumberFromName(IThObjectModel& model, QString& fieldNumber) {
  fieldNumber.clear();
  const QString name = model.GetObjectName().toUpper();
  const qsizetype at = name.indexOf(QLatin1String("^FN"));
  if (at >= 0) {
    for (qsizetype i = at + 3; i < name.size() && fieldNumber.size() < 4 && name[i].isDigit(); ++i)
      fieldNumber += name[i];
    return !fieldNumber.isEmpty();
  }
  if (name.contains(QLatin1String("TECVAR"))) {
    fieldNumber = QStringLiteral("1");
    return true;
  }
  return false;
}

int TTecPrinter::VariableFieldNumber(IThObjectModel& model) {
  QString number;
  return GetFieldNumberFromName(model, number) ? number.toInt() : -1;
}

void TTecPrinter::RefuseFieldNumberZero() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i)
    if (IThObjectModel* model = FThermalLabel->GetModelAt(i); model && VariableFieldNumber(*model) == 0)
      RefuseFieldZero(*model);
}

QString TTecPrinter::VariableFieldValue(IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  if (!barcode) return model.GetText();
  const TBarcodes kind = barcode->GetKind();
  if (kind == bcEAN128) return GS1Data(*barcode);
  if (kind == bcEAN13Var) return model.GetText().left(12).remove(6, 1);
  // Every other kind fills its field with the data its own field command would carry.
  QString data;
  BarcodeParameters(*barcode, kind, 0, 0, 0, false, data);
  return data;
}

void TTecPrinter::SendFNValues() {
  if (!FThermalLabel) return;
  std::map<int, QString> values;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || model->GetInvisible()) continue;
    const int number = VariableFieldNumber(*model);
    if (number == 0) RefuseFieldZero(*model);
    if (number > 0) values[number] = Safe(VariableFieldValue(*model), *model);
  }
  if (values.empty()) return;
  // Sized by the largest field number: a field the label does not fill goes empty.
  QString text = QStringLiteral("RB;");
  for (int number = 1; number <= values.rbegin()->first; ++number) {
    const auto it = values.find(number);
    if (it != values.end()) text += it->second;
    text += u'\n';
  }
  SendCommand(TpclCommandStart + ToAnsi(text) + QByteArray(1, '\0'));
}

void TTecPrinter::SendVarValues() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || model->GetInvisible() || !ModelAs<IObModelNumerator>(model)) continue;
    if (model->GetObjectName().toUpper().contains(QLatin1String("TECVAR")))
      SendCommand(TpclCommand(QStringLiteral("RC190;") + Safe(model->GetText(), *model)));
  }
}

void TTecPrinter::AfterLabelElements(int, int, int, std::uint16_t) {
  if (FThermalLabel && !FThermalLabel->SendAndDontPrint()) SendFNValues();
}

// ---- printer-font texts and counters ----

QString TTecPrinter::FormatPrintCommand(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                        IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QString();
  const TPrinterFonts font = text->GetPrinterFont();
  QString code;
  int adjustment = 0;
  if (font == pfSansSerif || font == pfSerif || font == pfTrueType) {
    code = font == pfTrueType ? text->GetFontID() : FontCode(font, text->GetFontHeight());
    adjustment = int(Delphi::Round(text->GetFontHeight() * 3.2));
  }
  int magnification = text->GetVerticalMagnification();
  if (magnification <= 1)
    magnification = 100;
  else if (magnification < 50)
    magnification = 50;
  const int rotation = FieldQuarterTurns(model.GetOrientation(), direction);
  return Placement(BoxOf(model), model.GetOrientation(), labelHeightMM, direction, moveX, moveY, adjustment, false) +
         QString::asprintf("%.2d,%.2d,", magnification / 10, magnification / 10) + code +
         QString::asprintf(",%d%d,B", rotation, rotation);
}

bool TTecPrinter::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 const QString&, std::int64_t newStep, int column, IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), newStep, column, model);
}

bool TTecPrinter::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                 const QString& text, std::int64_t newStep, int, IThObjectModel& model) {
  QString command = QString::asprintf("PC%.3d;", model.GetID()) +
                    FormatPrintCommand(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  if (model.GetIsCounter() && newStep != 0) command += u',' + TpclSigned(newStep, 10);
  // Only texts and counters are filled in as variable fields later; a date goes with its text.
  const int field = ModelAs<IObModelNumerator>(&model) ? VariableFieldNumber(model) : -1;
  if (field >= 0) {
    SendCommand(TpclCommand(command + u';' + QString::number(field)));
    return true;
  }
  // Checked before the field goes out, so a refused value leaves no half of the object.
  const QString value = Safe(text, model);
  SendCommand(TpclCommand(command) + TpclCommand(QString::asprintf("RC%.3d;", model.GetID()) + value));
  return true;
}

// ---- lines and boxes ----

bool TTecPrinter::PrintRectangle(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                                 IThObjectModel& model) {
  if (model.GetColor() != 0) return true;  // only black boxes print
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  const TFieldBox box = TurnOntoLabel(BoxOf(model), labelHeightMM, direction);
  SendCommand(TpclCommand(QStringLiteral("LC;") + CornerPlacement(labelHeightMM, direction, moveX, moveY, model) +
                          QString::asprintf("%.4d,%.5d,1,%.1d", box.Left + box.Width + moveX,
                                            box.Top + box.Height + moveY, rectangle ? rectangle->GetLineSizeMM() : 1)));
  return true;
}

bool TTecPrinter::PrintLine(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int,
                            IThObjectModel& model) {
  const bool alongLabelWidth = model.GetHeightMM() < model.GetWidthMM();
  const TFieldBox box = TurnOntoLabel(BoxOf(model), labelHeightMM, direction);
  // A line along the label's width runs down the printer's feed when the label lies sideways.
  const bool alongX = alongLabelWidth != IsSideways(direction);
  const int endX = alongX ? box.Left + box.Width : box.Left;
  const int endY = alongX ? box.Top : box.Top + box.Height;
  SendCommand(TpclCommand(QStringLiteral("LC;") + CornerPlacement(labelHeightMM, direction, moveX, moveY, model) +
                          QString::asprintf("%.4d,%.5d,0,5", endX + moveX, endY + moveY)));
  return true;
}

// ---- inline graphics ----

void TTecPrinter::SendInlineGraphic(const QString& placement, TPrintDirection direction, int column,
                                    IThObjectModel& model) {
  const QImage turned = ObjectGraphic(model, direction, column, TDirectionTurnRule::SidewaysOnly, TGraphicDepth::Mono);
  if (turned.isNull()) return;
  const QImage mono = TecMonoWithClearedPadding(
      turned.convertToFormat(QImage::Format_Mono, CreateTwoColorPalette(qRgb(0, 0, 0)), Qt::ThresholdDither));
  // Built whole, then sent as one command.
  SendCommand(TpclCommandStart + ToAnsi(QStringLiteral("SG;") + placement + QStringLiteral("0000,0000,2,")) +
              MonoBmpFile(mono) + TpclCommandEnd);
}

bool TTecPrinter::PrintTextTT(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                              IThObjectModel& model) {
  SendInlineGraphic(CornerPlacement(labelHeightMM, direction, moveX, moveY, model), direction, column, model);
  return true;
}

bool TTecPrinter::PrintBitmapPicture(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                     int column, IThObjectModel& model) {
  SendInlineGraphic(CornerPlacement(labelHeightMM, direction, moveX, moveY, model), direction, column, model);
  return true;
}

void TTecPrinter::SendBitmapTextTT(TPrintDirection, int, bool, IThObjectModel&) {}
void TTecPrinter::SendBitmapPicture(TPrintDirection, int, bool, IThObjectModel&) {}
void TTecPrinter::SendBitmapBarCode(TPrintDirection, int, bool, IThObjectModel&) {}
