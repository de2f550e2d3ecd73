#pragma once
// The design grid dialog: whether the grid shows and whether objects snap to it, and the
// distance of its points in whole millimetres. Sizes are checked only while the grid is to
// be shown; a size that rounds to no millimetre becomes 1 mm, so no step is ever 0.

#include "app/ui/localized_form.h"
#include "designer/design_grid.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TDesignerDialogs;
class TMainForm;

class TGridSetupForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // Shows the grid's state; the grid is changed only by Apply.
  TGridSetupForm(const TDesignGrid& grid, QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  // The checks of OK: false (with the message shown and the bad edit focused) keeps the
  // dialog open.
  bool Validate();
  // The grid as the dialog now says.
  TDesignGrid Result() const;

  QCheckBox* VisibleCheckBox = nullptr;
  QCheckBox* SnapCheckBox = nullptr;
  QLineEdit* SizeXEdit = nullptr;
  QLineEdit* SizeYEdit = nullptr;

  void accept() override;

 private:
  QGroupBox* FSizeGroup = nullptr;
  TDesignGrid FGrid;
};

// A step in pixels at zoom 1 from a size in millimetres: 8 times the rounded number
// (halves to even), 1 mm when that is below 1 mm or not a number.
int GridStepFromMillimetres(const QString& text);

// Registers the dialog as the designer's grid dialog: on OK the main window's grid takes
// the answer and every label window is painted again.
void RegisterGridDialog(TDesignerDialogs& dialogs, TMainForm& mainForm);
