// The rectangle and line dialogs driven as a user drives them: typed into, Return or OK,
// Escape, the spin arrows; the exchange fields checked afterwards.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "dialogs/color_combo_box.h"
#include "dialogs/setup_lengths.h"
#include "dialogs/shape_setup_dialogs.h"
#include "dialogs/spin_button.h"
#include "support/dialog_test_env.h"
#include "support/widget_input.h"

namespace {

// A rectangle of 10 x 20 mm at (1, 2) with a 0.5 mm border on an 80 x 50 mm label, shown.
struct TShownRectangle {
  // Members are initialised in the order they are declared, so this has to stay above Dialog. The
  // comma expression is there only to run the call and still yield a value for the bool.
  bool Modules = (EnsureDesignerModules(), true);  // the texts before the dialog's captions
  TRectangleSetupDlg Dialog;
  explicit TShownRectangle(bool colorSupport = false) {
    // Width and height of the label in tenths of a millimetre, then whether it prints colours. All
    // fields have to be set before show(), which is when the edits are filled from them.
    Dialog.LabelFacts = {800, 500, colorSupport};
    Dialog.ELeftMM = 10;
    Dialog.ETopMM = 20;
    Dialog.EWidthMM = 100;
    Dialog.EHeightMM = 200;
    Dialog.ELineSizeMM = 5;
    Dialog.EColor = 0x0000FF;  // red
    Dialog.show();
  }
  void TypeAndReturn(QLineEdit* edit, const QString& text) {
    Type(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
};

// Covers the way from typed text to stored tenths of a millimetre. Exact halves go to the even
// neighbour: "0.25" is 2.5 tenths and gives 2, "0.75" is 7.5 tenths and gives 8, "0,05" is half a
// tenth and gives 0. A space inside the number is ignored, so "1 2,3" reads as 12.3.
TEST(ShapeSetupDialog, LengthsAreReadWithEitherSeparatorRoundedToEvenTenthsAndKeptAtTheirMinimums) {
  const struct {
    const char* Edit;
    const char* Typed;
    // A pointer to member lets each row name the field that its edit must fill. The width and line
    // size rows with "0" end at the minimum of 1, while a top of 0 is allowed.
    int TShapeSetupDlg::*Field;
    int Expected;
  } cases[] = {
      {"WidthEdit", "12,34", &TShapeSetupDlg::EWidthMM, 123},    {"WidthEdit", "12.34", &TShapeSetupDlg::EWidthMM, 123},
      {"WidthEdit", "1 2,3", &TShapeSetupDlg::EWidthMM, 123},    {"HeightEdit", "0.25", &TShapeSetupDlg::EHeightMM, 2},
      {"HeightEdit", "0.75", &TShapeSetupDlg::EHeightMM, 8},     {"WidthEdit", "0", &TShapeSetupDlg::EWidthMM, 1},
      {"TopEdit", "0,05", &TShapeSetupDlg::ETopMM, 0},           {"LineSizeEdit", "0", &TShapeSetupDlg::ELineSizeMM, 1},
      {"LineSizeEdit", "2,5", &TShapeSetupDlg::ELineSizeMM, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
    TScriptedBoxes boxes;
    TShownRectangle shown;
    shown.TypeAndReturn(shown.Dialog.findChild<QLineEdit*>(c.Edit), c.Typed);  // Return presses OK
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.Dialog.*c.Field, c.Expected);
    EXPECT_TRUE(boxes.Asked.isEmpty());
  }
}

TEST(ShapeSetupDialog, ANonNumberOrALengthBeyondTheEditKeepsTheDialogOpenWithTheRangeInThatEdit) {
  const struct {
    const char* Edit;
    const char* Typed;
    const char* Range;
  } cases[] = {{"WidthEdit", "abc", "0.1 - 999.9"},
               {"LeftEdit", "1,2,3", "0.0 - 999.9"},
               {"HeightEdit", "", "0.1 - 999.9"},
               {"LineSizeEdit", "x", "0.1 - 999.9"},
               {"TopEdit", "1000", "0.0 - 999.9"},
               // A length below zero is said to be out of range, not taken as the minimum.
               {"WidthEdit", "-5", "0.1 - 999.9"},
               {"LeftEdit", "-5", "0.0 - 999.9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Typed);
    TScriptedBoxes boxes;
    TShownRectangle shown;
    QLineEdit* edit = shown.Dialog.findChild<QLineEdit*>(c.Edit);
    // Too wide as well: the size question waits until every edit reads.
    Type(shown.Dialog.WidthEdit, "90");
    // Comes after the width is typed, so in the rows about WidthEdit it replaces the 90 and the
    // bad text is what OK finds.
    Type(edit, c.Typed);
    Click(shown.Dialog.OKBtn);
    EXPECT_TRUE(shown.Dialog.isVisible());
    // Rejected is also the result a dialog has before it is closed, so it is the visibility above
    // that shows the dialog is still open.
    EXPECT_EQ(shown.Dialog.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.Asked.size(), 1);
    // The message is the translated text with its placeholder emptied, followed by the range of
    // the edit at fault. Position edits start at 0.0, sizes and the line size at 0.1.
    EXPECT_EQ(boxes.Asked[0].Text, GetLangText("strValueOutsideOfRange").replace("%s", "") + ": " + c.Range + '.');
    EXPECT_EQ(shown.Dialog.focusWidget(), edit);
    // One bad edit holds back the others too: these fields keep the values the dialog was opened
    // with.
    EXPECT_EQ(shown.Dialog.ELeftMM, 10);
    EXPECT_EQ(shown.Dialog.ETopMM, 20);
    EXPECT_EQ(shown.Dialog.ELineSizeMM, 5);
  }
}

TEST(ShapeSetupDialog, AnObjectLargerThanTheLabelAsksWidthThenHeightAndCancelKeepsTheFocusThere) {
  EnsureDesignerModules();
  const QString width = GetLangText("strObjectWidthGreaterThanLabel");
  const QString height = GetLangText("strObjectHeightGreaterThanLabel");
  // Each row scripts the answers and follows them through. With 90 x 60 mm typed on an 80 x 50 mm
  // label, OK to both questions cuts 900 to 800 and 600 to 500 and closes the dialog. OK then
  // Cancel leaves the width cut at 800 and the height at 600. Cancel at the first question skips
  // the second and leaves 900 and 600.
  const struct {
    std::deque<TModalResult> Answers;
    QStringList Questions;
    bool Closed;
    const char* Focus;
    int Width, HeightMM;
  } cases[] = {
      {{mrOk, mrOk}, {width, height}, true, nullptr, 800, 500},
      {{mrOk, mrCancel}, {width, height}, false, "HeightEdit", 800, 600},
      {{mrCancel}, {width}, false, "WidthEdit", 900, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Questions.join(" / ").toStdString() + (c.Closed ? " closed" : " open"));
    TScriptedBoxes boxes;
    boxes.Answers = c.Answers;
    TShownRectangle shown;  // 80 x 50 mm label
    Type(shown.Dialog.WidthEdit, "90");
    Type(shown.Dialog.HeightEdit, "60");
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(boxes.Texts(), c.Questions);
    for (const TMessageBoxRequest& request : boxes.Asked) {
      EXPECT_EQ(request.Buttons, mbOKCancel);
      EXPECT_EQ(request.Caption, GetLangText("strWarning"));
    }
    EXPECT_EQ(shown.Dialog.result() == QDialog::Accepted, c.Closed);
    if (c.Focus) {
      EXPECT_EQ(shown.Dialog.focusWidget(), shown.Dialog.findChild<QLineEdit*>(c.Focus));
    }
    // The exchange fields are compared even where the dialog stayed open, so a caller has to look
    // at the result before it uses them.
    EXPECT_EQ(shown.Dialog.EWidthMM, c.Width);
    EXPECT_EQ(shown.Dialog.EHeightMM, c.HeightMM);
  }
}

TEST(ShapeSetupDialog, EscapeAfterGarbageWritesNothing) {
  TScriptedBoxes boxes;
  TShownRectangle shown;
  Type(shown.Dialog.LeftEdit, "abc");
  Type(shown.Dialog.WidthEdit, "3");
  QTest::keyClick(shown.Dialog.WidthEdit, Qt::Key_Escape);
  EXPECT_FALSE(shown.Dialog.isVisible());
  EXPECT_EQ(shown.Dialog.result(), QDialog::Rejected);
  EXPECT_EQ(shown.Dialog.ELeftMM, 10);
  EXPECT_EQ(shown.Dialog.EWidthMM, 100);
  EXPECT_TRUE(boxes.Asked.isEmpty());
}

TEST(ShapeSetupDialog, LengthsShowAndSpinWithTheLocalesSeparator) {
  const struct {
    QLocale::Language Language;
    const char* Shown;
    const char* Spun;
  } locales[] = {{QLocale::English, "12.3", "1.3"}, {QLocale::Polish, "12,3", "1,3"}};
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale.Shown);
    // Declared before the dialog, so the locale is in force while the edits are filled and is
    // given back only after the dialog is gone.
    const TScopedLocale scoped(locale.Language);
    TShownRectangle shown;
    // The edits take their text from the fields when the dialog is shown, so a width changed
    // afterwards needs a hide and a show to appear.
    shown.Dialog.hide();
    shown.Dialog.EWidthMM = 123;
    shown.Dialog.show();
    EXPECT_EQ(shown.Dialog.WidthEdit->text(), locale.Shown);
    QLineEdit* size = shown.Dialog.LineSizeEdit;
    EXPECT_EQ(shown.Dialog.LineSizeBtn->height(), size->sizeHint().height());
    // An arrow moves the value by 0.1 and stays between 0.1 and 999.9. Text that is no number
    // gives the minimum, and a huge number such as 9e99 is brought down to the maximum, not one
    // step below it. The text is read with either separator but written with that of the locale.
    const struct {
      const char* From;
      QToolButton* Arrow;
      QString To;
    } steps[] = {{"1,2", shown.Dialog.LineSizeBtn->UpBtn, locale.Spun},
                 {"0.1", shown.Dialog.LineSizeBtn->DownBtn, LengthText(1)},
                 {"999.9", shown.Dialog.LineSizeBtn->UpBtn, LengthText(9999)},
                 {"abc", shown.Dialog.LineSizeBtn->UpBtn, LengthText(1)},
                 {"9e99", shown.Dialog.LineSizeBtn->DownBtn, LengthText(9999)}};
    for (const auto& step : steps) {
      size->setText(step.From);
      Click(step.Arrow);
      EXPECT_EQ(size->text(), step.To) << step.From;
      // Clicking an arrow leaves the focus on OK and does not draw it into the edit.
      EXPECT_EQ(shown.Dialog.focusWidget(), shown.Dialog.OKBtn);
    }
  }
}

TEST(ShapeSetupDialog, TheColourShowsOnlyWhereTheLabelPrintsColoursAndPassesThroughOtherwise) {
  for (const bool colorSupport : {false, true}) {
    SCOPED_TRACE(colorSupport);
    TScriptedBoxes boxes;
    TShownRectangle shown(colorSupport);
    EXPECT_EQ(shown.Dialog.ColorComboBox->isVisible(), colorSupport);
    EXPECT_EQ(shown.Dialog.ColorLbl->isVisible(), colorSupport);
    EXPECT_EQ(shown.Dialog.ColorComboBox->Color(), 0x0000FF);
    // Changes the box even while it is hidden. On a label without colours OK must ignore it and
    // hand back the colour the dialog was given.
    shown.Dialog.ColorComboBox->SetColor(0xFF0000);  // blue
    Click(shown.Dialog.OKBtn);
    ASSERT_EQ(shown.Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.Dialog.EColor, colorSupport ? 0xFF0000 : 0x0000FF);
  }
}

TEST(ShapeSetupDialog, ALineHasNoBorderAndItsCaptionsComeFromTheTexts) {
  EnsureDesignerModules();
  TLineSetupDlg line;
  EXPECT_EQ(line.LineSizeEdit, nullptr);
  EXPECT_EQ(line.windowTitle(), GetLangText("strLine"));
  EXPECT_EQ(line.GroupBox1->title(), ' ' + GetLangText("strTopLeft") + ' ');
  EXPECT_EQ(line.CancelBtn->text(), GetLangText("strCancel"));
  EXPECT_EQ(line.OKBtn->text(), "OK");
  // With no edit for the line size, the dialog must carry the value through OK: 7 goes in and 7
  // comes out, while the typed height of 0.3 mm becomes 3.
  line.ELineSizeMM = 7;
  line.show();
  Type(line.HeightEdit, "0.3");
  Click(line.OKBtn);
  EXPECT_EQ(line.result(), QDialog::Accepted);
  EXPECT_EQ(line.EHeightMM, 3);
  EXPECT_EQ(line.ELineSizeMM, 7);
  TRectangleSetupDlg rectangle;
  EXPECT_EQ(rectangle.windowTitle(), GetLangText("strRectangle"));
}

// A dialog with a memo: Return is the memo's, Ctrl+Return presses OK.
class TMemoDialog : public TSetupDialog {
 public:
  // Created by its member initialiser, so it exists before the constructor's body puts it into the
  // layout; the dialog is its parent and deletes it.
  QPlainTextEdit* Memo = new QPlainTextEdit(this);
  TMemoDialog() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(NewButtons());
    // Called last, once the memo and the buttons are in place.
    FinishCreate();
  }

 protected:
  void ShowFields() override { Memo->setFocus(); }
};

TEST(SetupDialog, ReturnInAMemoBreaksTheLineAndCtrlReturnPressesOK) {
  EnsureDesignerModules();
  TMemoDialog dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));  // shortcuts reach the active window only
  QTest::keyClicks(dialog.Memo, "a");
  QTest::keyClick(dialog.Memo, Qt::Key_Return);
  QTest::keyClicks(dialog.Memo, "b");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Memo->toPlainText(), "a\nb");
  // The shortcut has to accept the dialog without also reaching the memo as a line break, so the
  // text is compared once more afterwards.
  QTest::keyClick(dialog.Memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Memo->toPlainText(), "a\nb");
}

}  // namespace
