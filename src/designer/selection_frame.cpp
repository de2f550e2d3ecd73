/*
 * Draws the frame and handles of a selected object and turns mouse events on them into calls to
 * the label window, which does the selecting, moving and resizing. Frame and handles are siblings
 * of the object, so their positions are in the coordinates of the shared parent, and the frame
 * must place, raise and reparent its handles itself. A widget that is hidden during its own drag
 * only stops painting and really hides at the release.
 */
#include "designer/selection_frame.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/my_application.h"
#include "designer/edit_geometry.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/selection_look.h"
#include "designer/thermal_object.h"

namespace {

// While an object tool is chosen, the mouse draws a new object over this one.
bool DrawingToolChosen(const TMDIChild* window) {
  // A missing window or main form counts as no tool chosen.
  return window && window->MainForm() && window->MainForm()->DrawingTool != dtNone;
}

}  // namespace

// ---- Handle ----

TSelectionHandle::TSelectionHandle(TSelectionBorder* border, THandleKind kind)
    : QWidget(border->parentWidget()), FBorder(border), FKind(kind) {
  // The parent is the frame's parent, not the frame, because a child widget would be clipped to
  // the frame's rectangle.
  setObjectName(QStringLiteral("SelectionHandle"));
  setCursor(HandleCursor(kind));
  const int size = TSelectionBorder::HandleSize(this);
  resize(size, size);
  hide();
}

// A hidden widget gets no mouse events, so hiding in the middle of a drag would lose the remaining
// moves and the release. The hide is noted instead and mouseReleaseEvent carries it out.
void TSelectionHandle::HideLater() {
  if (!FDragging) {
    hide();
    return;
  }
  FHideAtRelease = true;
  update();
}

void TSelectionHandle::ShowAgain() {
  // Drops a hide that is still pending, or the coming release would hide a handle that is wanted
  // again.
  FHideAtRelease = false;
  show();
  raise();
  update();
}

void TSelectionHandle::paintEvent(QPaintEvent*) {
  if (FHideAtRelease) return;
  QPainter painter(this);
  painter.fillRect(rect(), SelectionHandleColor);
}

void TSelectionHandle::mousePressEvent(QMouseEvent* event) {
  TMDIChild* window = FBorder->Window();
  // A handle is part of its selected object's frame: the right button opens the object menu.
  if (window && event->button() == Qt::RightButton && window->MayEdit() && !DrawingToolChosen(window)) {
    window->PopupObjectMenu(FBorder->ThObject(), event->globalPosition().toPoint());
    return;
  }
  // Resizing works on a single object. With several selected FDragging stays false, so the moves
  // and the release that follow do nothing either.
  if (!window || event->button() != Qt::LeftButton || window->Selected().size() != 1) return;
  FDragging = true;
  // The press point is passed twice, on the surface and inside the handle: a press at (2, 3) in a
  // handle at (100, 50) gives (102, 53) and (2, 3).
  window->Guarded([&] {
    window->ObjectResizeDown(FBorder->ThObject(), FKind, mapToParent(event->position().toPoint()),
                             event->position().toPoint());
  });
}

void TSelectionHandle::mouseMoveEvent(QMouseEvent* event) {
  TMDIChild* window = FBorder->Window();
  if (!window || !FDragging) return;
  window->Guarded([&] {
    window->ObjectResizeMove(mapToParent(event->position().toPoint()), event->modifiers() & Qt::ControlModifier);
  });
}

void TSelectionHandle::mouseReleaseEvent(QMouseEvent* event) {
  TMDIChild* window = FBorder->Window();
  if (!window || !FDragging || event->button() != Qt::LeftButton) return;
  // Cleared before the call, so that a HideLater during it hides at once; one that came earlier in
  // the drag is carried out below.
  FDragging = false;
  window->Guarded([&] { window->ObjectResizeUp(); });
  if (FHideAtRelease) {
    FHideAtRelease = false;
    hide();
  }
}

// ---- Frame ----

TSelectionBorder::TSelectionBorder(TThermalObject* object) : QWidget(object->parentWidget()), FThObject(object) {
  setObjectName(QStringLiteral("SelectionBorder"));
  setAttribute(Qt::WA_NoSystemBackground);
  // The kind is also the index into FHandles and, in RefreshHandles, into the positions, so all of
  // them must keep the same order.
  for (int kind = hkN; kind <= hkNW; ++kind)
    FHandles[kind] = new TSelectionHandle(this, static_cast<THandleKind>(kind));
  hide();
  UpdateDimensions();
}

TSelectionBorder::~TSelectionBorder() {
  // The handles belong to the parent widget, so Qt does not delete them with the frame. If the
  // parent deleted a handle first, its QPointer is null and the delete does nothing.
  for (QPointer<TSelectionHandle>& handle : FHandles) delete handle.data();
}

TMDIChild* TSelectionBorder::Window() const { return FThObject->ThermalChild(); }

int TSelectionBorder::HandleSize(const QWidget* onScreen) {
  const int dpi = onScreen ? onScreen->logicalDpiX() : 96;
  // 5 pixels at 96 dpi, growing in proportion and never smaller: 144 dpi gives 5 * 144 / 96 = 7
  // after the integer division, while 72 dpi would give 3 and is raised to 5.
  return std::max(5, 5 * dpi / 96);
}

void TSelectionBorder::ShowBorder(bool multiSelect) {
  // The frame copies the object's geometry unconverted, so both need the same parent. setParent
  // also hides a widget, which is why this comes before the calls below that show the frame and
  // the handles.
  if (parentWidget() != FThObject->parentWidget()) {
    setParent(FThObject->parentWidget());
    for (QPointer<TSelectionHandle>& handle : FHandles)
      if (handle) handle->setParent(FThObject->parentWidget());
  }
  FHideAtRelease = false;
  SetMultiSelect(multiSelect);
  // The frame lies over the object and takes the pointer, so it has to offer the object's tool tip
  // itself.
  setToolTip(FThObject->toolTip());
  UpdateDimensions();
  show();
  MyBringToFront();
  update();
}

void TSelectionBorder::HideBorder() {
  // Each handle checks its own drag and the frame checks its own below, so only the widget that
  // holds the press waits for the release.
  SetHiddenHandles(true);
  if (!FDragging) {
    hide();
    return;
  }
  FHideAtRelease = true;
  update();
}

void TSelectionBorder::SetMultiSelect(bool value) {
  FMultiSelect = value;
  SetHiddenHandles(value);
  update();
}

void TSelectionBorder::SetHiddenHandles(bool value) {
  FHiddenHandles = value;
  for (QPointer<TSelectionHandle>& handle : FHandles) {
    if (!handle) continue;
    if (value)
      handle->HideLater();
    else
      handle->ShowAgain();
  }
}

void TSelectionBorder::UpdateDimensions() {
  setGeometry(FThObject->geometry());
  const int size = HandleSize(this);
  for (QPointer<TSelectionHandle>& handle : FHandles)
    if (handle) handle->resize(size, size);
  // Comes last because the handle positions are computed from the frame's geometry set above.
  RefreshHandles();
}

void TSelectionBorder::RefreshHandles() {
  const int size = HandleSize(this);
  const auto positions = FrameHandlePositions(geometry(), size);
  for (int kind = hkN; kind <= hkNW; ++kind)
    if (FHandles[kind]) {
      FHandles[kind]->move(positions[kind]);
      FHandles[kind]->raise();
    }
}

void TSelectionBorder::MyBringToFront() {
  // The frame goes up first and the handles after it, so that they lie above the frame and get
  // their own presses.
  raise();
  for (QPointer<TSelectionHandle>& handle : FHandles)
    if (handle) handle->raise();
}

void TSelectionBorder::paintEvent(QPaintEvent*) {
  if (FHideAtRelease) return;
  QPainter painter(this);
  painter.setPen(QPen(SelectionFrameColor, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom lines just outside the given rectangle; without the
  // -1 they would fall beyond the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (FDragging || !FMultiSelect) return;
  // Several objects selected: four red corner squares instead of handles.
  const int s = HandleSize(this), w = width(), h = height();
  // At a width of 40 and a square size of 5 the right squares start at x = 35 and end on the last
  // pixel, 39.
  for (const QRect& square :
       {QRect(0, 0, s, s), QRect(w - s, 0, s, s), QRect(w - s, h - s, s, s), QRect(0, h - s, s, s)})
    painter.fillRect(square, SelectionFrameColor);
}

void TSelectionBorder::mousePressEvent(QMouseEvent* event) {
  TMDIChild* window = Window();
  if (!window || !window->MayEdit()) return;
  const QPoint surfacePoint = mapToParent(event->position().toPoint());
  // The frame covers the surface here, so with a drawing tool it hands press, move and release on
  // in surface coordinates, as if the surface had got them.
  if (DrawingToolChosen(window)) {
    window->Guarded([&] { window->PaintBoxMouseDown(event->button(), surfacePoint); });
    return;
  }
  TThermalObject* over = ObjectOverFrameAt(surfacePoint);
  if (event->button() == Qt::RightButton) {
    // The object pop-up menu for the object the pointer shows, selected first.
    TThermalObject* object = over ? over : FThObject;
    // Only an object that is not yet selected changes the selection, so a right press on one of
    // several selected objects keeps them all.
    if (!window->Selected().contains(object)) window->AddToSelected(object, true);
    window->SelectionChanged();
    window->PopupObjectMenu(object, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // Shift or Ctrl switches one object in or out of the selection and starts no drag. This frame's
  // own object counts as selected because its frame is showing, so it is removed without a check.
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
    if (!over)
      window->RemoveFromSelected(FThObject);
    else if (window->Selected().contains(over))
      window->RemoveFromSelected(over);
    else
      window->AddToSelected(over, false);
    window->SelectionChanged();
    return;
  }
  // The object over this one takes the selection; this frame keeps the press until the
  // release and drags the new selection meanwhile.
  FDragging = true;
  // FDragging is already set here: if the new selection hides this frame, HideBorder must only
  // postpone the hide, or the drag would end.
  if (over && !window->Selected().contains(over)) window->AddToSelected(over, true);
  window->Guarded([&] { window->ObjectMouseDown(over ? over : FThObject, surfacePoint); });
  window->SelectionChanged();
}

TThermalObject* TSelectionBorder::ObjectOverFrameAt(const QPoint& surfacePoint) const {
  const TMDIChild* window = Window();
  TThermalObject* top = window ? window->TopObjectAt(surfacePoint) : nullptr;
  // Null stands for no other object: either this frame's own object is on top or there is none at
  // that point.
  return top != FThObject ? top : nullptr;
}

void TSelectionBorder::mouseMoveEvent(QMouseEvent* event) {
  TMDIChild* window = Window();
  if (!window) return;
  const QPoint surfacePoint = mapToParent(event->position().toPoint());
  if (DrawingToolChosen(window)) {
    window->Guarded([&] { window->PaintBoxMouseMove(surfacePoint); });
    return;
  }
  // Only a press that passed the MayEdit check sets FDragging, so the check is not repeated here.
  if (!FDragging) return;
  window->Guarded([&] { window->ObjectMouseMove(surfacePoint, event->modifiers() & Qt::ControlModifier); });
}

void TSelectionBorder::mouseReleaseEvent(QMouseEvent* event) {
  TMDIChild* window = Window();
  if (!window) return;
  if (DrawingToolChosen(window)) {
    window->Guarded([&] { window->PaintBoxMouseUp(event->button(), mapToParent(event->position().toPoint())); });
    return;
  }
  if (event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  window->Guarded([&] { window->ObjectMouseUp(); });
  // Carries out the hide postponed by HideBorder, for example when the press gave the selection to
  // the object on top.
  if (FHideAtRelease) {
    FHideAtRelease = false;
    hide();
  }
}

// Qt delivers the second press of a quick pair as a double click instead of a press, so it has to
// be handled here.
void TSelectionBorder::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second right press opens the menu again.
  if (event->button() == Qt::RightButton) return mousePressEvent(event);
  TMDIChild* window = Window();
  // Only administrators and designers open an object's dialog from its frame.
  const TMyApplication* settings = MyApplication();
  // Without an application object there is no user level to test, and the dialog is allowed.
  const bool designs = !settings || settings->UserLevel == ulAdmin || settings->UserLevel == ulDesigner;
  if (!window || !designs || FMultiSelect || window->Selected().size() != 1) return;
  // The one selected object: the object over this one when the first click chose it.
  TThermalObject* object = window->Selected().front();
  // A selected object that is neither this frame's own nor the one under the pointer is not what
  // was clicked, so nothing opens.
  if (object != FThObject && object != ObjectOverFrameAt(mapToParent(event->position().toPoint()))) return;
  // The dialog runs modally inside the double click; no later press belongs to it.
  window->RunObjectSetup(object);
}
