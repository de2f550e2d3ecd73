// EPL2 fields: anchors, printer-font texts and counters (A), stored graphics (GG), lines (LO)
// and boxes (X).

#include "printers/drivers/epl2/epl2_printer.h"

#include "base/delphi_rtl.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "printers/drivers/command_text.h"
#include "printers/drivers/field_value.h"

namespace {

// Inside double quotes a quote and a backslash are escaped; a line end would end the command.
const TFieldValueTable& Epl2ValueTable() {
  static const TFieldValueTable table{{{u'"', QStringLiteral("\\\"")}, {u'\\', QStringLiteral("\\\\")}},
                                      QStringLiteral("\r\n")};
  return table;
}

}  // namespace

QString TAveryEltronsPrinters::Quoted(const QString& value, const IThObjectModel& model) {
  return u'"' + SafeFieldValue(value, model, Epl2ValueTable()) + u'"';
}

QString TAveryEltronsPrinters::Point(TFieldPoint point) {
  QString text;
  text.reserve(16);
  AppendDecimalPair(text, point.X, point.Y);
  return text.append(u',');
}

TFieldBox TAveryEltronsPrinters::DotBox(const IThObjectModel& model) const {
  return {MMtoDots(model.GetLeftMM(), 0), MMtoDots(model.GetTopMM(), 0), MMtoDots(model.GetWidthMM(), 0),
          MMtoDots(model.GetHeightMM(), 0)};
}

QString TAveryEltronsPrinters::FormatFieldLocation(int, int labelHeightMM, TPrintDirection direction, int moveX,
                                                   int moveY, int, IThObjectModel& model) {
  const bool asBox = ModelAs<IObModelTextTT>(&model) || ModelAs<IObModelBitmapPicture>(&model) ||
                     ModelAs<IObModelRectangle>(&model) || ModelAs<IObModelLine>(&model);
  if (asBox) {
    if (direction == pdDoNotUpdate) return QString();
    return Point(DotBoxCorner(DotBox(model), labelHeightMM, direction, moveX, moveY));
  }
  return Point(DotAnchor(DotBox(model), model.GetOrientation(), labelHeightMM, direction, moveX, moveY));
}

bool TAveryEltronsPrinters::PrintNumerator(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                           int moveY, const QString&, std::int64_t newStep, int column,
                                           IThObjectModel& model) {
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, model.GetText(), newStep, column, model);
}

bool TAveryEltronsPrinters::PrintTextField(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                           int moveY, const QString& fieldText, std::int64_t, int,
                                           IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return true;
  // The value is checked before anything of the field goes out.
  const QString value = Quoted(fieldText, model);
  QString line;
  line.reserve(value.size() + 40);
  line.append(u'A').append(FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model));
  AppendDecimalPair(line, FieldQuarterTurns(model.GetOrientation(), direction), int(text->GetPrinterFont()));
  SendLine(line.append(u",1,1,N,").append(value));
  return true;
}

void TAveryEltronsPrinters::PlaceGraphic(int labelHeightMM, TPrintDirection direction, int moveX, int moveY, int column,
                                         IThObjectModel& model) {
  model.SetBitmapName(GetPrinterBitmapName(column, model));
  SendLine(QStringLiteral("GG") + Point(DotBoxCorner(DotBox(model), labelHeightMM, direction, moveX, moveY)) +
           Quoted(model.GetBitmapName(), model));
}

bool TAveryEltronsPrinters::PrintTextTT(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                        int column, IThObjectModel& model) {
  PlaceGraphic(labelHeightMM, direction, moveX, moveY, column, model);
  return true;
}

bool TAveryEltronsPrinters::PrintBitmapPicture(int, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                               int column, IThObjectModel& model) {
  PlaceGraphic(labelHeightMM, direction, moveX, moveY, column, model);
  return true;
}

bool TAveryEltronsPrinters::PrintLine(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                      int moveY, int, IThObjectModel& model) {
  if (model.GetColor() != 0) return false;  // the printer has black only
  const TFieldBox box = DotBox(model);
  const bool sideways = IsSideways(direction);
  SendLine(QStringLiteral("LO") + FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
           QStringLiteral("%1,%2").arg(sideways ? box.Height : box.Width).arg(sideways ? box.Width : box.Height));
  return true;
}

bool TAveryEltronsPrinters::PrintRectangle(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                           int moveY, int, IThObjectModel& model) {
  auto* rectangle = ModelAs<IObModelRectangle>(&model);
  if (!rectangle) return true;
  const int thickness = MMtoDots(rectangle->GetLineSizeMM(), 0);
  QString command = u'X' + FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model) +
                    QString::number(thickness) + u',';
  if (direction != pdDoNotUpdate) {
    const TFieldPoint corner = DotBoxFarCorner(DotBox(model), labelHeightMM, direction, moveX, moveY);
    command += QStringLiteral("%1,%2").arg(corner.X).arg(corner.Y);
  }
  SendLine(command);
  return true;
}
