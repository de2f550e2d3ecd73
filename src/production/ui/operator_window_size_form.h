#pragma once
// The window-position dialog of the panel designer: the user moves and sizes the dialog
// itself where the operator window shall stand; its place on its monitor becomes the
// panel's [Panel] PosX, PosY, Width and Height fractions (arithmetic in
// panels/window_fractions.h).

#include "production/panels/window_fractions.h"

class QWidget;

// Opens the dialog modally on the fractions and the panel's lines and columns (its grid is
// drawn in the dialog). Returns true and the new fractions on OK; false with the fractions
// untouched on Cancel.
bool ShowOperatorSizeForm(QWidget* parent, TWindowFractions& fractions, int lines, int columns);

// ---- The dialog itself, for the function above and for tests that drive it ----

#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;
class QScreen;

class TfrmOperSize : public TLocalizedForm {
  Q_OBJECT

 public:
  TfrmOperSize(QWidget* parent, const TWindowFractions& fractions, int lines, int columns);

  void LocalizeFromRes() override;
  TWindowFractions Fractions() const { return FFractions; }
  // Gives the dialog the place and size of its monitor's work area.
  void FullScreen();

  QLabel* XValue = nullptr;
  QLabel* YValue = nullptr;
  QLabel* WidthValue = nullptr;
  QLabel* HeightValue = nullptr;
  QPushButton* FullScreenBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScreen* Monitor() const;
  void PlaceInner();
  void PlaceWindow(const QRect& rect);
  void UpdateFractions();

  TWindowFractions FFractions;
  int FLines;
  int FColumns;
  bool FDontUpdate = true;  // no fractions are taken from the window before it is placed
  QWidget* FInner = nullptr;
  QList<QLabel*> FCaptions;
};
