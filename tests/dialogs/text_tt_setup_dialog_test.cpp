// The TrueType text dialog: turning and the turned size, rich text switched with its
// questions, a new text sized to its text, the checks on OK, the character set kept by the
// font's offer, and the opener writing what the dialog answered into the label.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/counter_form.h"
#include "dialogs/counter_frame.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/rtf_editor_frame.h"
#include "dialogs/setup_lengths.h"
#include "dialogs/text_tt_setup_dialog.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/text_tt_model_kind.h"
#include "support/dialog_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// A text "ABC" of 20 x 10 mm at (2, 3) mm on an 80 x 50 mm label.
struct TShownTT {
  // Members are initialised in the order they are declared, so the designer modules are set up
  // before the constructor of Dialog runs. Moving this member below Dialog would reverse that. The
  // comma operator just gives the call a value to store.
  bool Modules = (EnsureDesignerModules(), true);
  TTextTTSetupDlg Dialog;
  // Fills the dialog with sizes in tenths of a millimetre, lets prepare override them, and shows
  // it last so that it opens with the test's values.
  explicit TShownTT(const std::function<void(TTextTTSetupDlg&)>& prepare = {}) {
    Dialog.LabelFacts = {800, 500, false};
    Dialog.ELeftMM = 20;
    Dialog.ETopMM = 30;
    Dialog.EWidthMM = 200;
    Dialog.EHeightMM = 100;
    Dialog.EText = QStringLiteral("ABC");
    Dialog.EFont = QFont(QStringLiteral("DejaVu Sans"), 12);
    Dialog.MaxTextLengthEdit->setText("0");
    Dialog.MinTextLengthEdit->setText("0");
    if (prepare) prepare(Dialog);
    Dialog.show();
  }
  QString Width() const { return Dialog.WidthEdit->text(); }
  QString Height() const { return Dialog.HeightEdit->text(); }
};

// The index of a button is the offset of its orientation from fo0, and index 4 is foOther. Width
// and height change places when a turn goes between the group 0, 2, 4 and the group 1, 3; "other"
// thus counts with the upright ones.
TEST(TextTTSetupDialog, TurningSwapsTheSizeOnlyBetweenUprightAndLyingAndShowsTheTurnedBox) {
  const struct {
    int From, To;
    bool Swapped;
  } cases[] = {{0, 1, true}, {1, 3, false}, {1, 4, true}, {0, 2, false}, {4, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To);
    TScriptedBoxes boxes;
    TShownTT shown([&](TTextTTSetupDlg& dialog) { dialog.EOrientation = static_cast<TFontOrientation>(fo0 + c.From); });
    // The shown texts are compared with each other rather than with fixed strings, so the check
    // does not depend on how lengths are formatted.
    const QString width = shown.Width();
    const QString height = shown.Height();
    Click(shown.Dialog.OrientationBtns[c.To]);
    EXPECT_EQ(shown.Width(), c.Swapped ? height : width);
    EXPECT_EQ(shown.Height(), c.Swapped ? width : height);
    // The size of the turned box is shown for the free angle alone; with quarter turns the swapped
    // edits already say it.
    EXPECT_EQ(shown.Dialog.RotatedWidthEdit->isVisible(), c.To == 4);
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.EOrientation, static_cast<TFontOrientation>(fo0 + c.To));
    // The swap must reach the answer as well as the edits: 200 by 100 turned on its side is stored
    // with a width of 100.
    EXPECT_EQ(shown.Dialog.EWidthMM, c.Swapped ? 100 : 200);
  }
  // "Other" at 45 degrees with a 20.0 x 10.0 mm box.
  TScriptedBoxes boxes;
  TShownTT shown;
  Click(shown.Dialog.OrientationBtns[4]);  // upright to other: no swap
  EXPECT_EQ(shown.Width(), LengthText(200));
  Type(shown.Dialog.AngleEdit, "45");
  // At 45 degrees the enclosing box is 20 x 0.7071 + 10 x 0.7071 = 21.2 mm in both directions,
  // hence 212 tenths twice.
  EXPECT_EQ(shown.Dialog.RotatedWidthEdit->text(), LengthText(212));
  EXPECT_EQ(shown.Dialog.RotatedHeightEdit->text(), LengthText(212));
  // The angle accepts a decimal comma and keeps both decimals, unlike lengths, which are held in
  // tenths.
  Type(shown.Dialog.AngleEdit, "12,34");
  Click(shown.Dialog.OKBtn);
  EXPECT_EQ(shown.Dialog.EOrientation, foOther);
  EXPECT_DOUBLE_EQ(shown.Dialog.ERotateAngle, 12.34);
}

TEST(TextTTSetupDialog, RichTextIsSwitchedOnlyAfterTheQuestionAndNoChangesNothing) {
  // On for a counter text asks first; No leaves it plain.
  {
    TScriptedBoxes boxes;
    // The answers are used in order: No for the first click on the box, Yes for the second.
    boxes.Answers = {mrNo, mrYes};
    TShownTT shown([](TTextTTSetupDlg& dialog) { dialog.EIsCounter = true; });
    Click(shown.Dialog.RTFChBox);
    EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strRTFDataLoss")});
    EXPECT_FALSE(shown.Dialog.RTFChBox->isChecked());
    // No editor exists while the text is plain, so a null pointer here shows that the refused
    // switch did not create one.
    EXPECT_EQ(shown.Dialog.RTFEditor, nullptr);
    EXPECT_TRUE(shown.Dialog.TextEdit->isVisible());
    EXPECT_TRUE(shown.Dialog.CounterBtn->isEnabled());
    // Yes switches: the memo's text goes to the editor, the plain-text controls step aside.
    Click(shown.Dialog.RTFChBox);
    ASSERT_NE(shown.Dialog.RTFEditor, nullptr);
    EXPECT_EQ(shown.Dialog.RTFEditor->PlainText(), "ABC");
    EXPECT_FALSE(shown.Dialog.TextEdit->isVisible());
    EXPECT_FALSE(shown.Dialog.CounterBtn->isEnabled());
    EXPECT_FALSE(shown.Dialog.SimpleAskCheckBox->isEnabled());
  }
  // Off with formatted text asks first; No keeps the formatting.
  TScriptedBoxes boxes;
  boxes.Answers = {mrNo};
  const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0\\par}");
  TShownTT shown([&](TTextTTSetupDlg& dialog) {
    dialog.EIsRTF = true;
    dialog.ERTF = rtf;
  });
  ASSERT_NE(shown.Dialog.RTFEditor, nullptr);
  // The reference is what the editor itself writes, not the string passed in, because the two need
  // not be spelled alike. Saving again after No must then give exactly the same text.
  const QString before = shown.Dialog.RTFEditor->SaveRtf();
  EXPECT_NE(before.indexOf("\\b"), -1);
  Click(shown.Dialog.RTFChBox);
  EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strRTFFormatingDiscard")});
  EXPECT_TRUE(shown.Dialog.RTFChBox->isChecked());
  ASSERT_NE(shown.Dialog.RTFEditor, nullptr);
  EXPECT_EQ(shown.Dialog.RTFEditor->SaveRtf(), before);
  Click(shown.Dialog.OKBtn);
  EXPECT_TRUE(shown.Dialog.EIsRTF);
  // For a rich text OK also fills the plain text, without the markup, so both answers describe the
  // same content.
  EXPECT_EQ(shown.Dialog.EText, "plain bold");
  EXPECT_EQ(RtfPlainText(shown.Dialog.ERTF).trimmed(), "plain bold");
}

TEST(TextTTSetupDialog, ANewTextTakesItsWidestLineUpToTheLabelsEdgeAndNeverBelowOneMillimetre) {
  // Runs a whole dialog for a new text and returns the size it answers. The left edge, the text
  // and the turn are what the cases vary; font and label stay the same.
  const auto sized = [](int left, const QString& text, TFontOrientation turn = fo0) {
    TScriptedBoxes boxes;
    TShownTT shown([&](TTextTTSetupDlg& dialog) {
      dialog.NewlyCreated = true;
      // A fixed resolution keeps the measured size from following the screen the test runs on.
      dialog.ScreenPixelsPerInch = 96;
      dialog.ELeftMM = left;
      dialog.EText = text;
      dialog.EOrientation = turn;
    });
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
    return std::pair{shown.Dialog.EWidthMM, shown.Dialog.EHeightMM};
  };
  const auto [oneWidth, oneHeight] = sized(0, "W");
  const auto [wideWidth, twoHeight] = sized(0, "W\nWWWW");
  EXPECT_GT(oneWidth, 10);
  // Four letters against one: more than three times the width is asked for, which leaves room for
  // rounding and margins.
  EXPECT_GT(wideWidth, 3 * oneWidth);  // the widest line decides, not the first
  EXPECT_EQ(twoHeight, 2 * oneHeight);
  // The room left on the label caps the width; at or past the right edge 1 mm is kept.
  const QString longLine(200, u'W');
  // The label is 800 wide and the text starts at 100, so 700 is left for a line that would need
  // far more.
  EXPECT_EQ(sized(100, longLine).first, 700);
  // The room left is 5, then 0, then below zero; in each case the width is held at 10, which is 1
  // mm.
  EXPECT_EQ(sized(795, longLine).first, 10);
  EXPECT_EQ(sized(800, longLine).first, 10);
  EXPECT_EQ(sized(900, "W").first, 10);
  // Upright, the text runs along the height.
  const auto [uprightWidth, uprightHeight] = sized(0, "W\nWWWW", fo90);
  // With fo90 the two measures change places: the widest line becomes the height and the two lines
  // together the width.
  EXPECT_EQ(uprightHeight, wideWidth);
  EXPECT_EQ(uprightWidth, twoHeight);
}

// An existing text's box grows when a larger font or a longer text would no longer fit it,
// and never shrinks; a text resized to its field keeps its box.
TEST(TextTTSetupDialog, AnExistingTextsBoxGrowsWithItsFontAndTextAndNeverShrinks) {
  // Opens the 20 x 10 mm text of the fixture as an existing one, changes text and font size in the
  // open dialog and returns the box after OK.
  const auto answered = [](const QString& text, int points, bool toField) {
    TScriptedBoxes boxes;
    TShownTT shown([&](TTextTTSetupDlg& dialog) {
      dialog.ScreenPixelsPerInch = 96;
      dialog.EResizing = toField ? ttrTextToField : ttrNone;
    });
    shown.Dialog.TextEdit->setPlainText(text);
    shown.Dialog.FontSizeEdit->setText(QString::number(points));
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
    return std::pair{shown.Dialog.EWidthMM, shown.Dialog.EHeightMM};
  };
  EXPECT_EQ(answered("A", 12, false), (std::pair{200, 100}));  // smaller: the box stays
  const auto [wider, taller] = answered("ABCDEFGHIJKLMNOP", 48, false);
  EXPECT_GT(wider, 200);
  // The text starts 20 from the left of a label 800 wide, so 780 is the most it can take.
  EXPECT_LE(wider, 780);  // up to the label's right edge
  EXPECT_GT(taller, 100);
  // Three short lines need more height but no more width, so the two directions have to grow
  // independently.
  const auto [lines, threeLines] = answered("A\nA\nA", 36, false);
  EXPECT_EQ(lines, 200);
  EXPECT_GT(threeLines, 100);
  // The same long text that widened the box above leaves it alone here, because ttrTextToField
  // fits the text to the box and not the box to the text.
  EXPECT_EQ(answered("ABCDEFGHIJKLMNOP", 48, true), (std::pair{200, 100}));
}

TEST(TextTTSetupDialog, AnEmptyMemoStoresOneBlankAndBadNumbersKeepTheDialogAndItsEdits) {
  {
    TScriptedBoxes boxes;
    TShownTT shown;
    shown.Dialog.TextEdit->clear();
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.EText, " ");
  }
  const char* edits[] = {"MaxTextLengthEdit", "MinTextLengthEdit", "FontSizeEdit", "WidthEdit", "LeftEdit"};
  for (const char* name : edits) {
    SCOPED_TRACE(name);
    TScriptedBoxes boxes;
    // The length check is switched on for every round, since the first two edits hold its limits.
    TShownTT shown([](TTextTTSetupDlg& dialog) { dialog.CheckLength->setChecked(true); });
    Type(shown.Dialog.NameEdit, "Lot");
    auto* edit = shown.Dialog.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr);
    Type(edit, "abc");
    Click(shown.Dialog.OKBtn);
    EXPECT_TRUE(shown.Dialog.isVisible());
    EXPECT_EQ(boxes.Asked.size(), 1);
    EXPECT_EQ(shown.Dialog.focusWidget(), edit);
    EXPECT_EQ(shown.Dialog.NameEdit->text(), "Lot");
    // The name was typed and valid, yet the answer is still empty: the dialog writes nothing back
    // until all its inputs are accepted, while the edit keeps what the user typed.
    EXPECT_EQ(shown.Dialog.EObjectName, QString());
  }
}

TEST(TextTTSetupDialog, AFontKeepsItsCharacterSetWhileItOffersItElseCentralEuropean) {
  const QString withArabic = QStringLiteral("DejaVu Sans");
  const QString withoutArabic = QStringLiteral("Liberation Sans");
  // The result depends on the fonts of the machine: one must offer Arabic and the other must not.
  // Where that does not hold, the test is skipped rather than failed.
  if (!QFontDatabase::writingSystems(withArabic).contains(QFontDatabase::Arabic) ||
      QFontDatabase::writingSystems(withoutArabic).contains(QFontDatabase::Arabic))
    GTEST_SKIP() << "needs DejaVu Sans with and Liberation Sans without Arabic";
  TScriptedBoxes boxes;
  TShownTT shown([&](TTextTTSetupDlg& dialog) {
    dialog.EFont = QFont(withArabic, 12);
    // 178 is the Windows character set number of Arabic. The first font offers it, so opening the
    // dialog must leave it as it is.
    dialog.ECharset = 178;
  });
  EXPECT_EQ(shown.Dialog.ECharset, 178);
  const int index = shown.Dialog.FontNameCBox->findText(withoutArabic);
  ASSERT_GE(index, 0);
  shown.Dialog.FontNameCBox->setCurrentIndex(index);
  emit shown.Dialog.FontNameCBox->activated(index);
  // 238 is the Windows number of the Central European set, taken because the newly chosen font has
  // no Arabic.
  EXPECT_EQ(shown.Dialog.ECharset, 238);
  Click(shown.Dialog.OKBtn);
  EXPECT_EQ(shown.Dialog.EFont.family(), withoutArabic);
}

TEST(TextTTSetupDialog, ACharacterFromTheChooserReplacesTheSelectionAndCancelKeepsTheFont) {
  TScriptedBoxes boxes;
  TShownTT shown;
  QString offered;
  // Stands in for the chooser: the dialog passes in its current font by reference, and the
  // replacement names the font and character picked. Returning true means the choice was
  // confirmed.
  shown.Dialog.ChooseSymbol = [&](QString& font, QString& character, QWidget*) {
    offered = font;
    font = QStringLiteral("Liberation Sans");
    // A character beyond U+FFFF takes two UTF-16 units in a QString. The check below therefore
    // compares code points, and would notice if one half were lost.
    character = QString::fromUcs4(U"\U00010300", 1);
    return true;
  };
  shown.Dialog.TextEdit->selectAll();
  Click(shown.Dialog.btnInsertSpecialChar);
  EXPECT_EQ(offered, "DejaVu Sans");
  EXPECT_EQ(shown.Dialog.TextEdit->toPlainText().toUcs4(), QList<uint>{0x10300});
  EXPECT_EQ(shown.Dialog.FontNameCBox->currentText(), "Liberation Sans");
  // This one changes both references and still returns false. The font must stay as it was, so the
  // return value decides and not the content of the parameters.
  shown.Dialog.ChooseSymbol = [](QString& font, QString& character, QWidget*) {
    font = QStringLiteral("DejaVu Sans");  // what a cancelled chooser would never hand back
    character.clear();
    return false;
  };
  Click(shown.Dialog.btnInsertSpecialChar);
  EXPECT_EQ(shown.Dialog.FontNameCBox->currentText(), "Liberation Sans");
}

TEST(TextTTSetupDialog, TheFontButtonOpensTheFontDialogOnlyForASizeFrom2To10000) {
  // 1 and 10001 lie just outside the range, the next two are no numbers, and 20 is the one valid
  // size.
  for (const char* size : {"1", "10001", "abc", "", "20"}) {
    SCOPED_TRACE(size);
    TScriptedBoxes boxes;
    TShownTT shown;
    int asked = 0;
    // Counts its calls and hands back a font that differs in family, size and style, so each of
    // the three controls has to change.
    shown.Dialog.ChooseFont = [&](const QFont& font, QWidget*) -> std::optional<QFont> {
      ++asked;
      EXPECT_EQ(font.pointSize(), 20);
      QFont chosen(QStringLiteral("Liberation Sans"), 30);
      chosen.setItalic(true);
      return chosen;
    };
    Type(shown.Dialog.FontSizeEdit, size);
    Click(shown.Dialog.FontBtn);
    const bool valid = QByteArray(size) == "20";
    // For a wrong size the font dialog is not opened and one message appears instead; for a valid
    // one it is the other way round.
    EXPECT_EQ(asked, valid ? 1 : 0);
    EXPECT_EQ(boxes.Asked.size(), valid ? 0 : 1);
    if (valid) {
      EXPECT_EQ(shown.Dialog.FontNameCBox->currentText(), "Liberation Sans");
      EXPECT_EQ(shown.Dialog.FontSizeEdit->text(), "30");
      EXPECT_EQ(shown.Dialog.FontStyleCBox->currentIndex(), 1);
    }
  }
}

TEST(TextTTSetupDialog, TheCounterDialogTakesTheFirstLineAndGivesItBack) {
  TScriptedBoxes boxes;
  TShownTT shown([](TTextTTSetupDlg& dialog) {
    dialog.EText = QStringLiteral("0001\nsecond line");
    dialog.EStep = 1;
  });
  // Queued before the click because the counter form is modal: the click does not return until the
  // form closes, and the timer fires in the form's own event loop. Were the form not the active
  // modal window, the function would return early and the checks after the click would fail.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TCounterForm*>(QApplication::activeModalWidget());
    if (!form) return;
    EXPECT_EQ(form->TextEdit->text(), "0001");
    Type(form->TextEdit, "0100");
    form->Frame->CounterChBox->setChecked(true);
    Type(form->Frame->StepEdit, "5");
    Click(form->OKBtn);
  });
  Click(shown.Dialog.CounterBtn);
  EXPECT_TRUE(shown.Dialog.EIsCounter);
  EXPECT_EQ(shown.Dialog.EStep, 5);
  // Only the first line takes part in counting; the edited value replaces it and the second line
  // stays where it was.
  EXPECT_EQ(shown.Dialog.TextEdit->toPlainText(), "0100\nsecond line");
  EXPECT_TRUE(shown.Dialog.CounterBtn->font().bold());
}

// ---- Through the label window ----

TEST(TextTTSetupRoundTrip, TheDialogsAnswersReachTheTextAndCancelChangesNothing) {
  TScriptedBoxes boxes;
  // Registered before the label is opened, so that its TrueType texts can be built from the file.
  RegisterTextTTModelKind();  // the program registers it at start-up
  TDesignerUnderTest designer;
  RegisterObjectSetupDialogs(*designer.Dialogs);
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/truetype.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* name = window->GetObject("Name");
  TThermalObject* offer = window->GetObject("Offer");
  ASSERT_TRUE(designer.Dialogs->HasObjectSetup(name));
  // This pointer is used again after the dialogs have closed, so the test relies on the answers
  // being written into the same model.
  auto* text = ModelAs<IObModelTextTT>(name->ObiektModel());

  WithModalDialog<TTextTTSetupDlg>([&] { window->RunObjectSetup(name); },
                                   [](TTextTTSetupDlg& dialog) {
                                     EXPECT_EQ(dialog.TextEdit->toPlainText(), "Zażółć gęślą");
                                     dialog.TextEdit->setPlainText("changed");
                                     Click(dialog.CancelBtn);
                                   });
  EXPECT_EQ(name->GetText(), "Zażółć gęślą");
  // Besides the text, the window's modified flag must stay clear, or the user would be asked to
  // save after a cancelled dialog.
  EXPECT_FALSE(window->Modified());

  WithModalDialog<TTextTTSetupDlg>([&] { window->RunObjectSetup(name); },
                                   [](TTextTTSetupDlg& dialog) {
                                     // The controls must first show what the file holds; the
                                     // changes below start from there.
                                     EXPECT_TRUE(dialog.JustCenterRBtn->isChecked());
                                     EXPECT_EQ(dialog.FontStyleCBox->currentIndex(), 2);
                                     dialog.TextEdit->setPlainText("Lot 7\nŁódź");
                                     Click(dialog.JustRightRBtn);
                                     Click(dialog.OrientationBtns[2]);
                                     Type(dialog.LeftEdit, "4,5");
                                     Click(dialog.MirrorChBox);
                                     Click(dialog.OKBtn);
                                   });
  // The line feed of the memo is stored as a carriage return with a line feed, and the last line
  // gets one too.
  EXPECT_EQ(name->GetText(), "Lot 7\r\nŁódź\r\n");
  EXPECT_EQ(text->GetJust(), tjRight);
  EXPECT_EQ(name->GetOrientation(), fo180);
  // 4,5 mm typed with a decimal comma, stored in tenths.
  EXPECT_EQ(name->GetLeftMM(), 45);
  EXPECT_TRUE(name->GetMirror());
  EXPECT_EQ(text->GetFont().pointSize(), 14);
  EXPECT_EQ(text->GetFont().family(), "Arial");  // a face not installed here is kept as stored
  EXPECT_TRUE(window->Modified());

  // The rich text keeps its formatting through an untouched dialog.
  auto* rich = ModelAs<IObModelTextTT>(offer->ObiektModel());
  WithModalDialog<TTextTTSetupDlg>([&] { window->RunObjectSetup(offer); },
                                   [](TTextTTSetupDlg& dialog) {
                                     ASSERT_NE(dialog.RTFEditor, nullptr);
                                     EXPECT_EQ(dialog.RTFEditor->PlainText(), "Cena: 9,99 zł");
                                     Click(dialog.OKBtn);
                                   });
  EXPECT_TRUE(rich->GetIsRTF());
  EXPECT_EQ(RtfPlainText(rich->GetRTF()).trimmed(), "Cena: 9,99 zł");
  // The plain text alone would also match if the formatting had been dropped, so the bold mark is
  // looked for separately.
  EXPECT_NE(rich->GetRTF().indexOf("\\b"), -1);
  EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();
}

// The rich text of the fixture (12 pt on a 60 x 30 mm label), in a 30 x 12 mm box 20 mm from
// the label's left at its top: a size typed into the editor's size box and confirmed with
// Return applies to the selected text and leaves the dialog open; after OK the box has grown
// with the text, up to the label's edge and down over the lines the text now wraps into. A
// smaller text leaves the box as it is.
TEST(TextTTSetupRoundTrip, ARichTextsBoxGrowsWithItsTextAndReturnInTheSizeBoxAppliesTheSize) {
  TScriptedBoxes boxes;
  RegisterTextTTModelKind();
  TDesignerUnderTest designer;
  RegisterObjectSetupDialogs(*designer.Dialogs);
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/truetype.xml")));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  TThermalObject* offer = window->GetObject("Offer");
  // In tenths of a millimetre: on a label 600 wide, a box starting at 200 can grow from 300 to 400
  // at most.
  offer->SetBoundsMM(200, 0, 300, 120);
  // Sets the whole rich text to a size through the dialog and returns the box afterwards. The
  // calls work on the same object, so each one starts from the box and size the previous one left.
  const auto resized = [&](const QString& points) {
    WithModalDialog<TTextTTSetupDlg>([&] { window->RunObjectSetup(offer); },
                                     [&](TTextTTSetupDlg& dialog) {
                                       ASSERT_NE(dialog.RTFEditor, nullptr);
                                       TRTFEditorFrame& editor = *dialog.RTFEditor;
                                       editor.Editor->selectAll();
                                       editor.FontSize->setFocus();
                                       editor.FontSize->selectAll();
                                       QTest::keyClicks(editor.FontSize, points);
                                       // Return would normally press a dialog's default button;
                                       // here the size box has to use it up itself.
                                       QTest::keyClick(editor.FontSize, Qt::Key_Return);
                                       ASSERT_TRUE(dialog.isVisible()) << "Return closed the dialog";
                                       EXPECT_EQ(editor.Editor->textCursor().charFormat().fontPointSize(),
                                                 points.toDouble());
                                       Click(dialog.OKBtn);
                                     });
    return QSize(offer->GetWidthMM(), offer->GetHeightMM());
  };
  // 10 pt is smaller than the text of the fixture, so the box set above must come back unchanged.
  EXPECT_EQ(resized("10"), QSize(300, 120));
  const QSize grown = resized("24");
  EXPECT_EQ(grown.width(), 400) << "up to the label's right edge";
  // 24 pt is 24 / 72 of an inch, about 8.5 mm or 85 tenths; two wrapped lines need at least twice
  // that.
  EXPECT_GT(grown.height(), 2 * 85) << "two lines of 24 pt at least";
  auto* rich = ModelAs<IObModelTextTT>(offer->ObiektModel());
  // RTF gives font sizes in half points, so 24 pt is written as 48.
  EXPECT_NE(rich->GetRTF().indexOf("\\fs48"), -1) << rich->GetRTF().toStdString();
  EXPECT_EQ(resized("10"), grown) << "the box never shrinks";
  EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();
}

}  // namespace
