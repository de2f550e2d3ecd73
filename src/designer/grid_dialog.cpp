/*
 * Lets the user edit a copy of the main window's grid and hands back a new one. The constructor
 * copies the grid into the controls, in millimetres; OK goes through the overridden accept, which
 * closes only when Validate passes, and Result then reads the controls. GridStepFromMillimetres
 * turns both size texts into pixel steps. RegisterGridDialog ties this to the main window, whose
 * grid changes only after OK.
 */
#include "designer/grid_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/language.h"
#include "app/ui/edit_checks.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"

// Text that does not parse counts as 0 and so ends as the smallest step. "3.4" gives 24, "2.5"
// gives 16 (halves go to the even 2), "-3" gives -24 and is raised to 8.
int GridStepFromMillimetres(const QString& text) {
  double mm = 0;
  try {
    mm = StrToFloatAnySep(text.trimmed());
  } catch (...) {
    mm = 0;
  }
  // Infinity and NaN become 0, so 1 mm in the end; a finite 2000 is capped at 1500, a step of
  // 12000.
  if (!std::isfinite(mm) || mm > 1500) mm = std::isfinite(mm) && mm > 0 ? 1500 : 0;
  const int step = 8 * static_cast<int>(Delphi::Round(mm));
  return step < 8 ? 8 : step;
}

TGridSetupForm::TGridSetupForm(const TDesignGrid& grid, QWidget* parent) : TLocalizedForm(parent), FGrid(grid) {
  setObjectName(QStringLiteral("GridSetupForm"));
  auto* layout = new QVBoxLayout(this);
  VisibleCheckBox = new QCheckBox(this);
  VisibleCheckBox->setObjectName(QStringLiteral("VisibleCheckBox"));
  SnapCheckBox = new QCheckBox(this);
  SnapCheckBox->setObjectName(QStringLiteral("SnapCheckBox"));
  layout->addWidget(VisibleCheckBox);
  layout->addWidget(SnapCheckBox);
  FSizeGroup = new QGroupBox(this);
  auto* sizes = new QFormLayout(FSizeGroup);
  SizeXEdit = new QLineEdit(FSizeGroup);
  SizeXEdit->setObjectName(QStringLiteral("SizeXEdit"));
  SizeYEdit = new QLineEdit(FSizeGroup);
  SizeYEdit->setObjectName(QStringLiteral("SizeYEdit"));
  sizes->addRow(new QLabel(QStringLiteral("X [mm]:"), FSizeGroup), SizeXEdit);
  sizes->addRow(new QLabel(QStringLiteral("Y [mm]:"), FSizeGroup), SizeYEdit);
  layout->addWidget(FSizeGroup);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // LocalizeFromRes finds the two buttons again by these names; under other names they would keep
  // Qt's captions.
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  // accept is virtual, so this connection reaches the override below and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  VisibleCheckBox->setChecked(grid.Visible);
  SnapCheckBox->setChecked(grid.SnapToGrid);
  // Only whole millimetres are shown, so a step that is no multiple of 8 changes on OK: 21 shows
  // as 3 and comes back as 24.
  SizeXEdit->setText(QString::asprintf("%.0f", grid.SizeX / 8.0));
  SizeYEdit->setText(QString::asprintf("%.0f", grid.SizeY / 8.0));
  FinishCreate();
}

// Uses the check boxes and the group without a test, so they must exist before this runs.
void TGridSetupForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strGrid"));
  VisibleCheckBox->setText(GetLangText("strGridVisible"));
  SnapCheckBox->setText(GetLangText("strSnapToGrid"));
  FSizeGroup->setTitle(GetLangText("strGridSize"));
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn"))) ok->setText(GetLangText("strOK"));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn"))) cancel->setText(GetLangText("strCancel"));
}

bool TGridSetupForm::Validate() {
  // Hidden grid: its sizes do not matter yet, and anything unusable becomes 1 mm.
  if (!VisibleCheckBox->isChecked()) return true;
  try {
    // X is checked first, and its error hides one in Y. A size such as 0.3 passes and still
    // becomes 1 mm in Result.
    CheckFloatEdit(SizeXEdit->text(), QString(), SizeXEdit, 0.1, 1500.0);
    CheckFloatEdit(SizeYEdit->text(), QString(), SizeYEdit, 0.1, 1500.0);
  } catch (const EMyException& error) {
    ShowMessageBox(windowTitle(), QString::fromUtf8(error.what()), TMsgIcon::Error);
    return false;
  }
  return true;
}

// Starts from the grid given at construction, so whatever the dialog has no control for is kept.
TDesignGrid TGridSetupForm::Result() const {
  TDesignGrid grid = FGrid;
  grid.Visible = VisibleCheckBox->isChecked();
  grid.SnapToGrid = SnapCheckBox->isChecked();
  grid.SizeX = GridStepFromMillimetres(SizeXEdit->text());
  grid.SizeY = GridStepFromMillimetres(SizeYEdit->text());
  return grid;
}

void TGridSetupForm::accept() {
  if (Validate()) TLocalizedForm::accept();
}

void RegisterGridDialog(TDesignerDialogs& dialogs, TMainForm& mainForm) {
  // The main window is captured by reference and must outlive the registration.
  dialogs.Register(TDesignerDialog::Grid, [&mainForm](const TDesignerDialogContext& context) {
    TGridSetupForm form(mainForm.Grid, context.Owner ? context.Owner : &mainForm);
    if (form.exec() != QDialog::Accepted) return false;
    mainForm.Grid = form.Result();
    for (TMDIChild* window : mainForm.LabelWindows())
      if (QWidget* surface = window->PaintBoxPanel()) surface->update();
    return true;
  });
}
