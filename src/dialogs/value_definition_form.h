#pragma once
// The value definition of a text: the value, whether it is a formula, and a preview of the
// formula's result or error. A preview runs on the user-interface thread, so it gets a small
// instruction budget of its own: a formula that does not end stops quickly and says so.

#include <memory>

#include "dialogs/setup_dialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TArtFormula;
class TMyIniFile;
class TThermalLabel;

class TValueDefinitionForm : public TSetupDialog {
  Q_OBJECT

 public:
  // Instructions one preview may run; a label's formulas need far fewer.
  static constexpr long long PreviewInstructionBudget = 200'000;

  // The formulas see label's values (label may be none).
  TValueDefinitionForm(TThermalLabel* label, QWidget* parent = nullptr);
  ~TValueDefinitionForm() override;

  QPlainTextEdit* ValueMemo = nullptr;
  QCheckBox* ParserEnabledChBox = nullptr;
  QCheckBox* ComputeOnTheFlyChBox = nullptr;
  QPushButton* btnCompute = nullptr;
  QPlainTextEdit* ResultMemo = nullptr;
  QPlainTextEdit* ErrorMemo = nullptr;

  void LocalizeFromRes() override;
  // Shows or hides the preview by the formula box, then applies computing on the fly.
  void FormulaLayout();
  // The preview of the value memo (only while it is a formula); the label and copy numbers
  // read 1 during it and 0 afterwards, also after an error.
  void Compute();

 protected:
  void ShowFields() override {}

 private:
  void ComputeOnTheFlyRule();

  TThermalLabel* FLabel;
  std::unique_ptr<TArtFormula> FFormula;
};

// Edits value and isFormula; true (both written, [Settings] ComputeOnFly remembered) on OK.
bool EditValueDefinition(QString& value, bool& isFormula, TThermalLabel* label, TMyIniFile& ini,
                         QWidget* parent = nullptr);
