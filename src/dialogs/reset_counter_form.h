#pragma once
// The reset rule of a counter: whether it is on, what its condition compares (time or value),
// the condition's value and the value the counter is set to. A fresh form serves each use, so
// nothing of one object's rule reaches the next.

#include <QDateTime>
#include <functional>

#include "dialogs/counter_reset_rule.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TResetCounterForm : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TResetCounterForm(QWidget* parent = nullptr);

  // Exchange field: the rule shown, and after OK the rule confirmed.
  TCounterResetRule ERule;
  // The moment a changed condition is stamped with; the local time unless a test sets it.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  QCheckBox* ResetActiveChBox = nullptr;
  QComboBox* WhenCBox = nullptr;
  QComboBox* HowCBox = nullptr;
  QLineEdit* ConditionValueEdit = nullptr;
  QLineEdit* ValueEdit = nullptr;

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void WriteFields() override;

 private:
  QLabel* FWhenLbl = nullptr;
  QLabel* FValueLbl = nullptr;
};
