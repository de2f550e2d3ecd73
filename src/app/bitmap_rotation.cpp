#include "app/bitmap_rotation.h"

#include "base/delphi_rtl.h"

#include <QPainter>
#include <QTransform>

QImage RotateBitmap32(const QImage& bitmap, bool, double angle) {
  int degrees = static_cast<int>(Delphi::Round(angle)) % 360;
  if (degrees < 0) degrees += 360;
  if (degrees == 0 || bitmap.isNull()) return bitmap;
  QTransform turn;
  turn.rotate(degrees);
  if (degrees % 90 == 0) return bitmap.transformed(turn, Qt::FastTransformation);  // exact pixel moves
  const QRect bounds = turn.mapRect(QRect(QPoint(0, 0), bitmap.size()));
  QImage target(bounds.size(), QImage::Format_ARGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(target.width() / 2.0, target.height() / 2.0);
  painter.rotate(degrees);
  painter.drawImage(QPointF(-bitmap.width() / 2.0, -bitmap.height() / 2.0), bitmap);
  return target;
}
