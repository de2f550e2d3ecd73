#pragma once
// The counter settings panel the text, TrueType and barcode dialogs embed: counting on or
// off, step, the character that replaces leading zeros, keeping the value, hexadecimal and
// full-ASCII counting, printing reversed, a global counter under a name, the reset rule, and
// an example of the value as printed. The panel only edits; its owner copies its state.

#include <QDateTime>
#include <QGroupBox>
#include <functional>

#include "dialogs/counter_reset_rule.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TResetCounterForm;

// Items marked with this note work only in the compressed XML label format.
inline constexpr const char* VlxOnlyMark = " *";

class TCounterFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit TCounterFrame(QWidget* parent = nullptr);

  // The owner's value, read for the example; set by the owner.
  std::function<QString()> TextEdit;
  // The reset rule, edited through the reset button.
  TCounterResetRule Reset;
  // The moment a changed reset condition is stamped with (tests set it).
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  // Runs the reset dialog modally; the default shows it. Tests answer instead.
  std::function<bool(TResetCounterForm&)> ExecResetForm;

  QCheckBox* CounterChBox = nullptr;
  QLineEdit* StepEdit = nullptr;
  QLineEdit* LeadingZeroEdit = nullptr;
  QCheckBox* SaveValueChBox = nullptr;
  QWidget* SaveValueGroupBox = nullptr;
  QCheckBox* SaveBeforePrintChBox = nullptr;
  QCheckBox* HexCounter = nullptr;
  QCheckBox* ASCIICounter = nullptr;
  QCheckBox* PrintReversedChBox = nullptr;
  QCheckBox* GlobalCounterChBox = nullptr;
  QWidget* GlobalCounterGroupBox = nullptr;
  QLabel* GlobalCounterLbl = nullptr;
  QLineEdit* GlobalCounterEdit = nullptr;
  QPushButton* ResetBtn = nullptr;
  QLabel* ExampleLbl = nullptr;
  QLabel* Example = nullptr;

  void LocalizeFromRes();
  // The enabling: every control only while counting is on; the name of a global counter and
  // saving before print only while their own boxes are ticked as well.
  void UpdateCounterFields();
  // The owner's first line with its leading zeros replaced by the filling character; empty
  // while counting is off.
  void FillExample();
  // Edits the reset rule in a fresh reset dialog; Cancel changes nothing.
  void ResetBtnClick();
  // The leading-zero edit with its caption, for printers that fill a counter's zeros.
  void ShowLeadingZero(bool shown);

 private:
  QLabel* FStepLbl = nullptr;
  QLabel* FLeadingZeroLbl = nullptr;
};

// The example of a counter's value: the text's first line with its leading zeros, all but the
// last character, replaced by the first character of the filling text (a blank when empty).
QString CounterExample(const QString& text, const QString& filling);
