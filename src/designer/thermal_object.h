#pragma once
// The design-time object: the face of one label object on a label window's surface. It is
// a child widget of the surface, paired with exactly one object model of the window's
// label; the model holds every datum and draws the object, the design-time object holds
// only screen state (its pixel bounds and whether it is selected).
//
// Its pixel bounds follow from the model's tenths of a millimetre at the window's zoom:
// left and top MMtoPixels(LeftMM), MMtoPixels(TopMM); width and height MMtoPixels of the
// rotated bounding box while RotateAngle is above 0, else of WidthMM and HeightMM.
//
// The kinds (thermal_object_kinds.h, barcode_object.h, bitmap_picture_object.h) paint
// through their model's own rendering; a rendering that fails or gives nothing shows the
// "Incorrect value" picture, never an error. The object never owns its model: the label's
// list does.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "model/th_object_model_intf.h"

class TMDIChild;
class TSelectionBorder;

class TThermalObject : public QWidget {
  Q_OBJECT

 public:
  // An object for an existing model, placed from the model's bounds.
  TThermalObject(IThObjectModel* model, TMDIChild* window, QWidget* parent);
  ~TThermalObject() override;

  IThObjectModel* ObiektModel() const { return FObiektModel; }
  TMDIChild* ThermalChild() const { return FThermalChild; }

  // Bounds in pixels of the surface at the window's zoom.
  int LeftPixs() const;
  int TopPixs() const;
  int WidthPixs() const;
  int HeightPixs() const;
  QRect PixelBounds() const { return QRect(LeftPixs(), TopPixs(), WidthPixs(), HeightPixs()); }

  // The model's data under the model's names; the object keeps none of it.
#define VL_DESIGN_OBJECT_PROPERTY(T, Name)                  \
  T Get##Name() const { return FObiektModel->Get##Name(); } \
  void Set##Name(TParam<T> value) { FObiektModel->Set##Name(value); }
  VL_MODEL_PLAIN_PROPERTIES(VL_DESIGN_OBJECT_PROPERTY)
#undef VL_DESIGN_OBJECT_PROPERTY
  QString GetText() const { return FObiektModel->GetText(); }
  void SetText(const QString& value) { FObiektModel->SetText(value); }
  QString GetTextWithoutChecksum() const { return FObiektModel->GetTextWithoutChecksum(); }
  // Geometry in tenths of a millimetre; a write places the object again.
  int GetLeftMM() const { return FObiektModel->GetLeftMM(); }
  int GetTopMM() const { return FObiektModel->GetTopMM(); }
  int GetWidthMM() const { return FObiektModel->GetWidthMM(); }
  int GetHeightMM() const { return FObiektModel->GetHeightMM(); }
  void SetLeftMM(int value) { FObiektModel->SetLeftMM(value), RefreshAfterSetBoundsMM(); }
  void SetTopMM(int value) { FObiektModel->SetTopMM(value), RefreshAfterSetBoundsMM(); }
  void SetWidthMM(int value) { FObiektModel->SetWidthMM(value), RefreshAfterSetBoundsMM(); }
  void SetHeightMM(int value) { FObiektModel->SetHeightMM(value), RefreshAfterSetBoundsMM(); }
  // The distance to the label's right and bottom edges.
  int GetRightMM() const;
  int GetBottomMM() const;

  QString ObjectName() const;
  // Also sets the hint to the name alone.
  void SetObjectName(const QString& name);
  // The hint "Name: <name>" in the current language.
  void SetHint();

  // The model's bounds in tenths of a millimetre, then the object is placed again.
  virtual void SetBoundsMM(int left, int top, int width, int height);
  // Places the object from its model's bounds and paints it unless the window's refresh
  // is locked.
  void RefreshAfterSetBoundsMM();
  // Places the object from the model at the window's current zoom.
  void DoZoom(double zoom);
  // Takes the committed rectangle (surface pixels) into the model: only the position when
  // the size is unchanged or the object is freely rotated. Nothing while the window's
  // refresh is locked.
  virtual void Refresh(const QRect& committed);
  // Refresh with the object's own bounds.
  void Refresh() { Refresh(geometry()); }
  // The model's value again, then a repaint unless the window's refresh is locked.
  virtual void UpdateValue();
  virtual void UpdateDatabaseValue();
  // Shown when its side is the window's side, hidden (and sent back) otherwise.
  void UpdateSide();
  // The kind's property dialog; true when the user confirmed it (false without a dialog).
  virtual bool Setup(bool dimmed);

  bool IsSelected() const { return FSelected; }
  // The selection look; the window's selection list decides what is selected. In frame
  // mode the object's selection frame shows it, in fast-frame mode the object paints it.
  void SetSelectedLook(bool selected, bool multiSelect);
  // The frame of frame mode; null until the object is first selected in that mode.
  TSelectionBorder* Frame() const;
  // Pictures that are parts of a pictogram are never selected on their own.
  virtual bool IsPictogramPart() const { return false; }
  // The identifier of the pictogram a part belongs to; -1 for any other object.
  virtual int PictogramParentID() const { return -1; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QPoint SurfacePoint(const QMouseEvent* event) const;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Fast-frame mode (fast_frame_editing.cpp): the painted selection, and a press that
  // selects, then moves the selection or resizes through a painted handle.
  void PaintBorder(QPainter& painter);
  // A press on the object; one a pictogram's part passed on is not passed on again.
  void TakePress(QMouseEvent* event, bool mayPassOn);
  void FastFramePress(QMouseEvent* event);
  // The right button: the object is selected (alone, unless it already is) and the window's
  // object pop-up menu opens at the pointer.
  void RightButtonPress(QMouseEvent* event);
  void FastFrameHover(const QPoint& point);
  // Paints the object over its whole pixel rectangle.
  virtual void PaintObject(QPainter& painter) = 0;
  // The "Incorrect value" picture over the object's rectangle.
  void PaintIncorrectValue(QPainter& painter);
  // The window's zoom, or 1 without a window.
  double Zoom() const;
  bool RefreshLocked() const;

 private:
  IThObjectModel* FObiektModel;
  TMDIChild* FThermalChild;
  bool FSelected = false;
  bool FMultiSelect = false;
  QPointer<TSelectionBorder> FFrame;
};
