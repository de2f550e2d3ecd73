#include "dialogs/multiplier_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "app/language.h"
#include "app/ui/edit_checks.h"

TMultiplierForm::TMultiplierForm(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("MultiplierForm"));
  auto* layout = new QVBoxLayout(this);
  ActiveBox = new QCheckBox(this);
  ActiveBox->setObjectName(QStringLiteral("ActiveBox"));
  layout->addWidget(ActiveBox);
  FKindGroup = new QGroupBox(this);
  FKindGroup->setObjectName(QStringLiteral("KindOfOperationRGrp"));
  auto* kinds = new QVBoxLayout(FKindGroup);
  MultiplicationRBtn = new QRadioButton(FKindGroup);
  MultiplicationRBtn->setObjectName(QStringLiteral("MultiplicationRBtn"));
  SubtractionRBtn = new QRadioButton(FKindGroup);
  SubtractionRBtn->setObjectName(QStringLiteral("SubtractionRBtn"));
  kinds->addWidget(MultiplicationRBtn);
  kinds->addWidget(SubtractionRBtn);
  layout->addWidget(FKindGroup);
  auto* values = new QFormLayout;
  MultiplierLbl = new QLabel(this);
  MultiplierEdit = new QLineEdit(this);
  MultiplierEdit->setObjectName(QStringLiteral("MultiplierEdit"));
  FieldBtn = new QPushButton(this);
  FieldBtn->setObjectName(QStringLiteral("FieldBtn"));
  FieldBtn->setAutoDefault(false);
  auto* multiplier = new QHBoxLayout;
  multiplier->addWidget(MultiplierEdit, 1);
  multiplier->addWidget(FieldBtn);
  values->addRow(MultiplierLbl, multiplier);
  FDigitsLbl = new QLabel(this);
  DigitsEdit = new QLineEdit(this);
  DigitsEdit->setObjectName(QStringLiteral("DigitsEdit"));
  values->addRow(FDigitsLbl, DigitsEdit);
  layout->addLayout(values);
  layout->addWidget(NewButtons());
  connect(MultiplicationRBtn, &QRadioButton::toggled, this,
          [this] { MultiplierLbl->setText(EditCaption(MultiplierKey())); });
  connect(FieldBtn, &QPushButton::clicked, this, &TMultiplierForm::FieldBtnClick);
  FinishCreate();
}

QString TMultiplierForm::MultiplierKey() const {
  return SubtractionRBtn->isChecked() ? QStringLiteral("strSubtractValue") : QStringLiteral("strMultiplyBy");
}

void TMultiplierForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strCalculate"));
  ActiveBox->setText(GetLangText("strCalculationActive"));
  FKindGroup->setTitle(GroupCaption("strKindOfOperation"));
  MultiplicationRBtn->setText(GetLangText("strMultiplication"));
  SubtractionRBtn->setText(GetLangText("strSubtracting"));
  MultiplierLbl->setText(EditCaption(MultiplierKey()));
  FDigitsLbl->setText(EditCaption("strDigitsAfterDecimalPoint"));
  FieldBtn->setText(GetLangText("strField"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TMultiplierForm::ShowFields() {
  ActiveBox->setChecked(EKindOfOperation == 1 || EKindOfOperation == 3);
  (EKindOfOperation >= 2 ? SubtractionRBtn : MultiplicationRBtn)->setChecked(true);
  MultiplierLbl->setText(EditCaption(MultiplierKey()));
  MultiplierEdit->setText(EMultiplier);
  DigitsEdit->setText(QString::number(EDigits));
  FField = EMultiplierField;
  FieldBtn->setEnabled(static_cast<bool>(SelectField));
}

void TMultiplierForm::CheckFields() {
  const double infinity = std::numeric_limits<double>::infinity();
  CheckFloatEdit(MultiplierEdit->text(), GetLangText(MultiplierKey()), MultiplierEdit, -infinity, infinity);
  CheckIntEdit(DigitsEdit->text(), GetLangText("strDigitsAfterDecimalPoint"), DigitsEdit, 0, 9);
}

void TMultiplierForm::WriteFields() {
  const bool subtraction = SubtractionRBtn->isChecked();
  EKindOfOperation = (subtraction ? 2 : 0) + (ActiveBox->isChecked() ? 1 : 0);
  EMultiplier = MultiplierEdit->text();
  EDigits = DigitsEdit->text().trimmed().toInt();
  EMultiplierField = FField;
}

void TMultiplierForm::FieldBtnClick() {
  if (!SelectField) return;
  if (const std::optional<TChosenField> chosen = SelectField(FField)) {
    FField = chosen->Field;
    MultiplierEdit->setText(chosen->Value);
  }
}
