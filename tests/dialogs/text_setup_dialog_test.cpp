// The printer-font text dialog by printer family, its checks on OK and its linked preview.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/language.h"
#include "dialogs/counter_frame.h"
#include "dialogs/text_setup_dialog.h"
#include "support/dialog_test_env.h"
#include "support/shown_dialog.h"
#include "support/widget_input.h"

namespace {

// A text "ABC" of 20 x 5 mm on an 80 x 50 mm label of the printer model given.
struct TShownText : TShownDialog<TTextSetupDlg> {
  // The defaults are set first, prepare may then replace any of them, and the dialog is shown
  // last, so that it opens with the values of the test. A test that sets a field after
  // construction checks a change in an open dialog instead.
  explicit TShownText(int model, TPrinterFonts font = pf1, TDPI dpi = dpi200,
                      const std::function<void(TTextSetupDlg&)>& prepare = {}) {
    // Lengths are in tenths of a millimetre: 800 by 500 is the 80 x 50 mm label.
    Dialog.LabelFacts = {800, 500, false};
    Place(model, dpi);
    Dialog.EFont = font;
    Dialog.EFontHeight = 10;
    Dialog.EFontWidth = 8;
    Dialog.EGap = 1;
    Dialog.FStep = 1;
    Dialog.TextEdit->setText("ABC");
    Dialog.MaxTextLengthEdit->setText("0");
    Dialog.MinTextLengthEdit->setText("0");
    if (prepare) prepare(Dialog);
    Dialog.show();
  }
};

// A counter holding text whose dialog takes names holding qvName for QV counters.
std::function<void(TTextSetupDlg&)> QVCounterNamed(const QString& qvName, const QString& text) {
  // The name and text are captured by value. The caller's strings are temporaries, and copies keep
  // the returned function usable whenever it is called.
  return [=](TTextSetupDlg& dialog) {
    dialog.QVCounterName = qvName;
    dialog.EIsCounter = true;
    dialog.TextEdit->setText(text);
  };
}

// Each block opens its dialog in its own scope, so it is gone before the next printer family is
// tried. One message recorder spans them all, and the last check covers every family at once.
TEST(TextSetupDialog, TheFontListAndSizeInputsFollowThePrinterFamily) {
  TScriptedBoxes boxes;
  {
    TShownText zebra(pmZeb105SL200, pf1);
    EXPECT_EQ(zebra.Dialog.FontCBox->currentText(), "System A");
    EXPECT_FALSE(zebra.Dialog.FontHeightEdit->isEnabled());
    EXPECT_FALSE(zebra.Dialog.FontWidthEdit->isEnabled());
    // The size inputs start disabled because a built-in font is chosen; choosing the scalable one
    // must enable them in the open dialog.
    zebra.ChooseFont("True Type");
    EXPECT_TRUE(zebra.Dialog.FontHeightEdit->isEnabled());
    Type(zebra.Dialog.FontHeightEdit, "30");
    Type(zebra.Dialog.FontWidthEdit, "20");
    Click(zebra.Dialog.OKBtn);
    EXPECT_EQ(zebra.Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(zebra.Dialog.EFont, pfTrueType);
    EXPECT_EQ(zebra.Dialog.EFontHeight, 30);
    EXPECT_EQ(zebra.Dialog.EFontWidth, 20);
  }
  {
    // The number 7 appears in the list as "System 4". OK writes back the number of the entry
    // shown, pf4, and a height of 12 in place of the 10 given at the start, although the height
    // input is hidden for this printer.
    TShownText epl2(pmAveryAP24, static_cast<TPrinterFonts>(7));
    EXPECT_EQ(epl2.Dialog.FontCBox->currentText(), "System 4");
    EXPECT_FALSE(epl2.Dialog.FontHeightEdit->isVisible());
    Click(epl2.Dialog.OKBtn);
    EXPECT_EQ(epl2.Dialog.EFont, pf4);
    EXPECT_EQ(epl2.Dialog.EFontHeight, 12);
  }
  {
    // No "System 0" on the older TSC models: "System 1" is font 1 and shows as itself.
    TShownText tsc(pmTSCTTP243, pf1);
    EXPECT_EQ(tsc.Dialog.FontCBox->itemText(0), "System 1");
    EXPECT_EQ(tsc.Dialog.FontCBox->currentText(), "System 1");
    Click(tsc.Dialog.OKBtn);
    EXPECT_EQ(tsc.Dialog.EFont, pf1);
    // A number the list lacks is written back while the list is left alone.
    TShownText untouched(pmTSCTTP243, pf0);
    // OK without touching the list, so the font given at the start has to come back unchanged even
    // though no entry stands for it.
    Click(untouched.Dialog.OKBtn);
    EXPECT_EQ(untouched.Dialog.EFont, pf0);
  }
  {
    TShownText clp631(pmCLP631, pfSerif);
    // Two models with the same font and resolution but different offers: one lists size 72 and the
    // scalable font, the other neither.
    EXPECT_GE(clp631.Dialog.FontSizeCBox->findText("72"), 0);
    EXPECT_GE(clp631.Dialog.FontCBox->findText("True Type"), 0);
    // The entry shown is the height of 10 that the fixture set.
    EXPECT_EQ(clp631.Dialog.FontSizeCBox->currentText(), "10");
    TShownText citizen200(pmCitizen200, pfSerif);
    EXPECT_EQ(citizen200.Dialog.FontSizeCBox->findText("72"), -1);
    EXPECT_EQ(citizen200.Dialog.FontCBox->findText("True Type"), -1);
  }
  // The smallest size on offer follows the print resolution: the list starts at 3 for dpi400 and
  // at 6 for dpi200.
  for (const auto& [dpi, first] : {std::pair{dpi400, "3"}, std::pair{dpi200, "6"}}) {
    TShownText shown(pmCitizen200, pfSerif, dpi);
    EXPECT_EQ(shown.Dialog.FontSizeCBox->itemText(0), first);
  }
  EXPECT_TRUE(boxes.Asked.isEmpty());
}

// A ZPL II height of 24 prints ^A0N,30,24: the numbers are the printer's font units, and the
// unit labels say so in the user's language instead of "pt".
TEST(TextSetupDialog, TheSizeUnitIsThePrintersNotPoints) {
  TScriptedBoxes boxes;
  // The order matters: German comes last, and the check after the loop expects the German word to
  // be still loaded.
  for (const char* language : {"EN", "DE"}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    TShownText zebra(pmZeb105SL200, pf1);
    zebra.ChooseFont("True Type");
    EXPECT_EQ(zebra.Dialog.PtLbl->text(), GetLangText("strPrinterFontUnits"));
    // The width caption is the same unit text with an asterisk added, so a translation needs one
    // entry for both labels.
    EXPECT_EQ(zebra.Dialog.FontWidthLbl->text(), GetLangText("strPrinterFontUnits") + u'*');
    EXPECT_FALSE(zebra.Dialog.PtLbl->text().contains(QStringLiteral("pt")));
  }
  EXPECT_EQ(GetLangText("strPrinterFontUnits"), QStringLiteral("Einheiten"));
  // The language is shared by the whole process; English is put back so that later tests do not
  // read German texts.
  LoadLanguage("EN");
}

// The two boxes are tied in both directions: ticking justification ticks the length check, and
// clearing the length check clears justification. That is why tjNone is expected after OK,
// although justification was ticked once.
TEST(TextSetupDialog, JustificationForcesTheLengthCheckAndAnEmptyTextStoresOneBlank) {
  TScriptedBoxes boxes;
  TShownText shown(pmCitizen200);
  EXPECT_FALSE(shown.Dialog.CheckLength->isChecked());
  Click(shown.Dialog.JustificationChBox);
  EXPECT_TRUE(shown.Dialog.CheckLength->isChecked());
  shown.Dialog.CheckLength->setChecked(false);
  EXPECT_FALSE(shown.Dialog.JustificationChBox->isChecked());
  // An emptied text is replaced by a single blank on OK, so the object is not stored without
  // content.
  Type(shown.Dialog.TextEdit, "");
  Click(shown.Dialog.OKBtn);
  EXPECT_EQ(shown.Dialog.TextEdit->text(), " ");
  EXPECT_EQ(shown.Dialog.EJust, tjNone);
}

TEST(TextSetupDialog, ATextBeyondItsMaximumStaysOpenBeforeAnySizeQuestion) {
  TScriptedBoxes boxes;
  // More answers are queued than the test needs, so that a size question asked too early would be
  // answered and show up in the recorded texts.
  boxes.Answers = {mrOk, mrOk, mrOk};
  TShownText shown(pmCitizen200, pf1, dpi200, [](TTextSetupDlg& dialog) {
    dialog.TextEdit->setText("ABCDEF");  // stored longer than its limit
    dialog.CheckLength->setChecked(true);
    dialog.MaxTextLengthEdit->setText("3");
  });
  // Now two checks would fail: six characters against a maximum of three, and 90 mm against a
  // label of 80 mm.
  Type(shown.Dialog.WidthEdit, "90");  // wider than the label as well
  Click(shown.Dialog.OKBtn);
  EXPECT_TRUE(shown.Dialog.isVisible());
  EXPECT_NE(shown.Dialog.result(), QDialog::Accepted);
  // The length message alone means the text is checked first and stops OK before the width is
  // looked at. The text itself is not cut to fit.
  EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strTextLengthBeyondMaximum") + '!'});
  EXPECT_EQ(shown.Dialog.TextEdit->text(), "ABCDEF");
  // Shortened, the size question comes and OK closes.
  Type(shown.Dialog.TextEdit, "ABC");
  Click(shown.Dialog.OKBtn);
  EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
  EXPECT_EQ(boxes.Texts().last(), GetLangText("strObjectWidthGreaterThanLabel"));
  // Once the question is answered with OK, the 90 mm typed are reduced to the width of the label,
  // 800 tenths.
  EXPECT_EQ(shown.Dialog.FWidthMM, 800);
}

// Each row names one edit together with the printer model and switches its case runs under: the
// font height on the ZPL II model, the maximum length with the length check on, the step for a
// counter. The rest of the loop is the same for all of them.
TEST(TextSetupDialog, ANonNumberKeepsTheDialogOpenInItsEditAndLosesNoEdit) {
  const struct {
    const char* Edit;
    int Model;
    bool CheckLength;
    bool Counter;
  } cases[] = {
      {"GapEdit", pmCitizen200, false, false},          {"FontHeightEdit", pmZeb105SL200, false, false},
      {"MaxTextLengthEdit", pmCitizen200, true, false}, {"StepEdit", pmCitizen200, false, true},
      {"LeftEdit", pmCitizen200, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Edit);
    TScriptedBoxes boxes;
    TShownText shown(c.Model, pf0, dpi200, [&](TTextSetupDlg& dialog) {
      dialog.CheckLength->setChecked(c.CheckLength);
      dialog.EIsCounter = c.Counter;
    });
    Type(shown.Dialog.NameEdit, "Lot");
    // Found by object name, so the strings in the table have to match the names the dialog gives
    // its edits.
    auto* edit = shown.Dialog.findChild<QLineEdit*>(c.Edit);
    Type(edit, "x1");
    Click(shown.Dialog.OKBtn);
    EXPECT_TRUE(shown.Dialog.isVisible());
    // One message, not one for each check: OK stops at the first wrong input and puts the focus
    // there, so the user sees what to correct.
    ASSERT_EQ(boxes.Asked.size(), 1);
    EXPECT_EQ(shown.Dialog.focusWidget(), edit);
    // The valid name typed earlier is still in its edit, while the answer fields keep their
    // starting values. A refused OK must write back nothing, not even the inputs that were fine.
    EXPECT_EQ(shown.Dialog.NameEdit->text(), "Lot");
    EXPECT_EQ(shown.Dialog.EGap, 1);
    EXPECT_EQ(shown.Dialog.FLeftMM, 10);
  }
  // A length below zero is out of range too: said so, not taken as the minimum.
  TScriptedBoxes boxes;
  TShownText shown(pmCitizen200);
  Type(shown.Dialog.LeftEdit, "-5");
  Click(shown.Dialog.OKBtn);
  EXPECT_TRUE(shown.Dialog.isVisible());
  ASSERT_EQ(boxes.Asked.size(), 1);
  // The translated sentence has a place for a name, which is left empty here; the allowed range is
  // added in millimetres with one decimal.
  EXPECT_EQ(boxes.Asked[0].Text, GetLangText("strValueOutsideOfRange").replace("%s", "") + ": 0.0 - 999.9.");
  EXPECT_EQ(shown.Dialog.FLeftMM, 10);
}

// SourceItems fills the list of sources and SourceValue supplies the value of the one chosen. Both
// are set before the dialog is shown, as an opener would do it.
TEST(TextSetupDialog, ALinkedNumberIsPreviewedThroughTheCalculation) {
  TScriptedBoxes boxes;
  TShownText shown(pmCitizen200, pf1, dpi200, [](TTextSetupDlg& dialog) {
    // The first entry stands for no source, so index 1 below is "Weight".
    dialog.SourceItems = {GetLangText("strNone"), "Weight"};
    dialog.SourceValue = [](const QString& source) { return source == "Weight" ? QString("1,5") : QString(); };
    dialog.EKindOfOperation = 1;
    dialog.EMultiplier = "2";
    dialog.EDigits = 2;
  });
  shown.Dialog.LinkChBox->setChecked(true);
  shown.Dialog.Source1CBox->setCurrentIndex(1);
  emit shown.Dialog.Source1CBox->activated(1);
  // 1,5 times the multiplier 2 is 3, shown with the two digits asked for. The expected text is
  // built with the default locale, so the test does not depend on its decimal separator.
  EXPECT_EQ(shown.Dialog.TextEdit->text(), QLocale().toString(3.0, 'f', 2));
  EXPECT_TRUE(shown.Dialog.CalculateBtn->isEnabled());
  Click(shown.Dialog.OKBtn);
  EXPECT_TRUE(shown.Dialog.ELink);
  // value(0) gives an empty string for an empty list, so a lost source fails the comparison
  // instead of ending the program.
  EXPECT_EQ(shown.Dialog.ASources.value(0), "Weight");
}

TEST(TextSetupDialog, ALinkedValueThatIsNoNumberIsSaidAndShownAsItIs) {
  // A text, an empty value, and a number followed by a unit. The last one must not be read as 1,5
  // with the rest dropped: the whole value has to be a number.
  for (const QString value : {"Lot 42", "", "1,5 kg"}) {
    SCOPED_TRACE(value.toStdString());
    TScriptedBoxes boxes;
    TShownText shown(pmCitizen200, pf1, dpi200, [value](TTextSetupDlg& dialog) {
      dialog.SourceItems = {GetLangText("strNone"), "Name"};
      dialog.SourceValue = [value](const QString&) { return value; };
      dialog.EKindOfOperation = 3;
      dialog.EMultiplier = "1";
      dialog.EDigits = 2;
    });
    shown.Dialog.LinkChBox->setChecked(true);
    shown.Dialog.Source1CBox->setCurrentIndex(1);
    emit shown.Dialog.Source1CBox->activated(1);
    // The calculation is skipped, and the source's value is shown unchanged beside a single
    // message.
    EXPECT_EQ(shown.Dialog.TextEdit->text(), value);
    EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strIncorrectNumericValue") + "!"});
    Click(shown.Dialog.CancelBtn);
  }
}

}  // namespace

namespace {

// With the date kept, the typed text is read by the pattern on OK. A match is stored as a day
// number; otherwise the dialog stays open with the focus back in the text.
TEST(TextSetupDialog, AKeptDateMustReadWithItsPattern) {
  for (const auto& [typed, closes] : {std::pair{"2024-05-17", true}, std::pair{"17 May", false}}) {
    SCOPED_TRACE(typed);
    TScriptedBoxes boxes;
    TShownText shown(pmCitizen200, pf1, dpi200, [](TTextSetupDlg& dialog) {
      dialog.EIsDate = true;
      dialog.EDateDontUpdate = true;
      dialog.EDateFormat = "yyyy-MM-dd";
    });
    Type(shown.Dialog.TextEdit, typed);
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result() == QDialog::Accepted, closes);
    if (closes) {
      // Days counted from 30 December 1899: 1 January 2024 is 45292, and 17 May is 137 days later
      // in that leap year.
      EXPECT_EQ(shown.Dialog.EDate, 45429.0);  // 2024-05-17
    } else {
      EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strDateFormatError")});
      EXPECT_EQ(shown.Dialog.focusWidget(), shown.Dialog.TextEdit);
    }
  }
}

}  // namespace

namespace {

TEST(TextSetupDialog, CustomerCountersTakeOnlyWhatFitsTheirNumber) {
  {
    // A QV counter: typed over position by position, letters in capitals, checked on OK.
    TScriptedBoxes boxes;
    // The marker "qv" is set in small letters and the name typed next holds it in capitals after
    // another word, so the match ignores case and position. Typing the name in the open dialog is
    // enough to switch the text to the counter's rules.
    TShownText shown(pmCitizen200, pf1, dpi200, QVCounterNamed("qv", ""));
    Type(shown.Dialog.NameEdit, "Box QV");
    shown.Dialog.TextEdit->setFocus();
    shown.Dialog.TextEdit->setCursorPosition(0);
    // Traced: 4 is taken, x is refused where the month starts, 1 is taken, 3 is refused because it
    // would make month 13, and 0 completes month 10. The letters a and b become capitals, 00012
    // fills the number, and 3 and 4 find no place left.
    QTest::keyClicks(shown.Dialog.TextEdit, "4x130ab0001234");
    EXPECT_EQ(shown.Dialog.TextEdit->text(), "410AB00012");  // no month 13, capitals, ten at most
    shown.Dialog.TextEdit->setCursorPosition(5);
    // Starting at the sixth character, four zeros replace 0001 and leave 00002. The fifth zero
    // below makes the number 00000, which OK refuses with a message.
    QTest::keyClicks(shown.Dialog.TextEdit, "0000");  // typed over: five zeros are no number
    EXPECT_EQ(shown.Dialog.TextEdit->text(), "410AB00002");
    QTest::keyClicks(shown.Dialog.TextEdit, "0");
    Click(shown.Dialog.OKBtn);
    EXPECT_TRUE(shown.Dialog.isVisible());
    EXPECT_EQ(boxes.Asked.size(), 1);
    // Replacing the last zero gives 00007, and the same dialog can then be accepted.
    shown.Dialog.TextEdit->setCursorPosition(9);
    QTest::keyClicks(shown.Dialog.TextEdit, "7");
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
  }
  {
    TScriptedBoxes boxes;
    TShownText shown(pmCitizen200, pf1, dpi200, [](TTextSetupDlg& dialog) {
      dialog.VelkaCounterName = "velka";
      dialog.VelkaDigits = 4;
      dialog.TextEdit->setText("");
    });
    Type(shown.Dialog.NameEdit, "VELKA 1");
    shown.Dialog.TextEdit->setFocus();
    // Characters other than digits are ignored while typing, so two of the four required digits
    // are there when OK is clicked.
    QTest::keyClicks(shown.Dialog.TextEdit, "1a2");
    EXPECT_EQ(shown.Dialog.TextEdit->text(), "12");
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strWrongNumberOfDigits") + '!'});
    EXPECT_TRUE(shown.Dialog.isVisible());
    // The digits go on after the 12 already there: 3 and 4 fill the four places and the rest is
    // ignored.
    QTest::keyClicks(shown.Dialog.TextEdit, "34567");
    EXPECT_EQ(shown.Dialog.TextEdit->text(), "1234");
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted);
  }
}

}  // namespace

namespace {

// A point in edit whose click puts the caret before character position.
QPoint BeforeCharacter(QLineEdit* edit, int position) {
  // Tries each pixel at half height until Qt maps it to the wanted caret position, because
  // character widths depend on the font in use. The edit has to be laid out already. If no pixel
  // fits, the failure is recorded and a null point returned, so the calling test goes on.
  for (int x = 0; x < edit->width(); ++x)
    if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position) return {x, edit->height() / 2};
  ADD_FAILURE() << "no point before character " << position;
  return {};
}

TEST(TextSetupDialog, AQVCounterIsTypedOverOneSelectedCharacterAtATime) {
  for (const bool qv : {true, false}) {
    SCOPED_TRACE(qv ? "QV counter" : "plain counter");
    TScriptedBoxes boxes;
    TShownText shown(pmCitizen200, pf1, dpi200, QVCounterNamed("qv", "410AB00012"));
    QLineEdit* edit = shown.Dialog.TextEdit;
    // The name alone makes the difference: both rounds have the same marker and the same text, but
    // "Box" does not hold the marker.
    Type(shown.Dialog.NameEdit, qv ? "Box QV" : "Box");
    shown.Dialog.activateWindow();
    // Focus events reach the edits once the window is active, and the selection on entering
    // depends on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.Dialog));
    // The focus is put elsewhere first, so that entering the text edit is a real change of focus.
    shown.Dialog.NameEdit->setFocus();
    edit->setFocus(Qt::TabFocusReason);
    if (!qv) {
      // A plain text keeps the edit's own selection: all of it, entered by Tab.
      EXPECT_EQ(edit->selectedText(), "410AB00012");
      QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, BeforeCharacter(edit, 4));
      EXPECT_EQ(edit->selectedText(), "");
      continue;
    }
    EXPECT_EQ(edit->selectedText(), "4");  // entering selects the first character
    EXPECT_EQ(edit->selectionStart(), 0);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, BeforeCharacter(edit, 4));
    EXPECT_EQ(edit->selectedText(), "B");
    EXPECT_EQ(edit->selectionStart(), 4);
    // The arrows move the one selected character.
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->selectionStart(), 5);
    EXPECT_EQ(edit->selectedText(), "0");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->selectionStart(), 3);
    EXPECT_EQ(edit->selectedText(), "A");
    // From the fourth character, three steps reach the first; the fourth step must leave the
    // selection there instead of clearing it.
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);  // stays on the first
    EXPECT_EQ(edit->selectionStart(), 0);
    EXPECT_EQ(edit->selectedText(), "4");
    // What is typed goes over the selected character and selects the next.
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "710AB00012");
    EXPECT_EQ(edit->selectedText(), "1");
    // The click selects the fourth character; x and y then replace A and B as capitals, and the
    // selection moves on to the sixth character.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, BeforeCharacter(edit, 3));
    QTest::keyClicks(edit, "xy");
    EXPECT_EQ(edit->text(), "710XY00012");
    // Shift keeps a selection made with it.
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    // The sixth character was selected, and Shift with the arrow extends the selection by one
    // instead of moving it.
    EXPECT_EQ(edit->selectedText(), "00");
    Click(shown.Dialog.OKBtn);
    EXPECT_EQ(shown.Dialog.result(), QDialog::Accepted) << boxes.Texts().join(" | ").toStdString();
  }
}

}  // namespace

namespace {

TEST(TextSetupDialog, TheDatabaseLinkShowsTheFieldsValueAndIsStoredWithTheDialog) {
  TScriptedBoxes boxes;
  QString offered;
  TShownText shown(pmCitizen200, pf1, dpi200, [&](TTextSetupDlg& dialog) {
    dialog.EField = "Old";
    dialog.EditFieldLink = [&](QString& field, QString&, bool&, bool& save) -> std::optional<QString> {
      // The callback receives the field by reference: it sees the stored name, replaces it and
      // returns the value to show. The parameters it leaves alone keep what the dialog passed in.
      offered = field;
      field = "Lot";
      save = true;
      return QString("L-17");
    };
  });
  ASSERT_TRUE(shown.Dialog.FieldBtn->isEnabled());
  Click(shown.Dialog.FieldBtn);
  EXPECT_EQ(offered, "Old");
  EXPECT_EQ(shown.Dialog.TextEdit->text(), "L-17");
  // A bold caption on the button marks a text that is linked to a field.
  EXPECT_TRUE(shown.Dialog.FieldBtn->font().bold());
  Click(shown.Dialog.OKBtn);
  EXPECT_EQ(shown.Dialog.EField, "Lot");
  EXPECT_TRUE(shown.Dialog.ESaveToDatabase);
  // Without an open table the button is off.
  TShownText closed(pmCitizen200);
  // No EditFieldLink was given to this dialog, and that is what leaves the button disabled.
  EXPECT_FALSE(closed.Dialog.FieldBtn->isEnabled());
}

}  // namespace

namespace {

TEST(TextSetupDialog, TheLeadingZeroCaptionIsShownOnlyWithItsEdit) {
  for (const int model : {pmTSCTTP243, pmCitizen200}) {
    SCOPED_TRACE(model);
    TScriptedBoxes boxes;
    TShownText shown(model);
    QLabel* caption = nullptr;
    // The caption is looked up by its text among the frame's labels, using the same helper that
    // builds edit captions, so the search works in whichever language is loaded.
    for (QLabel* label : shown.Dialog.CounterFrame->findChildren<QLabel*>())
      if (label->text() == TSetupDialog::EditCaption("strLeadingZero")) caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->isVisibleTo(&shown.Dialog),
              shown.Dialog.CounterFrame->LeadingZeroEdit->isVisibleTo(&shown.Dialog));
    // The previous check would also pass if both were hidden on every printer; this one fixes
    // which model hides them.
    EXPECT_EQ(caption->isVisibleTo(&shown.Dialog), model != pmTSCTTP243);
    Click(shown.Dialog.CancelBtn);
  }
}

}  // namespace
