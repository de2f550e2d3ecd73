/*
 * Paints a set of red rectangles on a transparent child widget laid over the surface; each
 * SetOutlines call replaces the whole set.
 */
#include "designer/drag_outlines.h"

#include <QPainter>

TDragOutlines::TDragOutlines(QWidget* surface) : QWidget(surface) {
  setObjectName(QStringLiteral("DragOutlines"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void TDragOutlines::SetOutlines(const std::vector<QRect>& outlines) {
  FOutlines = outlines;
  if (FOutlines.empty()) {
    hide();
    return;
  }
  // The size is taken again on each call, because the surface may have been resized since the last
  // one.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  update();
}

void TDragOutlines::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  for (const QRect& r : FOutlines) {
    // Through the outline's first and last pixel columns and rows, also when it is turned
    // inside out.
    const int l = r.left(), t = r.top(), right = l + r.width() - 1, bottom = t + r.height() - 1;
    // The first corner is repeated to close the line. Left 10 with width 5 ends at column 14, with
    // width -5 at column 4.
    const QPoint corners[] = {{l, t}, {right, t}, {right, bottom}, {l, bottom}, {l, t}};
    painter.drawPolyline(corners, 5);
  }
}
