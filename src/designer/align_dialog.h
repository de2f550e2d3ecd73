#pragma once
// The align dialog: how to line up the selected objects across and down (no change, the
// left/top sides, the centres of the widest/tallest, the right/bottom sides, centred in the
// label, equal spacing). The caller aligns after OK (AlignSelected).

#include "app/ui/localized_form.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TAlignForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TAlignForm(QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  // The chosen items, 0 to 5; both start on 0 (no change).
  int Horizontal() const;
  int Vertical() const;
  void SetHorizontal(int index);
  void SetVertical(int index);

 private:
  QGroupBox* FHorizontalRGrp;
  QGroupBox* FVerticalRGrp;
  QButtonGroup* FHorizontal;
  QButtonGroup* FVertical;
};
