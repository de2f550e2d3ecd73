/*
 * Lets the user edit a counter's reset rule and builds the confirmed rule from the widgets.
 * ShowFields copies ERule into them; WriteFields passes the old ERule, the entries and the moment
 * from Now to ConfirmedResetRule and stores its result in ERule again. The kind of condition
 * travels as a list index, so its visible text can follow the language while the stored word stays
 * the same.
 */
#include "dialogs/reset_counter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/language.h"

namespace {

// The stored words, in the order of WhenCBox's items. Both orders must stay equal, or a rule would
// be shown and saved under the other word.
const QString WhenWords[] = {QStringLiteral("time"), QStringLiteral("value")};

}  // namespace

TResetCounterForm::TResetCounterForm(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("ResetCounterForm"));
  auto* layout = new QFormLayout(this);
  ResetActiveChBox = new QCheckBox(this);
  ResetActiveChBox->setObjectName(QStringLiteral("ResetActiveChBox"));
  layout->addRow(ResetActiveChBox);
  WhenCBox = new QComboBox(this);
  WhenCBox->setObjectName(QStringLiteral("WhenCBox"));
  // Two empty items hold the places, because setItemText in LocalizeFromRes can only change items
  // that exist.
  WhenCBox->addItems({QString(), QString()});
  HowCBox = new QComboBox(this);
  HowCBox->setObjectName(QStringLiteral("HowCBox"));
  HowCBox->addItem(QStringLiteral("="));
  ConditionValueEdit = new QLineEdit(this);
  ConditionValueEdit->setObjectName(QStringLiteral("ConditionValueEdit"));
  auto* condition = new QHBoxLayout;
  condition->addWidget(WhenCBox);
  condition->addWidget(HowCBox);
  condition->addWidget(ConditionValueEdit, 1);
  FWhenLbl = new QLabel(this);
  layout->addRow(FWhenLbl, condition);
  ValueEdit = new QLineEdit(this);
  ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
  FValueLbl = new QLabel(this);
  layout->addRow(FValueLbl, ValueEdit);
  layout->addRow(NewButtons());
  FinishCreate();
}

void TResetCounterForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strResetCounter"));
  ResetActiveChBox->setText(GetLangText("strResetActive"));
  FWhenLbl->setText(GetLangText("strResetWhen"));
  WhenCBox->setItemText(0, GetLangText("strTime"));
  WhenCBox->setItemText(1, GetLangText("strValue"));
  FValueLbl->setText(EditCaption("strValueToSet"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TResetCounterForm::ShowFields() {
  ResetActiveChBox->setChecked(ERule.Active);
  // An unknown word selects nothing and is kept as stored.
  WhenCBox->setCurrentIndex(ERule.When == WhenWords[0] ? 0 : ERule.When == WhenWords[1] ? 1 : -1);
  // findText gives -1 for an operator missing from the list; then nothing is selected.
  const int how = HowCBox->findText(ERule.How);
  HowCBox->setCurrentIndex(how);
  ConditionValueEdit->setText(ERule.ConditionValue);
  ValueEdit->setText(ERule.Value);
}

void TResetCounterForm::WriteFields() {
  const int when = WhenCBox->currentIndex();
  // Without a selection the index is -1, so an empty word is passed instead of indexing WhenWords.
  ERule = ConfirmedResetRule(ERule, ResetActiveChBox->isChecked(), when >= 0 ? WhenWords[when] : QString(),
                             HowCBox->currentText(), ConditionValueEdit->text(), ValueEdit->text(), Now());
}
