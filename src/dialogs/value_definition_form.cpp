#include "dialogs/value_definition_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "document/formula/art_formula.h"
#include "document/formula/formula_stopped.h"
#include "document/print_run/parse_globals.h"
#include "document/thermal_label.h"

namespace {

// The label and copy numbers a preview sees, put back however the preview ends.
class TPreviewNumbers {
 public:
  explicit TPreviewNumbers(TThermalLabel* label) : FLabel(label) {
    if (FLabel) UpdateGlobalParseValue(*FLabel, 1, 1);
  }
  ~TPreviewNumbers() {
    if (FLabel) UpdateGlobalParseValue(*FLabel, 0, 0);
  }
  TPreviewNumbers(const TPreviewNumbers&) = delete;
  TPreviewNumbers& operator=(const TPreviewNumbers&) = delete;

 private:
  TThermalLabel* FLabel;
};

}  // namespace

TValueDefinitionForm::TValueDefinitionForm(TThermalLabel* label, QWidget* parent)
    : TSetupDialog(parent), FLabel(label), FFormula(std::make_unique<TArtFormula>(label)) {
  setObjectName(QStringLiteral("ValueDefinitionForm"));
  FFormula->InstructionBudget = PreviewInstructionBudget;
  auto* layout = new QGridLayout(this);
  ValueMemo = new QPlainTextEdit(this);
  ValueMemo->setObjectName(QStringLiteral("ValueMemo"));
  ValueMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ResultMemo = new QPlainTextEdit(this);
  ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
  ResultMemo->setReadOnly(true);
  ErrorMemo = new QPlainTextEdit(this);
  ErrorMemo->setObjectName(QStringLiteral("ErrorMemo"));
  ErrorMemo->setReadOnly(true);
  ParserEnabledChBox = new QCheckBox(this);
  ParserEnabledChBox->setObjectName(QStringLiteral("ParserEnabledChBox"));
  ComputeOnTheFlyChBox = new QCheckBox(this);
  ComputeOnTheFlyChBox->setObjectName(QStringLiteral("ComputeOnTheFlyChBox"));
  btnCompute = new QPushButton(this);
  btnCompute->setObjectName(QStringLiteral("btnCompute"));
  btnCompute->setAutoDefault(false);
  layout->addWidget(ValueMemo, 0, 0, 2, 1);
  layout->addWidget(ResultMemo, 0, 1);
  layout->addWidget(ErrorMemo, 1, 1);
  layout->addWidget(ParserEnabledChBox, 2, 0);
  auto* compute = new QHBoxLayout;
  compute->addWidget(ComputeOnTheFlyChBox);
  compute->addWidget(btnCompute);
  layout->addLayout(compute, 2, 1);
  layout->addWidget(NewButtons(), 3, 0, 1, 2);

  connect(ParserEnabledChBox, &QCheckBox::clicked, this, &TValueDefinitionForm::FormulaLayout);
  connect(ComputeOnTheFlyChBox, &QCheckBox::toggled, this, &TValueDefinitionForm::ComputeOnTheFlyRule);
  connect(btnCompute, &QPushButton::clicked, this, &TValueDefinitionForm::Compute);
  connect(ValueMemo, &QPlainTextEdit::textChanged, this, [this] {
    if (ComputeOnTheFlyChBox->isChecked() && !ComputeOnTheFlyChBox->isHidden()) Compute();
  });
  FinishCreate();
}

TValueDefinitionForm::~TValueDefinitionForm() = default;

void TValueDefinitionForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strValueDefinition"));
  ParserEnabledChBox->setText(GetLangText("strParser"));
  ComputeOnTheFlyChBox->setText(GetLangText("strComputeOnFly"));
  btnCompute->setText(GetLangText("strCompute"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TValueDefinitionForm::FormulaLayout() {
  const bool formula = ParserEnabledChBox->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(ComputeOnTheFlyChBox), static_cast<QWidget*>(btnCompute),
                           static_cast<QWidget*>(ErrorMemo), static_cast<QWidget*>(ResultMemo)})
    control->setVisible(formula);
  ResultMemo->clear();
  adjustSize();
  ComputeOnTheFlyRule();
}

void TValueDefinitionForm::ComputeOnTheFlyRule() {
  const bool onTheFly = ComputeOnTheFlyChBox->isChecked() && !ComputeOnTheFlyChBox->isHidden();
  btnCompute->setEnabled(!onTheFly);
  if (onTheFly) Compute();
}

void TValueDefinitionForm::Compute() {
  if (!ParserEnabledChBox->isChecked()) return;
  const QString text = ValueMemo->toPlainText();
  ErrorMemo->clear();
  const TPreviewNumbers numbers(FLabel);
  try {
    ResultMemo->setPlainText(FFormula->ComputeStr(text));
  } catch (const FormulaStopped&) {
    ResultMemo->clear();
    ErrorMemo->setPlainText(GetLangText("strError") + QStringLiteral(": ") + GetLangText("strFormulaDidNotFinish"));
  } catch (const EMyException& error) {
    ResultMemo->clear();
    const int line = FFormula->ErrLine();
    QString report = GetLangText("strError") + QStringLiteral(": ") + error.Message() + QStringLiteral("  \n") +
                     GetLangText("strLine") + QStringLiteral(": ") + QString::number(line);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (line >= 1 && line <= lines.size()) report += QStringLiteral("\n>> ") + lines.at(line - 1);
    ErrorMemo->setPlainText(report);
  }
}

bool EditValueDefinition(QString& value, bool& isFormula, TThermalLabel* label, TMyIniFile& ini, QWidget* parent) {
  TValueDefinitionForm form(label, parent);
  form.ValueMemo->setPlainText(value);
  form.ParserEnabledChBox->setChecked(isFormula);
  form.ComputeOnTheFlyChBox->setChecked(ini.ReadBool("Settings", "ComputeOnFly", false));
  form.FormulaLayout();
  form.ValueMemo->setFocus(Qt::OtherFocusReason);
  if (form.exec() != QDialog::Accepted) return false;
  value = form.ValueMemo->toPlainText();
  isFormula = form.ParserEnabledChBox->isChecked();
  ini.WriteBool("Settings", "ComputeOnFly", form.ComputeOnTheFlyChBox->isChecked());
  return true;
}
