#include "designer/thermal_object.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/language.h"
#include "app/my_application.h"
#include "base/delphi_rtl.h"
#include "designer/designer_dialogs.h"
#include "designer/incorrect_value_picture.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/selection_frame.h"
#include "designer/surface_scale.h"
#include "model/th_object_model_intf.h"

TThermalObject::TThermalObject(IThObjectModel* model, TMDIChild* window, QWidget* parent)
    : QWidget(parent), FObiektModel(model), FThermalChild(window) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Fast-frame mode shows the resize cursor over a painted handle.
  setMouseTracking(true);
  SetHint();
  RefreshAfterSetBoundsMM();
}

TThermalObject::~TThermalObject() { delete FFrame.data(); }

TSelectionBorder* TThermalObject::Frame() const { return FFrame.data(); }

double TThermalObject::Zoom() const { return FThermalChild ? FThermalChild->Zoom() : 1.0; }

bool TThermalObject::RefreshLocked() const { return FThermalChild && FThermalChild->LockedRefresh(); }

int TThermalObject::LeftPixs() const { return MMtoPixelsAt(Zoom(), FObiektModel->GetLeftMM()); }

int TThermalObject::TopPixs() const { return MMtoPixelsAt(Zoom(), FObiektModel->GetTopMM()); }

int TThermalObject::WidthPixs() const {
  const int mm = FObiektModel->GetRotateAngle() > 0 ? FObiektModel->GetRotatedWidthMM() : FObiektModel->GetWidthMM();
  return MMtoPixelsAt(Zoom(), mm);
}

int TThermalObject::HeightPixs() const {
  const int mm = FObiektModel->GetRotateAngle() > 0 ? FObiektModel->GetRotatedHeightMM() : FObiektModel->GetHeightMM();
  return MMtoPixelsAt(Zoom(), mm);
}

int TThermalObject::GetRightMM() const {
  return FThermalChild ? FThermalChild->WidthMM() - GetLeftMM() - GetWidthMM() : 0;
}

int TThermalObject::GetBottomMM() const {
  return FThermalChild ? FThermalChild->HeightMM() - GetTopMM() - GetHeightMM() : 0;
}

QString TThermalObject::ObjectName() const { return FObiektModel->GetObjectName(); }

void TThermalObject::SetObjectName(const QString& name) {
  FObiektModel->SetObjectName(name);
  setToolTip(name);
}

void TThermalObject::SetHint() { setToolTip(GetLangText("strName") + QStringLiteral(": ") + ObjectName()); }

void TThermalObject::SetBoundsMM(int left, int top, int width, int height) {
  FObiektModel->SetBoundsMM(left, top, width, height);
  RefreshAfterSetBoundsMM();
}

void TThermalObject::RefreshAfterSetBoundsMM() {
  setGeometry(PixelBounds());
  if (!RefreshLocked()) update();
}

void TThermalObject::DoZoom(double) { setGeometry(PixelBounds()); }

void TThermalObject::Refresh(const QRect& committed) {
  if (RefreshLocked()) return;
  const double s = PixelSizeInTenthMMAt(Zoom());
  const auto round = [](double value) { return static_cast<int>(Delphi::Round(value)); };
  if (committed == geometry()) {
    SetBoundsMM(FObiektModel->GetLeftMM(), FObiektModel->GetTopMM(), FObiektModel->GetWidthMM(),
                FObiektModel->GetHeightMM());
  } else if (FObiektModel->GetRotateAngle() != 0 || committed.size() == geometry().size()) {
    SetBoundsMM(round(committed.left() * s), round(committed.top() * s), FObiektModel->GetWidthMM(),
                FObiektModel->GetHeightMM());
  } else {
    SetBoundsMM(round(s * committed.left()), round(s * committed.top()), round(s * committed.width()),
                round(s * committed.height()));
  }
}

void TThermalObject::UpdateValue() {
  FObiektModel->UpdateValue(false);
  if (!RefreshLocked()) update();
}

void TThermalObject::UpdateDatabaseValue() { FObiektModel->UpdateDatabaseValue(); }

void TThermalObject::UpdateSide() {
  if (!FThermalChild) return;
  if (FObiektModel->GetSide() == FThermalChild->Side()) {
    raise();
    show();
  } else {
    hide();
    lower();
  }
}

bool TThermalObject::Setup(bool) {
  // Without a property dialog nothing can be confirmed, so nothing changed.
  if (!FThermalChild) return false;
  return FThermalChild->Dialogs().Run(TDesignerDialog::ObjectSetup, {FThermalChild, FThermalChild, this});
}

void TThermalObject::SetSelectedLook(bool selected, bool multiSelect) {
  FSelected = selected;
  FMultiSelect = multiSelect;
  const bool frameMode = FThermalChild && !FThermalChild->FastFrames();
  // An object off the surface or of the other label side shows no frame.
  if (frameMode && selected && parentWidget() && !isHidden()) {
    if (!FFrame) FFrame = new TSelectionBorder(this);
    FFrame->ShowBorder(multiSelect);
    // While the selection moves the frame stays without handles; a resize hides it and
    // shows the outline alone.
    if (FThermalChild->ObjectDragRunning()) FFrame->SetHiddenHandles(true);
    if (FThermalChild->ResizedObject() == this) FFrame->HideBorder();
  } else if (FFrame) {
    FFrame->HideBorder();
  }
  update();
}

void TThermalObject::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (FFrame && FFrame->isVisible()) FFrame->UpdateDimensions();
}

void TThermalObject::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FFrame && FFrame->isVisible()) FFrame->UpdateDimensions();
}

void TThermalObject::paintEvent(QPaintEvent*) {
  if (!parentWidget() || width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  try {
    // The object's picture is combined with what lies under it as the label's paint mode
    // and the object's reversal say, so overlapping objects stay visible.
    FObiektModel->SetCopyMode(painter);
    PaintObject(painter);
  } catch (...) {
    // A model that cannot draw itself shows the picture that says so; painting never
    // raises into the event loop.
    PaintIncorrectValue(painter);
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (FSelected && FThermalChild && FThermalChild->FastFrames()) PaintBorder(painter);
}

void TThermalObject::PaintIncorrectValue(QPainter& painter) {
  DrawIncorrectValuePicture(painter, rect(), QSize(FObiektModel->GetWidthDots(), FObiektModel->GetHeightDots()));
}

namespace {

// While an object tool is chosen, the mouse draws a new object over this one.
bool ObjectDrawingToolChosen(const TMDIChild* window) {
  return window->MainForm() && window->MainForm()->DrawingTool != dtNone;
}

}  // namespace

void TThermalObject::mousePressEvent(QMouseEvent* event) { TakePress(event, true); }

void TThermalObject::TakePress(QMouseEvent* event, bool mayPassOn) {
  if (!FThermalChild || !FThermalChild->MayEdit()) return;
  if (ObjectDrawingToolChosen(FThermalChild)) {
    const QPoint point = mapToParent(event->position().toPoint());
    FThermalChild->Guarded([&] { FThermalChild->PaintBoxMouseDown(event->button(), point); });
    FThermalChild->SelectionChanged();
    return;
  }
  // A piece of a pictogram is never selected: its pictogram comes to the front and takes the
  // press (the piece lies over it when the piece's model came later in the label). The
  // pictogram takes it as its own, so a press is passed on once however the pieces name
  // each other.
  if (TThermalObject* pictogram = mayPassOn ? FThermalChild->PictogramOf(this) : nullptr) {
    pictogram->raise();
    QMouseEvent press(event->type(), pictogram->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                      event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    pictogram->TakePress(&press, false);
    return;
  }
  if (event->button() == Qt::RightButton) {
    FThermalChild->Guarded([&] { RightButtonPress(event); });
    return;
  }
  if (FThermalChild->FastFrames()) {
    FThermalChild->Guarded([&] { FastFramePress(event); });
    FThermalChild->SelectionChanged();
    return;
  }
  const bool keep = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (keep && FThermalChild->Selected().contains(this))
    FThermalChild->RemoveFromSelected(this);
  else if (!FThermalChild->Selected().contains(this) || keep)
    FThermalChild->AddToSelected(this, !keep);
  // The press goes on to the frame now over the object, so that a drag starts at once.
  if (!keep && event->button() == Qt::LeftButton) FThermalChild->ObjectMouseDown(this, SurfacePoint(event));
  FThermalChild->SelectionChanged();
}

void TThermalObject::RightButtonPress(QMouseEvent* event) {
  TMDIChild* window = FThermalChild;
  const bool keep = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (!window->Selected().contains(this)) window->AddToSelected(this, !keep);
  window->SelectionChanged();
  window->PopupObjectMenu(this, event->globalPosition().toPoint());
}

// The pointer in surface pixels, from its screen position.
QPoint TThermalObject::SurfacePoint(const QMouseEvent* event) const {
  const QPoint global = event->globalPosition().toPoint();
  return parentWidget() ? parentWidget()->mapFromGlobal(global) : mapToParent(event->position().toPoint());
}

void TThermalObject::mouseMoveEvent(QMouseEvent* event) {
  if (!FThermalChild || !FThermalChild->MayEdit()) return;
  const QPoint point = mapToParent(event->position().toPoint());
  // Moves and resizes follow the held button only; without it their release went elsewhere.
  const bool held = event->buttons() & Qt::LeftButton;
  FThermalChild->Guarded([&] {
    if (ObjectDrawingToolChosen(FThermalChild))
      FThermalChild->PaintBoxMouseMove(point);
    else if (held && FThermalChild->ResizedObject())
      // The resized object, or a pictogram's part that handed its press to its pictogram.
      FThermalChild->ObjectResizeMove(point, event->modifiers() & Qt::ControlModifier);
    else if (held && FThermalChild->ObjectDragRunning())
      FThermalChild->ObjectMouseMove(point, event->modifiers() & Qt::ControlModifier);
    else if (FThermalChild->FastFrames())
      FastFrameHover(event->position().toPoint());
  });
}

void TThermalObject::mouseReleaseEvent(QMouseEvent* event) {
  if (!FThermalChild || !FThermalChild->MayEdit()) return;
  FThermalChild->Guarded([&] {
    if (ObjectDrawingToolChosen(FThermalChild))
      FThermalChild->PaintBoxMouseUp(event->button(), mapToParent(event->position().toPoint()));
    else if (FThermalChild->ResizedObject())
      FThermalChild->ObjectResizeUp();
    else
      FThermalChild->ObjectMouseUp();
  });
}

void TThermalObject::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second right press opens the menu again.
  if (event->button() == Qt::RightButton) return mousePressEvent(event);
  if (!FThermalChild || !FThermalChild->MayEdit() || FThermalChild->Selected().size() > 1) return;
  TThermalObject* pictogram = FThermalChild->PictogramOf(this);
  FThermalChild->RunObjectSetup(pictogram ? pictogram : this);
}
