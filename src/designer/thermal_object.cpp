#include "designer/thermal_object.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/language.h"
#include "app/my_application.h"
#include "base/delphi_rtl.h"
#include "designer/designer_dialogs.h"
#include "designer/incorrect_value_picture.h"
#include "designer/mdi_child.h"
#include "designer/surface_scale.h"
#include "model/th_object_model_intf.h"

TThermalObject::TThermalObject(IThObjectModel* model, TMDIChild* window, QWidget* parent)
    : QWidget(parent), FObiektModel(model), FThermalChild(window) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetHint();
  RefreshAfterSetBoundsMM();
}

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
  if (FSelected == selected && FMultiSelect == multiSelect) return;
  FSelected = selected;
  FMultiSelect = multiSelect;
  update();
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
  if (FSelected) {
    // The selection look until the selection frame with its handles is shown over objects.
    painter.setPen(QPen(FMultiSelect ? Qt::darkGray : Qt::blue, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TThermalObject::PaintIncorrectValue(QPainter& painter) {
  DrawIncorrectValuePicture(painter, rect(), QSize(FObiektModel->GetWidthDots(), FObiektModel->GetHeightDots()));
}

void TThermalObject::mousePressEvent(QMouseEvent* event) {
  if (!FThermalChild || !FThermalChild->MayEdit()) return;
  const bool keep = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  if (keep && FThermalChild->Selected().contains(this))
    FThermalChild->RemoveFromSelected(this);
  else if (!FThermalChild->Selected().contains(this) || keep)
    FThermalChild->AddToSelected(this, !keep);
  if (!keep && event->button() == Qt::LeftButton) FThermalChild->ObjectMouseDown(this, SurfacePoint(event));
  FThermalChild->SelectionChanged();
}

// The pointer in surface pixels, from its screen position: the object moves under it.
QPoint TThermalObject::SurfacePoint(const QMouseEvent* event) const {
  const QPoint global = event->globalPosition().toPoint();
  return parentWidget() ? parentWidget()->mapFromGlobal(global) : mapToParent(event->position().toPoint());
}

void TThermalObject::mouseMoveEvent(QMouseEvent* event) {
  if (FThermalChild)
    FThermalChild->Guarded([&] {
      FThermalChild->ObjectMouseMove(mapToParent(event->position().toPoint()),
                                     event->modifiers() & Qt::ControlModifier);
    });
}

void TThermalObject::mouseReleaseEvent(QMouseEvent*) {
  if (FThermalChild) FThermalChild->Guarded([&] { FThermalChild->ObjectMouseUp(); });
}

void TThermalObject::mouseDoubleClickEvent(QMouseEvent*) {
  if (!FThermalChild || !FThermalChild->MayEdit() || FThermalChild->Selected().size() > 1) return;
  FThermalChild->RunObjectSetup(this);
}
