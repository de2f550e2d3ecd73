#pragma once
// The selection frame of frame mode: a red rectangle laid over a selected design object
// with eight blue handles on its corners and edge midpoints. Being on top, the frame takes
// the mouse for its object: dragging it moves the whole selection, dragging a handle
// resizes the one selected object, a double click opens the object's property dialog.
// Where another object lies over the frame's object, as the drawing shows it, a press
// selects and drags that object instead.
// With several objects selected each frame shows four red corner squares and no handles.
//
// Frame and handles are children of the surface, like the object; the object owns its
// frame and the frame its handles. Moves and resizes run in the label window, which both
// editing engines share.

#include <QPointer>
#include <QWidget>
#include <array>

#include "base/shared_types.h"

class TMDIChild;
class TSelectionBorder;
class TThermalObject;

class TSelectionHandle : public QWidget {
  Q_OBJECT

 public:
  TSelectionHandle(TSelectionBorder* border, THandleKind kind);

  THandleKind Kind() const { return FKind; }
  TSelectionBorder* Border() const { return FBorder; }
  // While the button pressed on it is down the handle keeps the mouse: told to hide then,
  // it stays on screen painting nothing and hides at the release (a hidden widget loses
  // the rest of its press to whatever lies under the pointer).
  void HideLater();
  void ShowAgain();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TSelectionBorder* FBorder;
  THandleKind FKind;
  bool FDragging = false;
  bool FHideAtRelease = false;
};

class TSelectionBorder : public QWidget {
  Q_OBJECT

 public:
  explicit TSelectionBorder(TThermalObject* object);
  ~TSelectionBorder() override;

  TThermalObject* ThObject() const { return FThObject; }
  TMDIChild* Window() const;
  bool MultiSelect() const { return FMultiSelect; }
  bool HiddenHandles() const { return FHiddenHandles; }
  TSelectionHandle* Handle(THandleKind kind) const { return FHandles[kind]; }

  // Visible over the object; the handles only while it is the one selected object. Like
  // the handles, a frame that holds a press hides only at its release.
  void ShowBorder(bool multiSelect);
  void HideBorder();
  void SetMultiSelect(bool value);
  void SetHiddenHandles(bool value);
  // The frame on the object's bounds, the handles around it.
  void UpdateDimensions();
  void MyBringToFront();

  // The handle size: 5 pixels at 96 dots per inch of the screen, in proportion above.
  static int HandleSize(const QWidget* onScreen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void RefreshHandles();
  // The object the drawing shows on top at a point of the surface, when it is another one
  // than the frame's, lying over it.
  TThermalObject* ObjectOverFrameAt(const QPoint& surfacePoint) const;

  TThermalObject* FThObject;
  std::array<QPointer<TSelectionHandle>, 8> FHandles;
  bool FMultiSelect = false;
  bool FHiddenHandles = false;
  bool FDragging = false;
  bool FHideAtRelease = false;
};
