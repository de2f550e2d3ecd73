// The button configuration window on the offscreen platform: what it shows of a section, what
// it writes back (read by Python's INI parser), when it asks and when it refuses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/ansi_codec.h"
#include "production/ui/operator_button_config_form.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// Each [section] of its file as Python's RawConfigParser reads it (key case kept); an absent
// section reads empty. One interpreter reads them all: starting one is slow on a busy machine.
std::vector<QJsonObject> PythonSections(const std::vector<std::pair<QString, QString>>& fileSections) {
  // With -c as argv[0], the odd arguments are files and the even ones sections: f1 s1 f2 s2 gives
  // the pairs (f1, s1) and (f2, s2). Setting optionxform to str keeps the key case, which the
  // parser would otherwise lower, and latin-1 can decode any byte.
  QStringList args = {QStringLiteral("-c"), QStringLiteral("import configparser,json,sys\n"
                                                           "out=[]\n"
                                                           "for f,s in zip(sys.argv[1::2],sys.argv[2::2]):\n"
                                                           "  p=configparser.RawConfigParser(interpolation=None)\n"
                                                           "  p.optionxform=str\n"
                                                           "  p.read(f,encoding='latin-1')\n"
                                                           "  out.append(dict(p[s]) if p.has_section(s) else {})\n"
                                                           "print(json.dumps(out))")};
  for (const auto& [file, section] : fileSections) args << file << section;
  QProcess python;
  python.start(TestEnv::Python(), args);
  EXPECT_TRUE(python.waitForFinished(60'000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  std::vector<QJsonObject> sections;
  for (const auto& value : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
    sections.push_back(value.toObject());
  // The result gets one entry per request even if Python failed, so callers may index it by
  // request. Missing entries are empty objects and show up as failed comparisons.
  sections.resize(fileSections.size());
  return sections;
}

// A test writes File, calls Open, edits the controls and calls accept(). It then looks at the
// recorded questions in Asked and at the file. File and Answer are read when they are needed, so a
// test must set File before Open and Answer before accept().
class OperatorButtonConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage(QStringLiteral("EN"));
    Folder = TestEnv::FreshFolder(QStringLiteral("button_config"));
    File = Folder + QStringLiteral("/operatorPacking.ini");
    // Message boxes are recorded and answered at once, because a real modal box would wait for a
    // user.
    FPrevious = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Asked.push_back(request);
      return Answer;
    });
  }
  // The handler captures this fixture, so it must be taken out before the object goes away.
  void TearDown() override { SetMessageBoxHandler(FPrevious); }

  // The window on a fresh INI object of the file.
  std::unique_ptr<TfmOperatorKeyConfigForm> Open(const QString& section) {
    // The form gets the INI object by reference and saves later, on accept(), so the object is a
    // member and outlives this function. Another Open replaces it, and with it the one that an
    // earlier form was given.
    Ini = std::make_unique<TMyIniFile>(File);
    TButtonConfigContext context;
    context.PanelNames = {QStringLiteral("Default"), QStringLiteral("Packing"), QStringLiteral("Store")};
    // The edited button belongs to Packing. A button that opens Packing is therefore a loop, while
    // one that opens Store is not.
    context.PanelName = QStringLiteral("Packing");
    context.DefaultPanelText = QStringLiteral("Default");
    context.PrinterNames = {QStringLiteral("Zebra"), QStringLiteral("Office")};
    context.ProgramFolder = Folder + u'/';
    context.GraphicsFolder = Folder + QStringLiteral("/graphics/");
    auto form = std::make_unique<TfmOperatorKeyConfigForm>(nullptr, context);
    form->Configuration(*Ini, section);
    return form;
  }

  QString Folder;
  QString File;
  std::unique_ptr<TMyIniFile> Ini;
  std::vector<TMessageBoxRequest> Asked;
  TModalResult Answer = mrYes;

 private:
  TMessageBoxHandler FPrevious;
};

TEST_F(OperatorButtonConfig, WhatIsShownAndWhatIsWritten) {
  using TForm = TfmOperatorKeyConfigForm;
  // Section is added to a plain print button. Edit has to change something, or the save question
  // does not come; Check may be null. Shortcuts are stored as character codes (57 is the digit 9)
  // and a line break in a title as #13. An active file database without columns to choose by is
  // saved as inactive, whereas a database of type 2 stays active.
  const struct {
    const char* Name;
    const char* Section;
    std::function<void(TForm&)> Check;  // what the window shows
    std::function<void(TForm&)> Edit;
    std::vector<std::pair<const char*, const char*>> Keys;  // what the file holds afterwards
    // Keys that the saved section must not contain, such as a program file for a button that
    // closes the application.
    std::vector<const char*> Absent;
  } cases[] = {
      {"digit shortcut, then none",
       "Shortcut=57\r\n",
       [](TForm& f) { EXPECT_EQ(f.ShortcutCombo->currentText(), "9"); },
       [](TForm& f) { f.ShortcutCombo->setCurrentIndex(0); },
       {{"Shortcut", "0"}},
       {}},
      {"close application kept",
       "ButtonType=2\r\nButtonAction=1\r\n",
       [](TForm& f) {
         // Type and action are stored as two keys but shown as one choice: type 2 with action 1 is
         // entry 3 of the list.
         EXPECT_EQ(f.ActionCombo->currentIndex(), 3);
         // The form is not shown in these tests, so isVisible() would be false anyway.
         // isVisibleTo() tells whether the group would appear along with the form.
         EXPECT_FALSE(f.ProgramGroup->isVisibleTo(&f));
       },
       [](TForm& f) { f.DescriptionEdit->setText("x"); },
       {{"ButtonType", "2"}, {"ButtonAction", "1"}, {"Description", "x"}},
       {"ExecuteFile"}},
      {"initial filtering kept",
       "ButtonType=2\r\nButtonAction=3\r\n",
       [](TForm& f) { EXPECT_EQ(f.ActionCombo->currentText(), "Initial filtering"); },
       [](TForm& f) { f.DescriptionEdit->setText("x"); },
       {{"ButtonType", "2"}, {"ButtonAction", "3"}},
       {}},
      {"two-line title",
       "",
       nullptr,
       [](TForm& f) { f.TitleMemo->setPlainText("Box\nSmall"); },
       {{"Caption", "Box#13Small"}},
       {}},
      {"default value of column 2",
       "",
       nullptr,
       [](TForm& f) {
         // The list starts with column 1, so index 1 is column 2. Default values are written in
         // double quotes, and the untouched column 1 gets an empty pair.
         f.ColumnNumberCombo->setCurrentIndex(1);
         f.ColumnDefaultEdit->setText("ABC");
       },
       {{"Column2DefaultValue", "\"ABC\""}, {"Column1DefaultValue", "\"\""}},
       {}},
      {"picture found nowhere",
       "",
       nullptr,
       [](TForm& f) {
         // Ticking the box is not enough: for a file that is not found the picture is saved as
         // switched off, but its name is kept.
         f.PictureChBox->setChecked(true);
         f.PictureEdit->setText("nowhere.png");
       },
       {{"PictureEnabled", "0"}, {"PictureName", "nowhere.png"}},
       {}},
      {"active file database with nothing to choose by",
       "DatabaseActive=1\r\nDatabaseType=0\r\n",
       nullptr,
       [](TForm& f) { f.DescriptionEdit->setText("x"); },
       {{"DatabaseActive", "0"}},
       {}},
      {"active database of the label",
       "DatabaseActive=1\r\nDatabaseType=2\r\n",
       nullptr,
       [](TForm& f) { f.DescriptionEdit->setText("x"); },
       {{"DatabaseActive", "1"}, {"DatabaseType", "2"}},
       {}},
      {"program run after printing",
       "AfterPrintLabelRunApplication=1\r\n",
       [](TForm& f) { EXPECT_TRUE(f.ProgramGroup->isVisibleTo(&f)); },
       [](TForm& f) { f.ProgramEdit->setText("/bin/true"); },
       {{"ExecuteFile", "/bin/true"}, {"ButtonType", "0"}},
       {}},
  };
  // The files are collected here and read after the loop, so that one Python start serves all
  // cases.
  std::vector<std::pair<QString, QString>> written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own file, numbered from 0, because the files must still hold their
    // results when Python reads them after the loop.
    File = Folder + QStringLiteral("/operatorPacking%1.ini").arg(written.size());
    // Button1x1 is the last section of the text, so the lines of the case added at the end belong
    // to it.
    WriteAll(File, QByteArray("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\n") + c.Section);
    Asked.clear();
    auto form = Open(QStringLiteral("Button1x1"));
    if (c.Check) c.Check(*form);
    c.Edit(*form);
    form->accept();
    // Exactly one question: a second entry would be a warning or an error that the case does not
    // expect.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Settings of button changed. Save?");
    EXPECT_EQ(Asked[0].DefaultResult, mrYes);  // Return keeps the changes
    EXPECT_TRUE(form->Saved());
    // A failed ASSERT above leaves the test, so entry i of written always belongs to case i. The
    // checks after the loop rely on that.
    written.push_back({File, QStringLiteral("Button1x1")});
  }
  const std::vector<QJsonObject> sections = PythonSections(written);
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    for (const auto& [key, value] : cases[i].Keys) EXPECT_EQ(sections[i].value(key).toString(), value) << key;
    for (const char* key : cases[i].Absent) EXPECT_FALSE(sections[i].contains(key)) << key;
  }
}

TEST_F(OperatorButtonConfig, DefaultValueReadsBackWithoutQuotes) {
  WriteAll(File, "[Button1x1]\r\nLabelName=a.vlx\r\nColumn2DefaultValue=\"ABC\"\r\n");
  auto form = Open(QStringLiteral("Button1x1"));
  // The window opens on column 1, which has no default value here. The value of column 2 appears
  // only once that column is chosen.
  EXPECT_EQ(form->ColumnDefaultEdit->text(), "");
  form->ColumnNumberCombo->setCurrentIndex(1);
  EXPECT_EQ(form->ColumnDefaultEdit->text(), "ABC");
  // Columns is indexed by the column number, unlike the list: column 2 is list index 1 but
  // Columns[2].
  EXPECT_EQ(form->ShownButton().Columns[2].DefaultValue, "ABC");
}

TEST_F(OperatorButtonConfig, OkWithoutChangesAsksNothingAndLeavesTheFileAlone) {
  // Values the window must show as they are: a font not installed, a printer not defined,
  // columns of a database file that is not there, a sub-panel without a file.
  const QByteArray text =
      "; kept\r\n[Panel]\r\nVersion=2\r\nLastEditButton=Button1x1\r\n[Button1x1]\r\nVisible=1\r\n"
      "LabelName=\"/labels/box.vlx\"\r\nFontName=No Such Font\r\nFontSize=13\r\nFontColor=255\r\n"
      "DefaultPrinter=Gone\r\nDatabaseActive=1\r\nDatabaseName=/nowhere/items.csv\r\nTableName=items.csv\r\n"
      "Column0=Code\r\nColumn0DefaultValue=\"7\"\r\nColumn1=Name\r\nColumn1Width=40\r\nColumn1Hidden=0\r\n"
      "Column3=Size\r\nCaption=A#13B\r\nShortcut=65\r\nOther=kept\r\n"
      "[Button1x2]\r\nButtonType=1\r\nPanelName=Missing\r\n";
  WriteAll(File, text);
  // The first section is a print button full of values that cannot be resolved, the second a
  // button whose sub-panel is missing.
  for (const char* section : {"Button1x1", "Button1x2"}) {
    SCOPED_TRACE(section);
    Asked.clear();
    auto form = Open(QString::fromLatin1(section));
    form->accept();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Asked.empty()) << Asked.front().Text.toStdString();
    EXPECT_FALSE(form->Saved());
    // The comparison is byte for byte, so the comment line, the unknown key and the order of the
    // keys must survive as well.
    EXPECT_EQ(ReadAll(File), text);
  }
  auto form = Open(QStringLiteral("Button1x1"));
  EXPECT_EQ(form->FontNameCombo->currentText(), "No Such Font");
  // Column 0 is the column to filter by and has its own list. The other list shows the name of the
  // column being edited, at first column 1.
  EXPECT_EQ(form->FilterColumnCombo->currentText(), "Code");
  EXPECT_EQ(form->ColumnNameCombo->currentText(), "Name");
  EXPECT_EQ(form->TitleMemo->toPlainText(), "A\nB");
}

TEST_F(OperatorButtonConfig, NewButtonTakesOverTheLastEditedPrintButton) {
  WriteAll(File,
           "[Panel]\r\nLastEditButton=Button1x1\r\n[Button1x1]\r\nVisible=1\r\nLabelName=x.vlx\r\n"
           "AskAboutLabelQuantity=0\r\nDefaultLabelQuantity=5\r\nDefaultPrinter=Zebra\r\nFontName=Courier\r\n"
           "FontSize=20\r\nFontStyle=bold\r\nConfirmPrinting=0\r\nDescription=not taken\r\n");
  // The file has no section for Button2x2, so its starting values come from the button that
  // LastEditButton names.
  auto form = Open(QStringLiteral("Button2x2"));
  EXPECT_EQ(form->QuantitySpin->value(), 5);
  EXPECT_FALSE(form->AskQuantityChBox->isChecked());
  EXPECT_FALSE(form->ConfirmChBox->isChecked());
  EXPECT_EQ(form->DefaultPrinterCombo->currentText(), "Zebra");
  EXPECT_EQ(form->FontNameCombo->currentText(), "Courier");
  EXPECT_EQ(form->FontSizeCombo->currentText(), "20");
  EXPECT_EQ(form->FontStyleCombo->currentIndex(), 2);
  // What belongs to one button is not taken over: the title starts as the section's name, and the
  // label and description start empty.
  EXPECT_EQ(form->TitleMemo->toPlainText(), "Button2x2");
  EXPECT_EQ(form->LabelNameEdit->text(), "");
  EXPECT_EQ(form->DescriptionEdit->text(), "");
  // Values taken over are the starting point and not an edit, so they alone do not count as a
  // change.
  EXPECT_FALSE(form->Changed());

  // A print button cannot be saved without a label, and this edit is also the change that makes
  // accept() save.
  form->LabelNameEdit->setText("y.vlx");
  form->accept();
  ASSERT_TRUE(form->Saved());
  const std::vector<QJsonObject> read =
      PythonSections({{File, QStringLiteral("Button2x2")}, {File, QStringLiteral("Panel")}});
  const QJsonObject& keys = read[0];
  EXPECT_EQ(keys.value("DefaultLabelQuantity").toString(), "5");
  EXPECT_EQ(keys.value("DefaultPrinter").toString(), "Zebra");
  EXPECT_EQ(keys.value("FontSize").toString(), "20");
  EXPECT_EQ(keys.value("LabelName").toString(), "y.vlx");
  // Saving makes this button the last edited one, so the next new button would start from its
  // values.
  EXPECT_EQ(read[1].value("LastEditButton").toString(), "Button2x2");
}

TEST_F(OperatorButtonConfig, NoSaveKeepsTheFileAndOkRefusesWhatCannotBeStored) {
  using TForm = TfmOperatorKeyConfigForm;
  // Each edit leaves one value that cannot be stored. Quotes and blanks around nothing count as no
  // label name, and emptied number fields are refused, not read as 0.
  const struct {
    const char* Name;
    std::function<void(TForm&)> Edit;
    const char* Message;
  } cases[] = {
      {"print without a label", [](TForm& f) { f.LabelNameEdit->setText("  \"\"  "); }, "Label file not defined!"},
      {"panel opens itself",
       [](TForm& f) {
         // Action 1 opens a sub-panel, and Packing is the panel that the button itself is on.
         f.ActionCombo->setCurrentIndex(1);
         f.SubPanelCombo->setCurrentText("Packing");
       },
       "Panels are looped!"},
      {"program without a file",
       [](TForm& f) {
         f.ActionCombo->setCurrentIndex(4);
         f.ProgramEdit->clear();
       },
       "File to execute not specified!"},
      {"empty font size", [](TForm& f) { f.FontSizeCombo->setCurrentText(""); },
       "The font size must be a whole number above 0."},
      {"empty column count", [](TForm& f) { f.ColumnCountEdit->clear(); },
       "The numbers of columns and lines of the buttons must be whole numbers."},
  };
  const QByteArray text = "[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(File, text);
    Asked.clear();
    auto form = Open(QStringLiteral("Button1x1"));
    c.Edit(*form);
    form->accept();
    // The error comes in place of the save question: with Answer at Yes, a question asked first
    // would be a second entry here.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, c.Message);
    EXPECT_EQ(Asked[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(form->result(), 0);  // the window stays with the user's values
    EXPECT_EQ(ReadAll(File), text);
  }
  // Another panel of the same list is no loop; answering No closes without writing.
  WriteAll(File, text);
  Asked.clear();
  Answer = mrNo;
  auto form = Open(QStringLiteral("Button1x1"));
  form->ActionCombo->setCurrentIndex(1);
  form->SubPanelCombo->setCurrentText("Store");
  form->accept();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Icon, TMsgIcon::Question);
  // No also closes the window as accepted, so the result alone does not tell whether anything was
  // written; the file shows it.
  EXPECT_EQ(form->result(), int(QDialog::Accepted));
  EXPECT_EQ(ReadAll(File), text);
}

TEST_F(OperatorButtonConfig, ConnectionTextTheCodePageLacksIsRefusedNamingTheCharacters) {
  const QByteArray text = "[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\nDatabaseType=1\r\n";
  WriteAll(File, text);
  auto form = Open(QStringLiteral("Button1x1"));
  form->QueryChBox->setChecked(true);
  // The hook stands in for the SQL editor; returning true means that the edited text was
  // confirmed.
  form->EditQueryHook = [](QWidget*, QString& query) {
    query = QStringLiteral("SELECT * FROM t WHERE name = '漢字漢'");
    return true;
  };
  form->EditQuery();
  form->accept();
  ASSERT_EQ(Asked.size(), 1u);
  // Each character is named once, in the order it appears, although 漢 is in the query twice.
  EXPECT_EQ(Asked[0].Text, "The connection or query holds characters that cannot be stored: 漢字");
  EXPECT_EQ(ReadAll(File), text);
}

// A CSV file's columns fill the column choices; a SQLite query's columns come with "{where}"
// read as no condition; what is chosen is written.
TEST_F(OperatorButtonConfig, ColumnsOfAFileAndOfAQuery) {
  const QString csv = Folder + QStringLiteral("/items.csv");
  WriteAll(csv, "Code;Name;Size\r\n1;Box;S\r\n");
  WriteAll(File, QByteArray("[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\nDatabaseActive=1\r\nDatabaseName=") +
                     csv.toUtf8() + "\r\nColumnNamesInFirstRow=1\r\n");
  {
    // The inner block destroys this form before the Open further down replaces the INI object it
    // was given.
    auto form = Open(QStringLiteral("Button1x1"));
    // The entry for no selection comes first, then the three columns of the file, so Name is at
    // index 2.
    ASSERT_EQ(form->FilterColumnCombo->count(), 4);
    EXPECT_EQ(form->FilterColumnCombo->itemText(0), "(not selected)");
    EXPECT_EQ(form->FilterColumnCombo->itemText(2), "Name");
    form->ChooseFileDatabase(true);  // a text file is its own table: no chooser is asked
    EXPECT_EQ(form->TableNameLbl->text(), "items.csv");
    // The window still edits column 1, so Size is written as Column1, while the filter choice Code
    // is written as Column0.
    form->ColumnNameCombo->setCurrentText("Size");
    form->FilterColumnCombo->setCurrentText("Code");
    form->accept();
    ASSERT_TRUE(form->Saved());
  }
  // File is set to the second button's file below, so the path of the first is kept for the shared
  // reading at the end.
  const QString fileButtonFile = File;

  const QString db = Folder + QStringLiteral("/shop.sqlite");
  {
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("button_config_fixture"));
    sql.setDatabaseName(db);
    ASSERT_TRUE(sql.open());
    QSqlQuery(sql).exec(QStringLiteral("CREATE TABLE goods (ean TEXT, weight REAL, label TEXT)"));
    sql.close();
  }
  // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed. The block above
  // has ended the one, and the query was a temporary.
  QSqlDatabase::removeDatabase(QStringLiteral("button_config_fixture"));
  File = Folder + QStringLiteral("/operatorQuery.ini");
  WriteAll(File, "[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\nDatabaseActive=1\r\nDatabaseType=1\r\nIsQuery=1\r\n");
  auto form = Open(QStringLiteral("Button1x1"));
  // Both hooks must be in place before ChooseConnectionSource, which takes the connection from one
  // and, for a button with IsQuery=1, the query from the other.
  form->ChooseConnectionHook = [&](QWidget*, const QString&) {
    return std::optional<QString>(QStringLiteral("Provider=QSQLITE;Data Source=") + db);
  };
  form->EditQueryHook = [](QWidget*, QString& query) {
    query = QStringLiteral("SELECT label, ean FROM goods WHERE {where}");
    return true;
  };
  form->ChooseConnectionSource();
  EXPECT_EQ(form->SourceNameLbl->text(), db);
  // The entry for no selection and the two columns of the query, in the query's order. The table's
  // weight column is not selected and so not offered.
  ASSERT_EQ(form->QuantityFieldCombo->count(), 3);
  EXPECT_EQ(form->QuantityFieldCombo->itemText(1), "label");
  EXPECT_EQ(form->QuantityFieldCombo->itemText(2), "ean");
  form->LabelFromDatabaseChBox->setChecked(true);
  form->LabelColumnCombo->setCurrentText("label");
  form->LabelNameEdit->clear();  // the label name comes from the column
  form->accept();
  ASSERT_TRUE(form->Saved());
  const std::vector<QJsonObject> read =
      PythonSections({{fileButtonFile, QStringLiteral("Button1x1")}, {File, QStringLiteral("Button1x1")}});
  EXPECT_EQ(read[0].value("Column1").toString(), "Size");
  EXPECT_EQ(read[0].value("Column0").toString(), "Code");
  EXPECT_EQ(read[0].value("DatabaseActive").toString(), "1");
  EXPECT_EQ(read[0].value("TableName").toString(), "items.csv");
  const QJsonObject& keys = read[1];
  // The query and the connection string are stored as Base64 of text in the ANSI code page, so
  // they are decoded before the comparison.
  EXPECT_EQ(FromAnsiBase64(keys.value("Query").toString()), "SELECT label, ean FROM goods WHERE {where}");
  EXPECT_EQ(FromAnsiBase64(keys.value("ODBCConnectionString").toString()), "Provider=QSQLITE;Data Source=" + db);
  EXPECT_EQ(keys.value("LabelNameField").toString(), "label");
  EXPECT_EQ(keys.value("LabelNameFromDatabase").toString(), "1");
  EXPECT_EQ(keys.value("DatabaseActive").toString(), "1");
}

// A workbook asks whether its first row holds the column names; Cancel changes nothing.
TEST_F(OperatorButtonConfig, WorkbookAsksAboutItsFirstRow) {
  const QString book = TestEnv::Fixture(QStringLiteral("data/stock.xlsx"));
  WriteAll(File, QByteArray("[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\nDatabaseActive=1\r\nTableName=Stock$\r\n"
                            "DatabaseName=") +
                     book.toUtf8() + "\r\n");
  auto form = Open(QStringLiteral("Button1x1"));
  // Empty means that the question was cancelled. The hook reads this variable by reference, so
  // setting it later changes the next reply.
  std::optional<bool> answer;
  int asked = 0;
  form->AskColumnNamesHook = [&](QWidget*) {
    ++asked;
    return answer;
  };
  // The workbook's sheets are offered, the button's own first.
  QStringList offered;
  form->ChooseTableHook = [&](QWidget*, const QStringList& tables, const QString& selected) {
    offered = tables;
    return std::optional<QString>(selected);
  };
  form->ChooseFileDatabase(true);  // cancelled
  EXPECT_EQ(asked, 1);
  // After Cancel the button still has its old setting; the same call with a Yes then switches it
  // on.
  EXPECT_FALSE(form->ShownButton().ColumnNamesInFirstRow);
  answer = true;
  form->ChooseFileDatabase(true);
  EXPECT_TRUE(form->ShownButton().ColumnNamesInFirstRow);
  // Index 0 is the entry for no selection, so the names from the first row start at index 1.
  ASSERT_GE(form->ColumnNameCombo->count(), 3);
  EXPECT_EQ(form->ColumnNameCombo->itemText(1), "Item");
  EXPECT_EQ(form->ColumnNameCombo->itemText(2), "Qty");
  EXPECT_EQ(form->TableNameLbl->text(), "Stock$");
  EXPECT_EQ(offered, QStringList{"Stock$"});
}

// The value buttons ask the chooser with the columns up to the edited one, their values first.
TEST_F(OperatorButtonConfig, DefaultValueButtonsAskWithTheColumnsBefore) {
  // Column 3 is left out on purpose: columns 1, 2 and 4 have names, so there is a gap before
  // column 4.
  WriteAll(File,
           "[Button1x1]\r\nVisible=1\r\nLabelName=a.vlx\r\nDatabaseActive=1\r\nDatabaseName=/no/items.csv\r\n"
           "Column0=Code\r\nColumn1=A\r\nColumn1DefaultValue=\"x\"\r\nColumn2=B\r\nColumn4=D\r\n");
  auto form = Open(QStringLiteral("Button1x1"));
  std::vector<TButtonValueRequest> asked;
  form->ChooseValueHook = [&](QWidget*, const TButtonValueRequest& request) {
    asked.push_back(request);
    return std::optional<QString>(QStringLiteral("v"));
  };
  form->ColumnNumberCombo->setCurrentIndex(1);
  form->ColumnDefaultBtn->click();
  ASSERT_EQ(asked.size(), 1u);
  // Index 1 edits column 2, so the request carries columns 1 and 2, the edited one last, and
  // leaves out column 4. The value x of column 1 goes along, to narrow down the choice.
  ASSERT_EQ(asked[0].Conditions.size(), 2u);
  EXPECT_EQ(asked[0].Conditions[0][0], "A");
  EXPECT_EQ(asked[0].Conditions[0][2], "x");
  EXPECT_EQ(asked[0].Conditions[1][0], "B");
  EXPECT_FALSE(asked[0].Filter);
  EXPECT_EQ(asked[0].DatabaseFileName, "/no/items.csv");
  EXPECT_EQ(form->ColumnDefaultEdit->text(), "v");
  // Index 3 is column 4. It has a name itself, but the nameless column 3 lies before it, so the
  // conditions would have a hole.
  form->ColumnNumberCombo->setCurrentIndex(3);  // column 3 has no name: nothing is asked
  form->ColumnDefaultBtn->click();
  EXPECT_EQ(asked.size(), 1u);
  // The filter button asks about column 0, whatever column is being edited, and its answer goes
  // into its own field.
  form->FilterValueBtn->click();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].Filter);
  EXPECT_EQ(asked[1].Conditions[0][0], "Code");
  EXPECT_EQ(form->FilterValueEdit->text(), "v");
}

TEST_F(OperatorButtonConfig, ControlsCarryTheirCaptionsAsAccessibleNames) {
  WriteAll(File, "[Button1x1]\r\nVisible=1\r\n");
  auto form = Open(QStringLiteral("Button1x1"));
  // Screen readers announce the accessible name, and edit fields and lists have no text of their
  // own that could serve as one.
  EXPECT_EQ(form->VisibleChBox->accessibleName(), "Button visible");
  EXPECT_EQ(form->ShortcutCombo->accessibleName(), "Keyboard shortcut");
  EXPECT_EQ(form->TitleMemo->accessibleName(), "Caption");
  EXPECT_EQ(form->ChooseTableBtn->accessibleName(), "Choose table...");
  EXPECT_EQ(form->DatabaseFileEdit->accessibleName(), "File name");
}

}  // namespace
