// The database windows driven on the offscreen platform: the error question, the field dialog
// with its filtered list, the table chooser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/language.h"
#include "production/ui/choose_table_form.h"
#include "production/ui/database_error_form.h"
#include "production/ui/database_field_dialog.h"
#include "production/ui/filtered_list_box_frame.h"
#include "production/ui/sql_editor_form.h"

namespace {

// Loads the English texts before each test, so that what the windows show and what GetLangText
// returns come from the same language table.
class DatabaseDialogs : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguage("EN"); }
};

// Runs the dialog modally and acts on it once it shows; the dialog's result.
template <typename Dialog, typename Act>
int ExecWith(Dialog& dialog, Act act) {
  // The zero timer has to be queued before exec(), which blocks here: it fires once the dialog's
  // event loop runs. Act has to end the dialog, otherwise exec() does not return. Capturing by
  // reference is enough because this frame outlives the loop.
  QTimer::singleShot(0, &dialog, [&] { act(dialog); });
  return dialog.exec();
}

TEST_F(DatabaseDialogs, ErrorQuestionAnswersAndHidesEveryCredential) {
  // The credentials sit in different places: a password under a provider's own key, a plain user
  // and password, and a password nested in the quoted Extended Properties value.
  const QString cs = QStringLiteral(
      "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/db/shop.accdb;Jet OLEDB:Database Password=jetpw;"
      "User ID=bob;Password=pw1;Extended Properties=\"PWD=odbcpw\"");
  // The results are the usual dialog codes: 6 for Yes, 7 for No and 2 for Cancel.
  const struct {
    const char* Button;
    int Result;
  } clicks[] = {{"YesBtn", 6}, {"NoBtn", 7}, {"CancelBtn", 2}};
  for (const auto& c : clicks) {
    TDatabaseErrorForm form(nullptr, QStringLiteral("no such file"), cs, true);
    EXPECT_EQ(ExecWith(form, [&](TDatabaseErrorForm& f) { f.findChild<QPushButton*>(c.Button)->click(); }), c.Result)
        << c.Button;
  }
  // Escape and closing the window differ even with Cancel on offer: Escape counts as No (7),
  // closing as Cancel (2).
  TDatabaseErrorForm escape(nullptr, QStringLiteral("no such file"), cs, true);
  EXPECT_EQ(ExecWith(escape,
                     [](TDatabaseErrorForm& f) {
                       // The event goes straight to the form and not to the focused button, so it
                       // is the form's own answer to Escape that counts.
                       QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                       QApplication::sendEvent(&f, &key);
                     }),
            7);
  TDatabaseErrorForm closed(nullptr, QStringLiteral("no such file"), cs, true);
  EXPECT_EQ(ExecWith(closed, [](TDatabaseErrorForm& f) { f.close(); }), 2);

  // The dialog has ended, but the form object still lives on this stack frame, so its label can be
  // read.
  const QString text = closed.LinkLbl()->text();
  for (const char* secret : {"jetpw", "pw1", "odbcpw", "bob"}) EXPECT_FALSE(text.contains(secret)) << secret;
  EXPECT_TRUE(text.contains("shop.accdb"));
  EXPECT_TRUE(text.contains("no such file"));
  EXPECT_TRUE(text.contains(GetLangText("strCancelCloseLabel")));
}

TEST_F(DatabaseDialogs, TwoChoicesHideCancelAndUnreadKindsNameTheReadOnes) {
  TDatabaseErrorForm form(nullptr, QStringLiteral("x"), QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv"), false);
  // Without show() isVisible() is false for every child, so the check on Cancel would prove
  // nothing and the one on Yes and No would fail.
  form.show();
  EXPECT_FALSE(form.CancelBtn()->isVisible());
  EXPECT_TRUE(form.YesBtn()->isVisible() && form.NoBtn()->isVisible());
  EXPECT_LT(form.YesBtn()->x(), form.NoBtn()->x());
  // The last constructor argument was false, so the text must not explain a Cancel button that is
  // not there. The kinds line appears because of the SQLOLEDB provider in the string.
  EXPECT_FALSE(form.LinkLbl()->text().contains(GetLangText("strCancelCloseLabel")));
  EXPECT_TRUE(form.LinkLbl()->text().contains(GetLangText("strDatabaseKindsReadHere")));
  // A kind read here gets no such line.
  EXPECT_FALSE(DatabaseErrorText("x", "Provider=QSQLITE;Data Source=/a.db", true)
                   .contains(GetLangText("strDatabaseKindsReadHere")));
}

TEST_F(DatabaseDialogs, WorkbookWithoutHeaderOffersColumnLetters) {
  QStringList fields;
  // 28 names run two past the alphabet: index 25 gives Z, 26 gives AA and 27 gives AB.
  for (int i = 1; i <= 28; ++i) fields << QStringLiteral("F%1").arg(i);
  const QStringList letters = OfferedFieldNames(fields, true);
  ASSERT_EQ(letters.size(), 28);
  EXPECT_EQ(letters.front(), "A");
  EXPECT_EQ(letters[25], "Z");
  EXPECT_EQ(letters[26], "AA");
  EXPECT_EQ(letters[27], "AB");
  // The index counts from 0: 0 to 25 are A to Z, 26 to 51 are AA to AZ, so 52 starts the next
  // group with BA.
  EXPECT_EQ(ColumnLetters(52), "BA");
  EXPECT_EQ(OfferedFieldNames(fields, false), fields);
}

// In the unfiltered list the none entry takes row 0, so Name, Code and Price are rows 1, 2 and 3.
TDatabaseFieldSource Source(bool workbook = false) {
  return TDatabaseFieldSource{QStringLiteral("items"), {"Name", "Code", "Price"}, workbook, false};
}

TEST_F(DatabaseDialogs, FieldDialogWithoutLinkClosesWithoutQuestion) {
  TDatabaseDlg dialog(nullptr, Source(), {}, false);
  int questions = 0;
  dialog.SetQuestion([&](const QString&) {
    ++questions;
    return mrYes;
  });
  EXPECT_EQ(dialog.Frame()->ListBox()->currentRow(), 0);  // the none entry
  EXPECT_EQ(dialog.Frame()->SelectedFieldLbl()->text(), dialog.Frame()->NoneString());
  EXPECT_FALSE(dialog.Frame()->ApplyBtn()->isEnabled());
  // accept() is called without exec(), so no event loop is needed and the result can be read at
  // once.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(dialog.Link().Field, QString());
}

TEST_F(DatabaseDialogs, HighlightedButUnlinkedFieldIsAskedFor) {
  // Yes links the highlighted field, No closes with the old link, and Cancel keeps the dialog
  // open. The empty Field of the Cancel case is not compared.
  const struct {
    TModalResult Answer;
    bool Closes;
    const char* Field;
  } cases[] = {{mrYes, true, "Code"}, {mrNo, true, "Name"}, {mrCancel, false, ""}};
  for (const auto& c : cases) {
    TDatabaseFieldLink link;
    link.Field = QStringLiteral("Name");
    TDatabaseDlg dialog(nullptr, Source(), link, false);
    QString asked;
    dialog.SetQuestion([&](const QString& text) {
      asked = text;
      return c.Answer;
    });
    QListWidget* list = dialog.Frame()->ListBox();
    EXPECT_EQ(list->currentItem()->text(), "Name");
    list->setCurrentRow(2);  // Code, not linked
    // Highlighting a field other than the linked one enables Apply. In the test above the none
    // entry matches the empty link and the button stays disabled.
    EXPECT_TRUE(dialog.Frame()->ApplyBtn()->isEnabled());
    // Starting from Rejected shows whether accept() went through: after Cancel the result must
    // still be Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.accept();
    EXPECT_EQ(asked, GetLangText("strChooseHighlightedField"));
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Closes);
    if (c.Closes) {
      EXPECT_EQ(dialog.Link().Field, QString(c.Field));
    }
  }
}

TEST_F(DatabaseDialogs, FilterThatMatchesNothingLeavesTheNoneEntryAndKeepsTheLink) {
  TDatabaseFieldLink link;
  link.Field = QStringLiteral("Price");
  TDatabaseDlg dialog(nullptr, Source(), link, false);
  int questions = 0;
  dialog.SetQuestion([&](const QString&) {
    ++questions;
    return mrYes;
  });
  dialog.Frame()->FilterEdit()->setText(QStringLiteral("co"));  // case-insensitive: Code
  // The none entry stays in a filtered list, so one match makes two rows.
  EXPECT_EQ(dialog.Frame()->ListBox()->count(), 2);
  dialog.Frame()->FilterEdit()->setText(QStringLiteral("zzz"));
  ASSERT_EQ(dialog.Frame()->ListBox()->count(), 1);
  EXPECT_EQ(dialog.Frame()->ListBox()->item(0)->text(), dialog.Frame()->NoneString());
  // Only the filter left the none entry as the sole row; the user did not pick it. Accepting must
  // therefore neither ask nor replace the link to Price.
  dialog.accept();
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(dialog.Link().Field, "Price");
  dialog.Frame()->FilterEdit()->clear();  // the linked entry is highlighted again
  EXPECT_EQ(dialog.Frame()->ListBox()->currentItem()->text(), "Price");
}

TEST_F(DatabaseDialogs, FieldOnlyModeNeverOffersRowOrWritingBack) {
  // The link already has a fixed row switched on, so a hidden row box below comes from the mode or
  // the source and not from an empty link.
  TDatabaseFieldLink link;
  link.ConstantExcelRow = QStringLiteral("4");
  link.ConstantExcelRowEnabled = true;
  TDatabaseDlg fieldOnly(nullptr, Source(true), link, true);
  fieldOnly.show();
  EXPECT_FALSE(fieldOnly.ConstantExcelRowChBox()->isVisible());
  EXPECT_FALSE(fieldOnly.SaveToDatabaseChBox()->isVisible());
  TDatabaseDlg full(nullptr, Source(true), link, false);
  full.show();
  EXPECT_TRUE(full.ConstantExcelRowChBox()->isVisible());
  EXPECT_TRUE(full.ConstantExcelRowEdit()->isEnabled());
  full.ConstantExcelRowChBox()->setChecked(false);
  EXPECT_FALSE(full.ConstantExcelRowEdit()->isEnabled());
  full.SaveToDatabaseChBox()->setChecked(true);
  full.accept();
  // Unticking the box switches the fixed row off but keeps its number 4 in the link.
  EXPECT_FALSE(full.Link().ConstantExcelRowEnabled);
  EXPECT_EQ(full.Link().ConstantExcelRow, "4");
  EXPECT_TRUE(full.Link().SaveToDatabase);
  TDatabaseDlg notWorkbook(nullptr, Source(false), link, false);
  notWorkbook.show();
  EXPECT_FALSE(notWorkbook.ConstantExcelRowChBox()->isVisible());
}

TEST_F(DatabaseDialogs, TableChooserHighlightsTheKnownTableOrTheFirst) {
  TChooseTableForm form;
  form.SetTables({"a", "b", "c"}, "b");
  EXPECT_EQ(form.SelectedTable(), "b");
  // A name that is not in the list falls back to the first table, and an empty list gives an empty
  // selection.
  form.SetTables({"a", "b", "c"}, "gone");
  EXPECT_EQ(form.SelectedTable(), "a");
  form.SetTables({});
  EXPECT_EQ(form.SelectedTable(), QString());
}

// The SQL editor gives the edited text, line breaks and all, only on OK; Cancel and Escape
// leave the caller's text as it was.
TEST_F(DatabaseDialogs, SqlEditorGivesTheEditedTextOnlyOnOk) {
  const QString start = QStringLiteral("SELECT * FROM \"parts\"");
  const QString typed = QStringLiteral("SELECT Code\nFROM parts\nWHERE {where}");
  struct TCase {
    const char* Action;
    bool Confirmed;
  };
  for (const TCase& c : {TCase{"ok", true}, TCase{"cancel", false}, TCase{"escape", false}}) {
    QString query = start, shown, caption;
    // EditSQLQuery blocks in its own modal loop, so the user's actions are queued beforehand. The
    // form is created inside that call and can be reached only as the active modal window.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TSqlEditorForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      caption = form->windowTitle();
      shown = form->meEdit->toPlainText();
      // The text is changed in the Cancel and Escape cases too, so there is an edit to discard.
      form->meEdit->setPlainText(typed);
      if (QLatin1String(c.Action) == QLatin1String("ok"))
        form->OKBtn->click();
      else if (QLatin1String(c.Action) == QLatin1String("cancel"))
        form->CancelBtn->click();
      else
        QTest::keyClick(form->meEdit, Qt::Key_Escape);
    });
    EXPECT_EQ(EditSQLQuery(nullptr, query), c.Confirmed) << c.Action;
    EXPECT_EQ(caption, GetLangText("strSQLEditor"));
    EXPECT_EQ(shown, start);
    EXPECT_EQ(query, c.Confirmed ? typed : start) << c.Action;
  }
}

}  // namespace
