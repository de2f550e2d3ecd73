#include "dialogs/counter_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/edit_checks.h"
#include <QCheckBox>
#include "dialogs/counter_frame.h"

TCounterForm::TCounterForm(QWidget* parent) : TSetupDialog(parent) {
  setObjectName(QStringLiteral("CounterForm"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QFormLayout;
  FTextLbl = new QLabel(this);
  TextEdit = new QLineEdit(QStringLiteral("1"), this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  text->addRow(FTextLbl, TextEdit);
  layout->addLayout(text);
  Frame = new TCounterFrame(this);
  Frame->TextEdit = [this] { return TextEdit->text(); };
  layout->addWidget(Frame);
  FNoteLbl = new QLabel(this);
  layout->addWidget(FNoteLbl);
  layout->addWidget(NewButtons());
  connect(TextEdit, &QLineEdit::textChanged, Frame, &TCounterFrame::FillExample);
  FinishCreate();
}

void TCounterForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strCounter"));
  FTextLbl->setText(EditCaption("strText"));
  FNoteLbl->setText(QStringLiteral("* - ") + GetLangText("strVLXOnly"));
  CancelBtn->setText(GetLangText("strCancel"));
  Frame->LocalizeFromRes();
}

void TCounterForm::ShowFields() {
  Frame->UpdateCounterFields();
  Frame->FillExample();
  TextEdit->setFocus(Qt::OtherFocusReason);
}

void TCounterForm::CheckFields() {
  if (Frame->CounterChBox->isChecked()) CheckIntText(Frame->StepEdit->text(), QString(), Frame->StepEdit);
}
