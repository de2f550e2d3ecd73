#include "dialogs/counter_frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/language.h"
#include "base/text_numbers.h"
#include "dialogs/reset_counter_form.h"
#include "dialogs/setup_dialog.h"

QString CounterExample(const QString& text, const QString& filling) {
  const qsizetype lineEnd = text.indexOf(QLatin1Char('\r'));
  // A memo's lines end with a line feed alone here; the first line is meant either way.
  const qsizetype feed = text.indexOf(QLatin1Char('\n'));
  qsizetype end = lineEnd < 0 ? feed : (feed < 0 ? lineEnd : std::min(lineEnd, feed));
  const QString first = end < 0 ? text : text.left(end);
  return ReplaceLeadingZeros(first, filling.isEmpty() ? QLatin1Char(' ') : filling.at(0));
}

TCounterFrame::TCounterFrame(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("CounterFrame"));
  auto* layout = new QGridLayout(this);
  const auto check = [this](const char* name) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  CounterChBox = check("CounterChBox");
  layout->addWidget(CounterChBox, 0, 0, 1, 2);
  FStepLbl = new QLabel(this);
  StepEdit = new QLineEdit(QStringLiteral("1"), this);
  StepEdit->setObjectName(QStringLiteral("StepEdit"));
  layout->addWidget(FStepLbl, 1, 0);
  layout->addWidget(StepEdit, 1, 1);
  FLeadingZeroLbl = new QLabel(this);
  LeadingZeroEdit = new QLineEdit(QStringLiteral("0"), this);
  LeadingZeroEdit->setObjectName(QStringLiteral("LeadingZeroEdit"));
  LeadingZeroEdit->setMaxLength(1);
  layout->addWidget(FLeadingZeroLbl, 2, 0);
  layout->addWidget(LeadingZeroEdit, 2, 1);

  SaveValueChBox = check("SaveValueChBox");
  SaveValueGroupBox = new QWidget(this);
  SaveValueGroupBox->setObjectName(QStringLiteral("SaveValueGroupBox"));
  auto* saveGroup = new QHBoxLayout(SaveValueGroupBox);
  saveGroup->setContentsMargins(20, 0, 0, 0);
  SaveBeforePrintChBox = new QCheckBox(SaveValueGroupBox);
  SaveBeforePrintChBox->setObjectName(QStringLiteral("SaveBeforePrintChBox"));
  saveGroup->addWidget(SaveBeforePrintChBox);
  layout->addWidget(SaveValueChBox, 3, 0, 1, 2);
  layout->addWidget(SaveValueGroupBox, 4, 0, 1, 2);
  HexCounter = check("HexCounter");
  ASCIICounter = check("ASCIICounter");
  PrintReversedChBox = check("PrintReversedChBox");
  layout->addWidget(HexCounter, 5, 0, 1, 2);
  layout->addWidget(ASCIICounter, 6, 0, 1, 2);
  layout->addWidget(PrintReversedChBox, 7, 0, 1, 2);

  GlobalCounterChBox = check("GlobalCounterChBox");
  GlobalCounterGroupBox = new QWidget(this);
  GlobalCounterGroupBox->setObjectName(QStringLiteral("GlobalCounterGroupBox"));
  auto* globalGroup = new QHBoxLayout(GlobalCounterGroupBox);
  globalGroup->setContentsMargins(20, 0, 0, 0);
  GlobalCounterLbl = new QLabel(GlobalCounterGroupBox);
  GlobalCounterEdit = new QLineEdit(QStringLiteral("1"), GlobalCounterGroupBox);
  GlobalCounterEdit->setObjectName(QStringLiteral("GlobalCounterEdit"));
  globalGroup->addWidget(GlobalCounterLbl);
  globalGroup->addWidget(GlobalCounterEdit, 1);
  layout->addWidget(GlobalCounterChBox, 8, 0, 1, 2);
  layout->addWidget(GlobalCounterGroupBox, 9, 0, 1, 2);

  ResetBtn = new QPushButton(this);
  ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
  ResetBtn->setAutoDefault(false);
  layout->addWidget(ResetBtn, 10, 0, 1, 2);
  ExampleLbl = new QLabel(this);
  Example = new QLabel(this);
  Example->setObjectName(QStringLiteral("Example"));
  Example->setTextFormat(Qt::PlainText);
  layout->addWidget(ExampleLbl, 11, 0);
  layout->addWidget(Example, 11, 1);

  connect(CounterChBox, &QCheckBox::toggled, this, [this] {
    UpdateCounterFields();
    FillExample();
  });
  connect(SaveValueChBox, &QCheckBox::toggled, this, &TCounterFrame::UpdateCounterFields);
  connect(GlobalCounterChBox, &QCheckBox::toggled, this, [this] {
    UpdateCounterFields();
    FillExample();
  });
  connect(LeadingZeroEdit, &QLineEdit::textChanged, this, &TCounterFrame::FillExample);
  connect(ResetBtn, &QPushButton::clicked, this, &TCounterFrame::ResetBtnClick);
  ExecResetForm = [](TResetCounterForm& form) { return form.exec() == QDialog::Accepted; };
  LocalizeFromRes();
  UpdateCounterFields();
}

void TCounterFrame::LocalizeFromRes() {
  CounterChBox->setText(GetLangText("strCounter"));
  FStepLbl->setText(TSetupDialog::EditCaption("strStep"));
  FLeadingZeroLbl->setText(TSetupDialog::EditCaption("strLeadingZero"));
  SaveValueChBox->setText(GetLangText("strSaveValue"));
  SaveBeforePrintChBox->setText(GetLangText("strSaveBeforePrint") + VlxOnlyMark);
  HexCounter->setText(GetLangText("strHexadecimal"));
  ASCIICounter->setText(QStringLiteral("ASCII") + VlxOnlyMark);
  PrintReversedChBox->setText(GetLangText("strPrintReversed") + VlxOnlyMark);
  GlobalCounterChBox->setText(GetLangText("strGlobalCounter"));
  GlobalCounterLbl->setText(TSetupDialog::EditCaption("strName"));
  ResetBtn->setText(GetLangText("strReset") + VlxOnlyMark);
  ExampleLbl->setText(TSetupDialog::EditCaption("strExample"));
}

void TCounterFrame::UpdateCounterFields() {
  const bool on = CounterChBox->isChecked();
  for (QWidget* control :
       {static_cast<QWidget*>(FStepLbl), static_cast<QWidget*>(StepEdit), static_cast<QWidget*>(FLeadingZeroLbl),
        static_cast<QWidget*>(LeadingZeroEdit), static_cast<QWidget*>(SaveValueChBox),
        static_cast<QWidget*>(HexCounter), static_cast<QWidget*>(ASCIICounter),
        static_cast<QWidget*>(PrintReversedChBox), static_cast<QWidget*>(GlobalCounterChBox),
        static_cast<QWidget*>(ResetBtn), static_cast<QWidget*>(ExampleLbl), static_cast<QWidget*>(Example)})
    control->setEnabled(on);
  SaveValueGroupBox->setEnabled(on && SaveValueChBox->isChecked());
  GlobalCounterGroupBox->setEnabled(on && GlobalCounterChBox->isChecked());
}

void TCounterFrame::FillExample() {
  Example->clear();
  if (!CounterChBox->isChecked()) return;
  Example->setText(CounterExample(TextEdit ? TextEdit() : QString(), LeadingZeroEdit->text()));
}

void TCounterFrame::ResetBtnClick() {
  TResetCounterForm form(window());
  form.ERule = Reset;
  form.Now = Now;
  if (!ExecResetForm(form)) return;
  Reset = form.ERule;
}

void TCounterFrame::ShowLeadingZero(bool shown) {
  FLeadingZeroLbl->setVisible(shown);
  LeadingZeroEdit->setVisible(shown);
}
