// Fast-frame editing: without selection frames, a design object paints its own selection
// and handles, and a press on it selects it and starts a move of the selection or, on a
// handle of the one selected object, a resize. Moves and resizes run in the label window,
// shared with frame mode; the engine table there holds what differs (dead zone, snapping,
// Ctrl, edges that may cross).
#include <QMouseEvent>
#include <QPainter>

#include "designer/edit_geometry.h"
#include "designer/mdi_child.h"
#include "designer/selection_look.h"
#include "designer/thermal_object.h"

void TThermalObject::PaintBorder(QPainter& painter) {
  painter.setPen(QPen(SelectionFrameColor, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!FThermalChild || FThermalChild->ObjectDragRunning()) return;
  const int w = width(), h = height(), w2 = w / 2, h2 = h / 2;
  if (FThermalChild->Selected().size() != 1) {
    for (const QRect& r : {QRect(0, 0, 6, 6), QRect(w - 6, 0, 6, 6), QRect(w - 6, h - 6, 6, 6), QRect(0, h - 6, 6, 6)})
      painter.fillRect(r, SelectionFrameColor);
    return;
  }
  for (const QRect& r :
       {QRect(0, 0, 6, 6), QRect(w2 - 3, 0, 6, 6), QRect(w - 6, 0, 6, 6), QRect(w - 6, h2 - 3, 6, 6),
        QRect(w - 6, h - 6, 6, 6), QRect(w2 - 3, h - 6, 6, 6), QRect(0, h - 6, 6, 6), QRect(0, h2 - 3, 6, 6)})
    painter.fillRect(r, SelectionHandleColor);
}

void TThermalObject::FastFramePress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint local = event->position().toPoint();
  TMDIChild* window = FThermalChild;
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
    if (window->Selected().contains(this))
      window->RemoveFromSelected(this);
    else
      window->AddToSelected(this, false);
    return;
  }
  const bool selected = window->Selected().contains(this);
  // Handles count only on the one selected object; with others selected too a press on
  // a handle moves them all.
  const THandleKind handle = selected && window->Selected().size() < 2 ? FastHandleAt(local, size()) : hkNone;
  // The object keeps its place in the drawing: what lies over it stays over it.
  if (!selected) {
    window->DeselectAll();
    window->AddToSelected(this, false);
  }
  if (handle == hkNone)
    window->ObjectMouseDown(this, mapToParent(local));
  else
    window->ObjectResizeDown(this, handle, mapToParent(local), local);
}

void TThermalObject::FastFrameHover(const QPoint& point) {
  const bool single = FThermalChild->Selected().size() == 1 && FThermalChild->Selected().front() == this;
  setCursor(HandleCursor(single ? FastHandleAt(point, size()) : hkNone));
}
