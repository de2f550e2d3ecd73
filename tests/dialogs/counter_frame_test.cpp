// The counter panel, its reset rule and the counter dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/language.h"
#include "dialogs/counter_form.h"
#include "dialogs/counter_frame.h"
#include "dialogs/reset_counter_form.h"
#include "support/dialog_test_env.h"
#include "support/widget_input.h"

namespace {

TEST(CounterFrame, TheExampleReplacesLeadingZerosOfTheFirstLineButNeverTheLastCharacter) {
  const struct {
    const char* Text;
    const char* Filling;
    const char* Shown;
  } cases[] = {
      {"000123", "*", "***123"},   {"000123", "", "   123"}, {"0000", "*", "***0"}, {"0012\r\n0099", "#", "##12"},
      {"0012\n0099", "#", "##12"}, {"120", "*", "120"},      {"", "*", ""}};
  for (const auto& c : cases) EXPECT_EQ(CounterExample(c.Text, c.Filling), c.Shown) << c.Text << " / " << c.Filling;
}

TEST(CounterFrame, ControlsFollowTheCounterBoxAndTheExampleFollowsTheTextAndFilling) {
  EnsureDesignerModules();
  TCounterForm form;
  TCounterFrame& frame = *form.Frame;
  form.show();
  EXPECT_FALSE(frame.StepEdit->isEnabled());
  EXPECT_FALSE(frame.ResetBtn->isEnabled());
  frame.GlobalCounterChBox->setChecked(true);  // while counting is off
  EXPECT_FALSE(frame.GlobalCounterEdit->isEnabled());
  Type(form.TextEdit, "000123");
  EXPECT_EQ(frame.Example->text(), "") << "no example while counting is off";

  Click(frame.CounterChBox);
  EXPECT_TRUE(frame.StepEdit->isEnabled());
  EXPECT_TRUE(frame.GlobalCounterEdit->isEnabled());
  EXPECT_FALSE(frame.SaveBeforePrintChBox->isEnabled());
  Click(frame.SaveValueChBox);
  EXPECT_TRUE(frame.SaveBeforePrintChBox->isEnabled());
  EXPECT_EQ(frame.Example->text(), "000123") << "filling character 0";
  Type(frame.LeadingZeroEdit, "*");
  EXPECT_EQ(frame.Example->text(), "***123");
  Type(form.TextEdit, "0000");
  EXPECT_EQ(frame.Example->text(), "***0");

  Click(frame.CounterChBox);
  EXPECT_EQ(frame.Example->text(), "");
  for (QWidget* control : {static_cast<QWidget*>(frame.StepEdit), static_cast<QWidget*>(frame.LeadingZeroEdit),
                           static_cast<QWidget*>(frame.HexCounter), static_cast<QWidget*>(frame.GlobalCounterEdit),
                           static_cast<QWidget*>(frame.SaveBeforePrintChBox)})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST(CounterForm, AStepThatIsNoWholeNumberKeepsTheDialogOpenInTheStepEdit) {
  TScriptedBoxes boxes;
  EnsureDesignerModules();
  TCounterForm form;
  form.show();
  Click(form.Frame->CounterChBox);
  Type(form.Frame->StepEdit, "1,5");
  Click(form.OKBtn);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(boxes.Asked.size(), 1);
  EXPECT_EQ(form.focusWidget(), form.Frame->StepEdit);
  Type(form.Frame->StepEdit, "-2");
  Click(form.OKBtn);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The reset rule edited through the frame's button; answer acts on the dialog and says
// whether it is confirmed.
TCounterResetRule EditedRule(const TCounterResetRule& stored, const std::function<bool(TResetCounterForm&)>& answer) {
  TCounterFrame frame;
  frame.CounterChBox->setChecked(true);
  frame.Reset = stored;
  frame.Now = [] { return QDateTime(QDate(2024, 5, 17), QTime(8, 9, 10, 11)); };
  frame.show();
  frame.ExecResetForm = [&](TResetCounterForm& form) {
    form.show();
    const bool confirmed = answer(form);
    if (confirmed)
      form.accept();
    else
      form.reject();
    return form.result() == QDialog::Accepted;
  };
  Click(frame.ResetBtn);
  return frame.Reset;
}

TEST(ResetCounterForm, OnlyAChangedConditionIsStampedAndAFreshFormKeepsAnUnknownWhen) {
  EnsureDesignerModules();
  TCounterResetRule stored;
  stored.Active = true;
  stored.When = "value";
  stored.ConditionValue = "100";
  stored.Value = "1";
  stored.LastTime = "2020-01-01 00:00:00.000";
  stored.Flag = rfShouldDoReset;

  // OK without touching the condition: nothing is stamped.
  TCounterResetRule rule = EditedRule(stored, [](TResetCounterForm& form) {
    EXPECT_EQ(form.WhenCBox->currentIndex(), 1);
    Type(form.ValueEdit, "5");
    return true;
  });
  EXPECT_EQ(rule.LastTime, stored.LastTime);
  EXPECT_EQ(rule.Flag, rfShouldDoReset);
  EXPECT_EQ(rule.Value, "5");

  // A changed condition: stamped now and marked as the user's edit.
  rule = EditedRule(stored, [](TResetCounterForm& form) {
    Type(form.ConditionValueEdit, "200");
    form.WhenCBox->setCurrentIndex(0);
    return true;
  });
  EXPECT_EQ(rule.LastTime, "2024-05-17 08:09:10.011");
  EXPECT_EQ(rule.Flag, rfAfterUserEdit);
  EXPECT_EQ(rule.When, "time");
  EXPECT_EQ(rule.ConditionValue, "200");

  // Cancel changes nothing.
  rule = EditedRule(stored, [](TResetCounterForm& form) {
    Type(form.ConditionValueEdit, "300");
    return false;
  });
  EXPECT_EQ(rule.ConditionValue, "100");

  // The next object has no "when": nothing is selected and it stays empty, whatever the
  // previous object chose.
  TCounterResetRule empty;
  rule = EditedRule(empty, [](TResetCounterForm& form) {
    EXPECT_EQ(form.WhenCBox->currentIndex(), -1);
    return true;
  });
  EXPECT_EQ(rule.When, "");
  TCounterResetRule odd = stored;
  odd.When = "weekday";
  EXPECT_EQ(EditedRule(odd, [](TResetCounterForm&) { return true; }).When, "weekday");
}

}  // namespace
