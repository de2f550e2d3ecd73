// The button window's rules as plain values: the stored action and shortcut as choices and
// back, which controls are live, and the corrections made before saving.

#include <gtest/gtest.h>

#include "production/panels/button_form_rules.h"
#include "production/panels/panel_model.h"

namespace {

TEST(ButtonFormRules, StoredActionsAndShortcutsSurviveTheChoices) {
  const struct {
    int Type, Action, Item;
  } actions[] = {{0, 0, aiPrint},   {1, 0, aiOpenPanel},        {2, 0, aiBack},  {2, 1, aiClose},
                 {2, 2, aiExecute}, {2, 3, aiInitialFiltering}, {7, 0, aiPrint}, {2, 9, aiPrint}};
  for (const auto& a : actions) {
    EXPECT_EQ(ActionItemOfButton(a.Type, a.Action), a.Item) << a.Type << "/" << a.Action;
    if (a.Type > 2 || a.Action > 3) continue;
    int type = -1, action = -1;
    ButtonOfActionItem(a.Item, type, action);
    EXPECT_EQ(type, a.Type);
    EXPECT_EQ(action, a.Action);
  }
  EXPECT_EQ(ShortcutItemOfValue(0), 0);
  EXPECT_EQ(ShortcutItemOfValue('0'), 1);
  EXPECT_EQ(ShortcutItemOfValue(57), 10);
  EXPECT_EQ(ShortcutItemOfValue('A'), -1);
  EXPECT_EQ(ShortcutValueOfItem(10), 57);
  EXPECT_EQ(ShortcutValueOfItem(0), 0);
}

TEST(ButtonFormRules, WhatIsLive) {
  TButtonRuleInput print;
  print.DatabaseActive = true;
  TButtonControlStates s = ButtonControlStates(print);
  EXPECT_TRUE(s.PrintPagesEnabled && s.DatabaseLive && s.FileGroupEnabled && s.LoadColumns && s.FilterEnabled);
  EXPECT_FALSE(s.ConnectionGroupVisible || s.QueryButtonEnabled || s.SubPanelGroupVisible || s.ProgramGroupVisible);

  TButtonRuleInput query = print;  // the query button needs the box and the connection group
  query.DatabaseKind = 1;
  query.IsQuery = true;
  EXPECT_TRUE(ButtonControlStates(query).QueryButtonEnabled);
  query.DatabaseActive = false;
  s = ButtonControlStates(query);
  EXPECT_FALSE(s.QueryButtonEnabled || s.ConnectionGroupEnabled || s.KindAndUpdateEnabled);
  EXPECT_TRUE(s.ConnectionGroupVisible);

  TButtonRuleInput label = print;  // the label's own database: no record choice of ours
  label.DatabaseKind = 2;
  s = ButtonControlStates(label);
  EXPECT_TRUE(s.KindAndUpdateEnabled);
  EXPECT_FALSE(s.RecordChoiceEnabled || s.FilterEnabled || s.LoadColumns || s.FileGroupVisible);

  TButtonRuleInput browse = print;
  browse.MethodItem = 2;
  EXPECT_FALSE(ButtonControlStates(browse).FilterEnabled);

  TButtonRuleInput hidden = print;  // an invisible button edits nothing of its look or data
  hidden.Visible = false;
  hidden.PictureEnabled = true;
  hidden.LabelNameFromDatabase = true;
  s = ButtonControlStates(hidden);
  EXPECT_FALSE(s.AppearanceEnabled || s.DatabaseLive || s.PictureChoiceEnabled || s.LabelNameColumnEnabled ||
               s.PrintQuestionsEnabled);

  TButtonRuleInput panel;
  panel.ActionItem = aiOpenPanel;
  panel.DatabaseActive = true;
  s = ButtonControlStates(panel);
  EXPECT_TRUE(s.SubPanelGroupVisible);
  EXPECT_FALSE(s.PrintPagesEnabled || s.DatabaseLive);

  TButtonRuleInput run;
  run.ActionItem = aiClose;
  run.RunProgramAfterPrint = true;  // only a print button runs a program after printing
  EXPECT_FALSE(ButtonControlStates(run).ProgramGroupVisible);
  run.ActionItem = aiExecute;
  EXPECT_TRUE(ButtonControlStates(run).ProgramGroupVisible);

  TButtonRuleInput questions;  // the printing questions: confirmed, or the database on
  questions.ConfirmPrinting = false;
  EXPECT_FALSE(ButtonControlStates(questions).PrintQuestionsEnabled);
  questions.DatabaseActive = true;
  EXPECT_TRUE(ButtonControlStates(questions).PrintQuestionsEnabled);
  EXPECT_FALSE(ButtonControlStates(questions).ConfirmOptionsEnabled);
}

TEST(ButtonFormRules, CorrectionsBeforeSaving) {
  TPanelButton button;
  button.LabelNameFromDatabase = true;  // no column: off, and then nothing keeps the database
  button.DatabaseActive = true;
  button.PictureEnabled = true;
  PrepareButtonForSave(button, false);
  EXPECT_FALSE(button.LabelNameFromDatabase || button.DatabaseActive || button.PictureEnabled);

  TPanelButton filtered;
  filtered.DatabaseActive = true;
  filtered.Columns[0].Name = QStringLiteral("Code");
  filtered.PictureEnabled = true;
  PrepareButtonForSave(filtered, true);
  EXPECT_TRUE(filtered.DatabaseActive && filtered.PictureEnabled);

  EXPECT_EQ(CharactersOutsideAnsi(QStringLiteral("Data Source=ab")), "");
  EXPECT_EQ(WholeNumberOfText(QStringLiteral(" 12 ")), 12);
  EXPECT_FALSE(WholeNumberOfText(QStringLiteral("")));
  EXPECT_FALSE(WholeNumberOfText(QStringLiteral("-1")));
  EXPECT_FALSE(WholeNumberOfText(QStringLiteral("1e3")));
}

}  // namespace
