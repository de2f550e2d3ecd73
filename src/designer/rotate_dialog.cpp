/*
 * Reduces an angle list and a left or right choice to one number, the turn counted to the left.
 * The constructor builds the controls, each show resets them, and Angle() works the result out
 * from the controls when it is asked, so nothing else stores the answer.
 */
#include "designer/rotate_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"

TRotateForm::TRotateForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("RotateForm"));
  setProperty("Tag", 1);  // laid out by its layout
  FAngleLbl = new QLabel(this);
  FAngle = new QComboBox(this);
  FAngle->setObjectName(QStringLiteral("AngleCBox"));
  // Angle() reads the chosen text back with toInt, so each entry must stay a bare number without a
  // degree sign.
  FAngle->addItems({QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
  // Both radio buttons have the form as parent, which makes them exclude each other without a
  // button group.
  FLeft = new QRadioButton(QStringLiteral("↺"), this);
  FLeft->setObjectName(QStringLiteral("LeftRBtn"));
  FRight = new QRadioButton(QStringLiteral("↻"), this);
  FRight->setObjectName(QStringLiteral("RightRBtn"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* grid = new QGridLayout;
  grid->addWidget(FAngleLbl, 0, 0);
  grid->addWidget(FAngle, 0, 1);
  grid->addWidget(FLeft, 1, 0);
  grid->addWidget(FRight, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  FLeft->setChecked(true);
  FinishCreate();
}

void TRotateForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strRotate"));
  FAngleLbl->setText(GetLangText("strAngle") + QLatin1Char(':'));
  // No field keeps this button; it is found by the object name the constructor gave it, so the two
  // names must agree.
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn"))) cancel->setText(GetLangText("strCancel"));
}

void TRotateForm::showEvent(QShowEvent* event) {
  FLeft->setChecked(true);
  FAngle->setCurrentIndex(0);
  TLocalizedForm::showEvent(event);
}

int TRotateForm::Angle() const {
  const int angle = FAngle->currentText().toInt();
  // A right turn by 90 becomes 360 - 90 = 270 to the left, and one by 270 becomes 90. A half turn
  // is the same in both directions.
  if (FRight->isChecked() && angle != 180) return 360 - angle;
  return angle;
}
