// The graphic of one object as a driver sends it: rendered at the printer's resolution,
// named in the model, inverted, turned onto the label; and a bitmap stretched by factors.

#include "app/bitmap_rotation.h"
#include "app/picture_files.h"
#include "app/language.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/th_object_model_intf.h"
#include "printers/printer_label.h"
#include "printers/thermal_printer.h"

#include <QPainter>
#include <algorithm>

int TThermalPrinter::DirectionTurn(TPrintDirection direction, TDirectionTurnRule rule) {
  if (rule == TDirectionTurnRule::SidewaysOnly) return direction == pdLeftRight || direction == pdRightLeft ? 90 : 0;
  return direction == pdDoNotUpdate ? 0 : int(direction) * 90;
}

double TThermalPrinter::ObjectTurn(const IThObjectModel& model, TPrintDirection direction, TDirectionTurnRule rule) {
  double angle = 0;
  // A picture's bitmap comes already turned into its field.
  if (!ModelAs<IObModelBitmapPicture>(&model))
    angle = model.GetRotateAngle() != 0 ? model.GetRotateAngle() / 100.0 : (int(model.GetOrientation()) - 1) * 90.0;
  return angle + DirectionTurn(direction, rule);
}

QImage TThermalPrinter::ObjectGraphic(IThObjectModel& model, TPrintDirection direction, int column,
                                      TDirectionTurnRule rule, TGraphicDepth depth) {
  model.SetBitmapName(GetPrinterBitmapName(column, model));
  const bool colorSupport = FThermalLabel ? FThermalLabel->ColorSupport() : true;
  const double angle = double(Delphi::Round(ObjectTurn(model, direction, rule)));
  // The same dots written one bit deep by the kinds that can, without drawing in 32 bits.
  if (depth == TGraphicDepth::Mono && TurnsOneBitDeep(int(angle), colorSupport)) {
    const QImage mono = model.GetTurnedMonoBitmap(DPI(), (int(angle) % 360 + 360) % 360, model.GetReversed());
    if (!mono.isNull()) return mono;
  }
  QImage bitmap = model.GetBitmap32(DPI(), false);
  if (bitmap.isNull()) return bitmap;
  if (model.GetReversed()) bitmap.invertPixels();
  if (depth == TGraphicDepth::Mono) return RotateMonoBitmap(bitmap, int(angle), colorSupport);
  return RotateBitmap32(bitmap, colorSupport, angle);
}

QImage TThermalPrinter::StretchBitmap(const QImage& source, double widthChange, double heightChange) {
  const QSize size(std::max(1, int(Delphi::Round(source.width() * widthChange))),
                   std::max(1, int(Delphi::Round(source.height() * heightChange))));
  QImage stretched(size, QImage::Format_RGB32);
  stretched.fill(Qt::white);
  QPainter painter(&stretched);
  painter.drawImage(QRect(QPoint(0, 0), size), source);
  return stretched;
}

void TThermalPrinter::RefuseObjectGraphic(const QString& objectName, const QString& reason) {
  throw EMyException(GetLangText(QStringLiteral("strObjectGraphicRefused"))
                         .replace(QLatin1String("%s"), objectName)
                         .append(u' ')
                         .append(reason));
}
