#pragma once
// The rotate dialog: turn the whole label by 90, 180 or 270 degrees to the left or to the
// right. Each show starts on 90 degrees to the left. The caller turns the label after OK
// (RotateLabel with Angle()).

#include "app/ui/localized_form.h"

class QComboBox;
class QLabel;
class QRadioButton;

class TRotateForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TRotateForm(QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  QComboBox* AngleCBox() const { return FAngle; }
  QRadioButton* LeftRBtn() const { return FLeft; }
  QRadioButton* RightRBtn() const { return FRight; }
  // The turn the answer asks for: the chosen angle, with 90 and 270 exchanged for the
  // right direction.
  int Angle() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* FAngleLbl;
  QComboBox* FAngle;
  QRadioButton* FLeft;
  QRadioButton* FRight;
};
