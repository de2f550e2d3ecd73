/*
 * Paints a millimetre scale along the design surface, with one loop for both orientations. The
 * setters store the scale and the surface's place and ask for a repaint only when a value changes.
 * Painting derives each tick from these values, so no positions are kept between paints.
 */
#include "designer/ruler.h"

#include <QPainter>

TRuler::TRuler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), FOrientation(orientation) {
  QFont rulerFont(QStringLiteral("Arial"));
  rulerFont.setPixelSize(11);
  setFont(rulerFont);
  setAutoFillBackground(true);
  if (orientation == Qt::Horizontal)
    setFixedHeight(25);
  else
    setFixedWidth(25);
}

void TRuler::SetStep(int pixelsPerMM) {
  // paintEvent advances by this step, and a step of 0 would never end its loop.
  if (pixelsPerMM < 1) pixelsPerMM = 1;
  if (FStep == pixelsPerMM) return;
  FStep = pixelsPerMM;
  update();
}

void TRuler::SetSpan(int origin, int length) {
  if (FOrigin == origin && FLength == length) return;
  FOrigin = origin;
  FLength = length;
  update();
}

void TRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const bool horizontal = FOrientation == Qt::Horizontal;
  const int thickness = horizontal ? height() : width();
  int tick = 0;
  // p counts pixels from the surface's 0 and tick counts millimetres: at a step of 8, tick 10 lies
  // at p = 80 and gets the long line and the number 1.
  for (int p = 0; p <= FLength; p += FStep, ++tick) {
    const int length = tick % 10 == 0 ? 12 : tick % 5 == 0 ? 8 : 5;
    const int at = FOrigin + p;
    if (horizontal) {
      painter.setPen(Qt::black);
      painter.drawLine(at, thickness, at, thickness - length);
      painter.setPen(Qt::white);
      painter.drawLine(at - 1, thickness - 2, at - 1, thickness - length - 1);
    } else {
      painter.setPen(Qt::black);
      painter.drawLine(thickness, at, thickness - length, at);
      painter.setPen(Qt::white);
      painter.drawLine(thickness - 2, at - 1, thickness - length - 1, at - 1);
    }
    if (tick % 10 == 0) {
      const QString number = QString::number(tick / 10);
      // Numbers start a little before their tick, but the 0 does not: with an origin of 0 that
      // shift would cut it off at the ruler's edge.
      const QPoint topLeft =
          horizontal ? QPoint(tick == 0 ? FOrigin + 2 : at - 3, 0) : QPoint(5, tick == 0 ? FOrigin : at - 8);
      const QRect box(topLeft, QSize(30, 14));
      // The white copy, one pixel down and right, comes first so that the black number lies on top
      // of it.
      painter.setPen(Qt::white);
      painter.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, number);
      painter.setPen(Qt::black);
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
    }
  }
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
