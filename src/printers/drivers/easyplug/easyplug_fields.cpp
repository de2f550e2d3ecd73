// Easy Plug fields: positions, printer-font texts and counters (#YT, #YN), numbered graphics
// (#YK), boxes (#YR) and lines (#YL).

#include "printers/drivers/easyplug/easyplug_printer.h"

#include "app/language.h"
#include "base/delphi_rtl.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/drivers/field_value.h"

namespace {

// A value runs to the next "#", which starts the next command.
const TFieldValueTable& EasyPlugValueTable() {
  static const TFieldValueTable table{{}, QStringLiteral("#")};
  return table;
}

TFieldBox EasyPlugBoxOf(const IThObjectModel& model) {
  return {model.GetLeftMM(), model.GetTopMM(), model.GetWidthMM(), model.GetHeightMM()};
}

}  // namespace

QString TAverysPrinters::Safe(const QString& value, const IThObjectModel& model) {
  return SafeFieldValue(value, model, EasyPlugValueTable());
}

int TAverysPrinters::RotationCode(TFontOrientation orientation, TPrintDirection direction) {
  const int clockwise = FieldQuarterTurns(orientation, direction);
  return clockwise == 1 ? 3 : clockwise == 3 ? 1 : clockwise;
}

QString TAverysPrinters::CounterSuffix(const IThObjectModel& model, std::int64_t step) {
  QString suffix;
  AppendCounterSuffix(suffix, model, step);
  return suffix;
}

void TAverysPrinters::AppendCounterSuffix(QString& out, const IThObjectModel& model, std::int64_t step) {
  if (!model.GetIsCounter() || step == 0) return;
  if (step > 0) {
    out.append(u'+');
    AppendDecimal(out, step);
  } else {
    // The magnitude, negated without overflow.
    out.append(u'-');
    AppendDecimal(out, static_cast<long long>(0ULL - static_cast<unsigned long long>(step)));
  }
}

QString TAverysPrinters::Position(int j, int t) {
  QString position;
  position.reserve(24);
  position.append(u"#J");
  AppendMillimetres(position, j);
  position.append(u"#T");
  AppendMillimetres(position, t);
  return position;
}

QString TAverysPrinters::DrawnPosition(const TFieldBox& box, TFontOrientation orientation, int labelWidthMM,
                                       int labelHeightMM, TPrintDirection direction, int moveX, int moveY) {
  const int L = box.Left, T = box.Top, w = box.Width, h = box.Height;
  const int Wl = labelWidthMM, Hl = labelHeightMM;
  // The corner the field starts at, for each orientation, as the printer's axes read it:
  // the vertical axis runs up from the label's bottom edge.
  int j = 0, t = 0;
  const bool nearTop = orientation == fo90 || orientation == fo180;     // starts on the box's top edge
  const bool nearRight = orientation == fo180 || orientation == fo270;  // starts on its right edge
  switch (direction) {
    case pdLeftRight:
      j = Wl - L - (nearRight ? w : 0);
      t = Hl - T - (nearTop ? 0 : h);
      break;
    case pdDownTop:
      j = T + (nearTop ? 0 : h);
      t = Wl - L - (nearRight ? w : 0);
      break;
    case pdRightLeft:
      j = L + (nearRight ? w : 0);
      t = T + (nearTop ? 0 : h);
      break;
    default:
      j = Hl - T - (nearTop ? 0 : h);
      t = L + (nearRight ? w : 0);
      break;
  }
  return Position(j + moveY, t + moveX);
}

QString TAverysPrinters::BoxPosition(const TFieldBox& box, int labelWidthMM, int labelHeightMM,
                                     TPrintDirection direction, int moveX, int moveY) {
  const int L = box.Left, T = box.Top, w = box.Width, h = box.Height;
  const int Wl = labelWidthMM, Hl = labelHeightMM;
  switch (direction) {
    case pdLeftRight:
      return Position(Wl - moveY - L - w, moveX + Hl - T - h);
    case pdDownTop:
      return Position(moveY + T, moveX + Wl - L - w);
    case pdRightLeft:
      return Position(moveY + L, moveX + T);
    default:
      return Position(Hl - moveY - T - h, moveX + L);
  }
}

QString TAverysPrinters::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                             int moveY, int, IThObjectModel& model) {
  const bool asBox = ModelAs<IObModelTextTT>(&model) || ModelAs<IObModelBitmapPicture>(&model) ||
                     ModelAs<IObModelRectangle>(&model) || ModelAs<IObModelLine>(&model);
  if (asBox) return BoxPosition(EasyPlugBoxOf(model), labelWidthMM, labelHeightMM, direction, moveX, moveY);
  return DrawnPosition(EasyPlugBoxOf(model), model.GetOrientation(), labelWidthMM, labelHeightMM, direction, moveX,
                       moveY);
}

bool TAverysPrinters::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, const QString&, std::int64_t newStep, int column,
                                     IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), newStep, column, model);
}

bool TAverysPrinters::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, const QString& fieldText, std::int64_t newStep, int,
                                     IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return true;
  // The value is checked before anything of the field goes out.
  const QString value = Safe(fieldText, model);
  const TPrinterFonts font = text->GetPrinterFont();
  // One line built in place: the position, the font command and the value.
  QString command = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  command.reserve(command.size() + value.size() + 48);
  const int rotation = RotationCode(model.GetOrientation(), direction);
  if (font >= pfScalable100 && font <= pfScalable102) {
    const int size = int(Delphi::Round(DPI() * text->GetFontHeight() / 72.0));
    command.append(u"#YN");
    AppendDecimal(command, 100 + int(font) - int(pfScalable100));
    command.append(u'/');
    AppendDecimal(command, rotation);
    command.append(u'/');
    AppendDecimal(command, size);
  } else {
    command.append(u"#YT");
    if (font >= pfFixed100 && font <= pfFixed116) AppendDecimal(command, 100 + int(font) - int(pfFixed100));
    command.append(u'/');
    AppendDecimal(command, rotation);
  }
  command.append(u'/');
  AppendCounterSuffix(command, model, newStep);
  command.append(u"/1/").append(value).append(u"#G");
  SendCommand(command);
  return true;
}

void TAverysPrinters::PlaceNumberedGraphic(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                           int moveY, IThObjectModel& model) {
  const int number = FGraphicsPlaced++;
  // Every graphic, a barcode's too, is placed by its box: it comes turned already.
  QString command = BoxPosition(EasyPlugBoxOf(model), labelWidthMM, labelHeightMM, direction, moveX, moveY);
  command.append(u"#YK");
  AppendDecimal(command, number);
  SendCommand(command.append(u'/'));
}

bool TAverysPrinters::PrintTextTT(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                  int, IThObjectModel& model) {
  PlaceNumberedGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  return true;
}

bool TAverysPrinters::PrintBitmapPicture(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                         int moveY, int, IThObjectModel& model) {
  PlaceNumberedGraphic(labelWidthMM, labelHeightMM, direction, moveX, moveY, model);
  return true;
}

bool TAverysPrinters::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                     int moveY, int, IThObjectModel& model) {
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  if (!rectangle) return true;
  QString command =
      FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) + QStringLiteral("#YR0/0/");
  if (direction != pdDoNotUpdate) {
    const bool sideways = IsSideways(direction);
    command += Millimetres(rectangle->GetLineSizeMM()) + u'/' +
               Millimetres(sideways ? model.GetHeightMM() : model.GetWidthMM()) + u'/' +
               Millimetres(sideways ? model.GetWidthMM() : model.GetHeightMM());
  }
  SendCommand(command);
  return true;
}

bool TAverysPrinters::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                int, IThObjectModel& model) {
  const bool sideways = IsSideways(direction);
  SendCommand(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
              QStringLiteral("#YL0/0/") + Millimetres(sideways ? model.GetWidthMM() : model.GetHeightMM()) + u'/' +
              Millimetres(sideways ? model.GetHeightMM() : model.GetWidthMM()));
  return true;
}
