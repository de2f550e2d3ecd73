// The value definition's preview and the calculation dialog.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "dialogs/multiplier_form.h"
#include "dialogs/value_definition_form.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

TEST(ValueDefinition, AnErrorNamesItsLineAndAnEndlessFormulaOnTheFlyStopsWithItsMessage) {
  EnsureDesignerModules();
  TValueDefinitionForm form(nullptr);
  form.ParserEnabledChBox->setChecked(true);
  form.FormulaLayout();
  form.show();
  form.ValueMemo->setPlainText("1+1\n(2+");
  Click(form.btnCompute);
  const QString error = form.ErrorMemo->toPlainText();
  EXPECT_TRUE(error.startsWith(GetLangText("strError") + ": ")) << error.toStdString();
  EXPECT_TRUE(error.contains(GetLangText("strLine") + ": 2\n>> (2+")) << error.toStdString();
  EXPECT_EQ(form.ResultMemo->toPlainText(), "");

  // On the fly: the button is off and the result follows every keystroke.
  Click(form.ComputeOnTheFlyChBox);
  EXPECT_FALSE(form.btnCompute->isEnabled());
  form.ValueMemo->clear();
  QTest::keyClicks(form.ValueMemo, "6*7");
  EXPECT_EQ(form.ResultMemo->toPlainText(), "42");
  EXPECT_EQ(form.ErrorMemo->toPlainText(), "");
  form.ValueMemo->setPlainText("WHILE 1 DO 0 WEND");
  EXPECT_EQ(form.ErrorMemo->toPlainText(), GetLangText("strError") + ": " + GetLangText("strFormulaDidNotFinish"));

  // Formula off: no preview, and nothing computes.
  Click(form.ParserEnabledChBox);
  EXPECT_FALSE(form.ResultMemo->isVisible());
  EXPECT_TRUE(form.btnCompute->isHidden());
}

TEST(ValueDefinition, OKWritesTheValueAndTheOnTheFlyChoiceAndCancelWritesNeither) {
  EnsureDesignerModules();
  TMyIniFile ini(TestEnv::FreshFolder("value_definition") + "/settings.ini");
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    QString value = "old";
    bool isFormula = false;
    QTimer::singleShot(0, [confirm] {
      auto* form = qobject_cast<TValueDefinitionForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_FALSE(form->ResultMemo->isVisible());
      Click(form->ParserEnabledChBox);
      Click(form->ComputeOnTheFlyChBox);
      form->ValueMemo->setPlainText("2+2");
      EXPECT_EQ(form->ResultMemo->toPlainText(), "4");
      Click(confirm ? form->OKBtn : form->CancelBtn);
    });
    EXPECT_EQ(EditValueDefinition(value, isFormula, nullptr, ini), confirm);
    EXPECT_EQ(value, confirm ? "2+2" : "old");
    EXPECT_EQ(isFormula, confirm);
    EXPECT_EQ(ini.ValueExists("Settings", "ComputeOnFly"), confirm);
  }
  EXPECT_TRUE(ini.ReadBool("Settings", "ComputeOnFly", false));
}

TEST(MultiplierForm, KindsLoadAndStoreAndBadNumbersKeepItOpen) {
  TScriptedBoxes boxes;
  TMultiplierForm form;
  form.EKindOfOperation = 2;
  form.EMultiplier = "1,5";
  form.EDigits = 2;
  form.show();
  EXPECT_TRUE(form.SubtractionRBtn->isChecked());
  EXPECT_FALSE(form.ActiveBox->isChecked());
  EXPECT_FALSE(form.FieldBtn->isEnabled()) << "no open table";
  EXPECT_EQ(form.MultiplierLbl->text(), GetLangText("strSubtractValue") + ':');

  Type(form.DigitsEdit, "10");
  Click(form.OKBtn);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(boxes.Asked.size(), 1);
  EXPECT_TRUE(boxes.Asked[0].Text.endsWith(": 0 - 9.")) << boxes.Asked[0].Text.toStdString();
  EXPECT_EQ(form.focusWidget(), form.DigitsEdit);
  EXPECT_EQ(form.EKindOfOperation, 2);

  Type(form.DigitsEdit, "3");
  Type(form.MultiplierEdit, "x");
  Click(form.OKBtn);
  EXPECT_EQ(boxes.Asked.size(), 2);
  EXPECT_EQ(form.focusWidget(), form.MultiplierEdit);

  Type(form.MultiplierEdit, "2.5");
  Click(form.ActiveBox);
  Click(form.OKBtn);
  ASSERT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.EKindOfOperation, 3);
  EXPECT_EQ(form.EMultiplier, "2.5");
  EXPECT_EQ(form.EDigits, 3);
}

}  // namespace
