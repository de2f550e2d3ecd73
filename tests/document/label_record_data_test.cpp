// A label's data from outside its file: the bound table's current record in the field-bound
// objects (at opening and at every move), the label's connection for formulas and unique
// values, the last SSCC and the global counters taken in on opening, and the elements of a
// GS1 barcode as value sources.
#include "label_test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/string_list.h"
#include "barcodes/codec/iz_record.h"
#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "model/barcode_model.h"
#include "model/barcode_model_kind.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "platform/folders.h"

namespace {

// A bound source and what its rows hold in the two columns the label uses.
struct BoundSource {
  // Becomes the suffix of the test name and part of the folder names, so it must be unique and
  // hold only letters and digits.
  const char* Name;
  const char* Fixture;  // under tests/fixtures/data
  // A text file has no tables inside it, so its table goes by the name of the file itself.
  const char* Table;
  const char* TitleField;
  const char* CodeField;
  QStringList Titles;  // rows 1..3
  QStringList Codes;
  const char* SqlFormula;  // a formula reading the label's connection
  const char* SqlResult;
};

// The expected formula results join two parts with @: the 1 returned by opening the query and the
// field it found. For the text file, Bob's city is Berlin, which gives 1Berlin. Quotes are doubled
// because the SQL stands inside a quoted formula string. Both queries pick row 3, so the result
// can be told from the first row's values.
const BoundSource kSources[] = {
    {"Csv",
     "people.csv",
     "people.csv",
     "Name",
     "City",
     {"Smith, John", "Anna", "Bob"},
     {"Warsaw", QString::fromUtf8("Krak\xC3\xB3w"), "Berlin"},
     "SQLQUERYOPEN('SELECT City FROM \"people.csv\" WHERE Name = ''Bob''') @ SQLFIELDBYNAME('City')",
     "1Berlin"},
    {"Sqlite",
     "products.sqlite",
     "products",
     "name",
     "code",
     {"Tea", "Coffee \"Arabica\"\nroasted", "Cocoa"},
     {"A-1", "B-2", "C-3"},
     "SQLQUERYOPEN('SELECT name FROM products WHERE code = ''C-3''') @ SQLFIELDBYNAME('name')",
     "1Cocoa"},
};

// Base for the tests that feed a label from tables, INI lines or other objects. Add and LinkTo
// build labels in memory, while WriteBoundLabel puts one on disk for the tests that need a real
// opening. Texts reads back the three objects WriteBoundLabel creates.
class LabelRecordDataTest : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBarcodeModelKind();
  }

  // A label made with these program INI lines, its warnings kept like NewLabel's.
  std::unique_ptr<TThermalLabel> LabelWithIni(const QStringList& iniLines) {
    // The INI lines go in through the constructor, so they are already in place when the label is
    // loaded or used.
    auto label = std::make_unique<TThermalLabel>(pmCLP621, iniLines, QStringLiteral("tester"));
    label->SetProcShowErrors([this](const QStringList& list) {
      // Keeps the message up to its %s, so the prefix matches whatever model name is filled in. No
      // driver is registered in this suite, and that warning would otherwise upset the tests that
      // count Warnings.
      const QString noDriver = GetLangText("strPrinterModelHasNoDriver").section(QStringLiteral("%s"), 0, 0);
      for (const QString& warning : list)
        if (!warning.startsWith(noDriver)) Warnings << warning;
    });
    return label;
  }

  template <typename TModel>
  static TModel& Add(TThermalLabel& label, const QString& name) {
    // The label takes over the object and AddModel hands back a pointer to it, so the returned
    // reference is valid only as long as the label lives.
    auto* model = dynamic_cast<TModel*>(label.AddModel(std::make_unique<TModel>(&label)));
    model->SetObjectName(name);
    label.SetObjectID(*model);
    return *model;
  }

  // Leaves the object with exactly one source. The source is either an object's name, such as
  // Title, or a name with an element after a dot, such as Pallet.IZ00.
  static void LinkTo(IThObjectModel& model, const QString& source) {
    model.Sources().Clear();
    model.Sources().Add(source);
    model.SetLink(true);
  }

  // A label file beside a copy of the data file: a text and a Code 128 bound to two columns,
  // and a text linked to the first, all saved with texts of their own.
  QString WriteBoundLabel(const BoundSource& source, const QString& folder, const QString& titleField = QString()) {
    const QString data = folder + "/" + source.Fixture;
    // QFile::copy does not overwrite an existing file, so an earlier copy has to go first.
    QFile::remove(data);
    EXPECT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("data/") + source.Fixture), data));
    auto label = NewLabel();
    label->FFullDatabaseName = data;
    label->FDatabaseTableName = source.Table;
    auto& title = Add<TNumeratorModel>(*label, "Title");
    // A test passes titleField to bind Title to a column the table lacks; the Code object keeps
    // its proper column.
    title.SetField(titleField.isEmpty() ? QString(source.TitleField) : titleField);
    // The saved texts differ from every value in the tables, so a test can tell whether a text
    // came from the label file or from a record.
    title.SetText("stored title");
    auto& code = Add<TBarcodeModel>(*label, "Code");
    code.SetKind(bc128);
    code.SetField(source.CodeField);
    code.SetText("STORED");
    auto& copy = Add<TNumeratorModel>(*label, "Copy");
    LinkTo(copy, "Title");
    // No test expects this text back. Opening a label resolves the link even when the database
    // stays closed, so Copy then shows Title's text instead.
    copy.SetText("stored copy");
    label->FName = folder + "/bound.vlx";
    EXPECT_TRUE(PerformSaving(*label));
    return label->FName;
  }

  // Returns the texts in the fixed order Title, Code, Copy. A lost object shows up as a marker in
  // the list, so the comparison fails with a readable message instead of a null pointer.
  static QStringList Texts(TThermalLabel& label) {
    QStringList texts;
    for (const char* name : {"Title", "Code", "Copy"}) {
      const IThObjectModel* model = label.GetModel(name);
      texts << (model ? model->GetText() : QStringLiteral("<no object>"));
    }
    return texts;
  }
};

// Each TEST_P of this class runs once for every entry of kSources, so what it expects must hold
// for text files and SQLite alike.
class BoundLabelTest : public LabelRecordDataTest, public ::testing::WithParamInterface<BoundSource> {};

TEST_P(BoundLabelTest, OpenShowsTheCurrentRecordAndEveryMoveShowsTheNewOne) {
  const BoundSource& source = GetParam();
  const QString folder = TestEnv::FreshFolder(QStringLiteral("bound_") + source.Name);
  const QString fileName = WriteBoundLabel(source, folder);
  // Both files are read before the label is opened and compared at the end: opening, moving,
  // running formulas and binding again must write to neither.
  const QByteArray labelBytes = ReadAll(fileName);
  const QByteArray dataBytes = ReadAll(folder + "/" + source.Fixture);

  auto label = NewLabel();
  ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{}));
  EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join("\n").toStdString();
  ASSERT_TRUE(label->TableActive());
  // The third value repeats the first because Copy is bound to no column. It gets the record's
  // value through its link to Title.
  EXPECT_EQ(Texts(*label), QStringList({source.Titles[0], source.Codes[0], source.Titles[0]}));
  EXPECT_FALSE(label->GetModified());  // the record's values are no edits

  // Records count from 1 and the lists from 0, so record 2 is expected to show Titles[1] and
  // Codes[1].
  ASSERT_TRUE(label->MoveToRecord(2));
  EXPECT_EQ(Texts(*label), QStringList({source.Titles[1], source.Codes[1], source.Titles[1]}));
  ASSERT_TRUE(label->MoveToRecord(3));
  EXPECT_EQ(Texts(*label), QStringList({source.Titles[2], source.Codes[2], source.Titles[2]}));
  EXPECT_FALSE(label->GetModified());
  // A label with edits of its own keeps them marked through a move.
  label->SetModified(true);
  label->MoveToRecord(1);
  EXPECT_EQ(label->GetModel("Title")->GetText(), source.Titles[0]);
  EXPECT_TRUE(label->GetModified());

  // Formulas read the label's connection; while the label is shown they act on nothing.
  EXPECT_EQ(label->ComputeFormula(source.SqlFormula), "-1");
  label->SetFormulaSideEffectsAllowed(true);
  EXPECT_EQ(label->ComputeFormula(source.SqlFormula), source.SqlResult);
  // Bound afresh, the label shows its first record and formulas follow the new connection.
  label->MoveToRecord(3);
  // Binds again while the old connection is still open and the label stands on record 3, so the
  // first record's code below can only come from the new binding.
  ASSERT_TRUE(label->LoadDatabase());
  EXPECT_EQ(label->GetModel("Code")->GetText(), source.Codes[0]);
  EXPECT_EQ(label->ComputeFormula(source.SqlFormula), source.SqlResult);
  label->DisconnectDatabase();
  // Side effects are still allowed at this point, so this -1 reports the closed connection and not
  // the switch that gave -1 earlier.
  EXPECT_EQ(label->ComputeFormula("SQLCONNECTED"), "-1");

  EXPECT_EQ(ReadAll(fileName), labelBytes);
  EXPECT_EQ(ReadAll(folder + "/" + source.Fixture), dataBytes);
}

TEST_P(BoundLabelTest, WithDontOpenDatabaseNothingIsOpened) {
  const BoundSource& source = GetParam();
  const QString fileName = WriteBoundLabel(source, TestEnv::FreshFolder(QStringLiteral("closed_") + source.Name));
  auto label = NewLabel();
  TLoadOptions options;
  // The load must still succeed as a whole: FLoaded is set and the link from Copy to Title works,
  // but no connection exists for records or for formulas.
  options.DontOpenDatabase = true;
  ASSERT_TRUE(LoadLabel(*label, fileName, options));
  EXPECT_TRUE(label->FLoaded);
  EXPECT_FALSE(label->TableActive());
  EXPECT_EQ(label->Database().Connection(), nullptr);
  EXPECT_FALSE(label->FormulaDatabase().isValid());
  EXPECT_EQ(Texts(*label), QStringList({"stored title", "STORED", "stored title"}));
  // Without an open table a move answers false; it does not throw.
  EXPECT_FALSE(label->MoveToRecord(2));
}

TEST_P(BoundLabelTest, AFieldTheTableLacksKeepsItsObjectsTextWithAWarning) {
  const BoundSource& source = GetParam();
  const QString fileName =
      WriteBoundLabel(source, TestEnv::FreshFolder(QStringLiteral("field_") + source.Name), "Missing");
  auto label = NewLabel();
  ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{}));
  // Fields fail one by one. Code still takes its value from the first record, while Title keeps
  // its saved text and hands it on to Copy.
  EXPECT_EQ(Texts(*label), QStringList({"stored title", source.Codes[0], "stored title"}));
  ASSERT_EQ(Warnings.size(), 1);
  // The single warning has to name both the object and the column, so the user knows which binding
  // to mend.
  EXPECT_TRUE(Warnings[0].contains("Title") && Warnings[0].contains("Missing")) << Warnings[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sources, BoundLabelTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LabelRecordDataTest, ALabelWhoseTableCannotOpenKeepsItsTextsAndSaysWhy) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("unopened"));
  const QString fileName = WriteBoundLabel(kSources[1], folder);
  // Writes a variant of the bound label under another file name, so each case starts from the same
  // original. The original is opened without its database; otherwise the first record's values
  // would replace the stored texts and be saved in their place.
  auto rebind = [&](const QString& database, const QString& table) {
    auto label = NewLabel();
    ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{.DontOpenDatabase = true}));
    label->FFullDatabaseName = database;
    label->FDatabaseTableName = table;
    label->FName = folder + "/rebound.vlx";
    ASSERT_TRUE(PerformSaving(*label));
  };
  struct Case {
    const char* Name;
    QString Database;
    const char* Table;
    int Answer;  // to the error question: 7 open without the database, 2 close the label
    bool Opens;
  };
  const Case cases[] = {
      {"missing file", folder + "/gone.csv", "gone.csv", 7, true},
      {"missing table, open without it", folder + "/products.sqlite", "nosuch", 7, true},
      {"missing table, close the label", folder + "/products.sqlite", "nosuch", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    rebind(c.Database, c.Table);
    auto label = NewLabel();
    QStringList said;
    // Both ways of reporting fill one list, so each case demands exactly one message whichever way
    // it arrives. They have to be set before LoadLabel, because the database is opened during the
    // load.
    label->Database().Services().ShowWarning = [&](const QString&, const QString& text) { said << text; };
    label->Database().Services().ShowDatabaseError = [&](const QString& message, const QString&) {
      said << message;
      return c.Answer;
    };
    EXPECT_EQ(LoadLabel(*label, folder + "/rebound.vlx", TLoadOptions{}), c.Opens);
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].isEmpty());
    EXPECT_EQ(label->FLoaded, c.Opens);
    EXPECT_FALSE(label->TableActive());
    // Holds for the refused label too: its objects already have the file's texts when the answer 2
    // makes LoadLabel return false, and only FLoaded tells the two outcomes apart.
    EXPECT_EQ(Texts(*label), QStringList({"stored title", "STORED", "stored title"}));
    if (!c.Opens) {
      EXPECT_FALSE(label->GetModified());
    }
  }
}

TEST_F(LabelRecordDataTest, ADatabaseMovedWithItsLabelIsFoundBesideIt) {
  // A label made on another machine names its data by that machine's path.
  const QString folder = TestEnv::FreshFolder(QStringLiteral("moved"));
  const QString fileName = WriteBoundLabel(kSources[0], folder);
  {
    auto label = NewLabel();
    ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{.DontOpenDatabase = true}));
    // The backslashes must count as separators on every platform, so that people.csv is what gets
    // looked for in the label's folder.
    label->FFullDatabaseName = "C:\\Etykiety\\people.csv";
    ASSERT_TRUE(PerformSaving(*label));
  }
  auto label = NewLabel();
  ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{}));
  EXPECT_TRUE(label->TableActive());
  EXPECT_EQ(label->GetModel("Title")->GetText(), "Smith, John");
}

TEST_F(LabelRecordDataTest, NonAsciiTextFilesReadAsWrittenWithOrWithoutByteOrderMark) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("utf8_csv"));
  // The letter d is written as \x64 because a plain d after \xB3 would be read as one more
  // hexadecimal digit of that escape.
  const QByteArray rows = "Miasto,Kod\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA,\xE2\x82\xAC-1\r\n";  // Łódź, €-1
  for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(mark.isEmpty() ? "without mark" : "with mark");
    const QString csv = folder + (mark.isEmpty() ? "/plain.csv" : "/marked.csv");
    WriteAll(csv, mark + rows);
    auto label = NewLabel();
    auto& city = Add<TNumeratorModel>(*label, "City");
    city.SetField("Miasto");  // the first column: a mark must not become part of its name
    auto& code = Add<TNumeratorModel>(*label, "Code");
    code.SetField("Kod");
    label->FFullDatabaseName = csv;
    label->FDatabaseTableName = Folders::ExtractFileName(csv);
    QStringList failures;
    // The list collects the fields that could not be filled. With a byte order mark left in the
    // first column's name, Miasto would not be found and would be listed here.
    ASSERT_TRUE(label->LoadDatabase(&failures));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_EQ(city.GetText(), QString::fromUtf8("\xC5\x81\xC3\xB3\x64\xC5\xBA"));
    EXPECT_EQ(code.GetText(), QString::fromUtf8("\xE2\x82\xAC-1"));
  }
}

TEST_F(LabelRecordDataTest, ValuesWrittenBackReachTheDatabaseOnlyWhereTheyStay) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("write_back"));
  auto label = NewLabel();
  // Having no database is an ordinary answer of false, whereas a column the open table lacks,
  // tried further down, throws.
  EXPECT_FALSE(label->WriteCurrentRecordField("name", "Mocha"));  // no database

  const QString db = folder + "/products.sqlite";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/products.sqlite"), db));
  label->FFullDatabaseName = db;
  label->FDatabaseTableName = "products";
  ASSERT_TRUE(label->LoadDatabase());
  ASSERT_TRUE(label->MoveToRecord(2));
  // The column is called name in the table; field names match without regard to case, for writing
  // here and for reading on the next line.
  ASSERT_TRUE(label->WriteCurrentRecordField("NAME", "Mocha"));
  EXPECT_EQ(label->CurrentRecordField("name"), "Mocha");
  EXPECT_THROW(label->WriteCurrentRecordField("Missing", "x"), EMyException);
  // Closed first, so the separate connection below reads what has reached the file and not what
  // the label's own connection still holds.
  label->CloseDatabase();
  {
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "write_back_check");
    check.setDatabaseName(db);
    ASSERT_TRUE(check.open());
    QSqlQuery q(check);
    ASSERT_TRUE(q.exec("SELECT code, name FROM products ORDER BY code"));
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + "=" + q.value(1).toString();
    EXPECT_EQ(rows, QStringList({"A-1=Tea", "B-2=Mocha", "C-3=Cocoa"}));
  }
  // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which is why
  // both live in the block above.
  QSqlDatabase::removeDatabase("write_back_check");

  // A text file is read into memory: a write there would be lost, so it is refused.
  const QString csv = folder + "/people.csv";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/people.csv"), csv));
  label->FFullDatabaseName = csv;
  label->FDatabaseTableName = "people.csv";
  ASSERT_TRUE(label->LoadDatabase());
  EXPECT_THROW(label->WriteCurrentRecordField("City", "Paris"), EMyException);
  EXPECT_EQ(ReadAll(csv), ReadAll(TestEnv::Fixture("data/people.csv")));
}

TEST_F(LabelRecordDataTest, WorkbookFieldNames) {
  auto label = NewLabel();
  EXPECT_EQ(label->CorrectFieldName("Net.Weight"), "Net.Weight");  // a database table
  label->FIsExcel = true;
  label->FColumnNamesInFirstRow = true;
  // In a workbook whose first row names the columns, a dot in a name is turned into a number sign.
  EXPECT_EQ(label->CorrectFieldName("Net.Weight"), "Net#Weight");
  label->FColumnNamesInFirstRow = false;
  // Without a heading row, column letters of either case become F and the column's number, counted
  // in base 26 from A = 1. AZ is 1 * 26 + 26 = 52 and BA is 2 * 26 + 1 = 53. Three letters, a
  // digit or nothing at all give an empty name.
  const std::pair<const char*, const char*> columns[] = {{"a", "F1"},   {"Z", "F26"}, {"aa", "F27"}, {"AZ", "F52"},
                                                         {"BA", "F53"}, {"ABC", ""},  {"1", ""},     {"", ""}};
  for (const auto& [letters, field] : columns) EXPECT_EQ(label->CorrectFieldName(letters), field) << letters;

  // A text file always names its columns in its first row, whatever the label says.
  label->FFullDatabaseName = TestEnv::Fixture("data/people.csv");
  label->FDatabaseTableName = "people.csv";
  ASSERT_TRUE(label->LoadDatabase());
  EXPECT_TRUE(label->FIsExcel);
  // FColumnNamesInFirstRow was last set to false above, and under that rule City would come out
  // empty as ABC did. For the text file it stays a column name.
  EXPECT_EQ(label->CorrectFieldName("City"), "City");
  EXPECT_EQ(label->CurrentRecordField(label->CorrectFieldName("City")), "Warsaw");
}

TEST_F(LabelRecordDataTest, AnObjectOnAFixedWorkbookRowKeepsItWhileTheRecordMoves) {
  auto label = NewLabel();
  auto& item = Add<TNumeratorModel>(*label, "Item");
  item.SetField("Item");
  auto& fixed = Add<TNumeratorModel>(*label, "Fixed");
  fixed.SetField("Item");
  fixed.SetConstantExcelRowEnabled(true);
  // Row 1 is the first data row, below the headings, and holds Bolt. Row 0, used for the next
  // object, stands for the heading itself and so gives Qty.
  fixed.SetConstantExcelRow("1");
  auto& heading = Add<TBarcodeModel>(*label, "Heading");
  heading.SetKind(bc128);
  heading.SetField("Qty");
  heading.SetConstantExcelRowEnabled(true);
  heading.SetConstantExcelRow("0");
  label->FFullDatabaseName = TestEnv::Fixture("data/stock.xlsx");
  label->FDatabaseTableName = "Stock$";
  label->FColumnNamesInFirstRow = true;
  ASSERT_TRUE(label->LoadDatabase());
  ASSERT_TRUE(label->MoveToRecord(2));
  EXPECT_EQ(item.GetText(), "Nut; M6");
  EXPECT_EQ(fixed.GetText(), "Bolt");
  EXPECT_EQ(heading.GetText(), "Qty");
  EXPECT_EQ(label->Database().Table()->RecNo(), 2);  // reading a fixed row moves nothing

  struct Case {
    const char* Row;
    std::optional<QString> Value;
  };
  // The label stands on record 2 here. A row below the first gives the first row's Bolt; 99, an
  // empty row and a 2 between spaces all give Nut; M6.
  for (const Case& c : {Case{"-3", "Bolt"}, Case{"99", "Nut; M6"}, Case{"", "Nut; M6"}, Case{" 2 ", "Nut; M6"}})
    EXPECT_EQ(label->GetDatabaseValue("Item", c.Row, true), c.Value) << c.Row;
  EXPECT_EQ(label->GetDatabaseValue("Item", "1", false), "Nut; M6");  // switched off
  // A missing column gives no value at all, which differs from an empty text. A row that is not a
  // number is an error and throws.
  EXPECT_EQ(label->GetDatabaseValue("Missing", "1", true), std::nullopt);
  EXPECT_THROW(label->GetDatabaseValue("Item", "first", true), EMyException);
}

TEST_F(LabelRecordDataTest, UniqueValuesGoToTheLabelsUniqueValuesConnection) {
  const QString db = TestEnv::FreshFolder(QStringLiteral("unique_db")) + "/unique.sqlite";
  {
    QSqlDatabase make = QSqlDatabase::addDatabase("QSQLITE", "unique_make");
    make.setDatabaseName(db);
    ASSERT_TRUE(make.open());
    // The unrelated table makes sure the database file exists before the label connects, while
    // leaving the label's own table still to be created.
    QSqlQuery(make).exec("CREATE TABLE other (x TEXT)");
  }
  QSqlDatabase::removeDatabase("unique_make");
  auto label = LabelWithIni({"[Numbering]", "UseDatabaseToCheckUniqueValues=1",
                             "UniqueValuesDatabaseConnectionString=Provider=QSQLITE;Data Source=" + db});
  label->FName = "/labels/Box.vlx";
  auto& lot = Add<TNumeratorModel>(*label, "Lot");
  lot.SetText("L-1");
  // A successful check also records the value, so the same text fails the second time and passes
  // again only once it has changed to L-2.
  EXPECT_TRUE(lot.CheckUniqueValue());
  EXPECT_FALSE(lot.CheckUniqueValue());
  lot.SetText("L-2");
  EXPECT_TRUE(lot.CheckUniqueValue());
  // The table is named after the label file without folder or extension, then the object:
  // /labels/Box.vlx and Lot give Box_Lot. The label need not exist on disk for that.
  EXPECT_TRUE(QSqlDatabase::database(label->OpenUniqueValuesConnection()).tables().contains("Box_Lot"));
}

TEST_F(LabelRecordDataTest, OpeningTakesInTheLastSsccAndGlobalCounters) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("stored_values"));
  const QString fileName = folder + "/stored.vlx";
  {
    auto label = NewLabel();
    auto& pallet = Add<TBarcodeModel>(*label, "Pallet");
    pallet.SetKind(bcEAN128);
    // The last of the 18 digits is a check digit. Here the 1 before it weighs 3, and 7 more make
    // 10; in the next barcode the 2 weighs 6, so the digit is 4.
    pallet.GetEAN128()[iz00] = {true, false, "000000000000000017", {}, 1};
    // An SSCC another object supplies stays that object's.
    auto& fed = Add<TBarcodeModel>(*label, "Fed");
    fed.SetKind(bcEAN128);
    fed.GetEAN128()[iz00] = {true, false, "000000000000000024", {}, 1};
    fed.GetEAN128()[iz00].LinkedWith[0] = {lkObject, "Source"};
    Add<TNumeratorModel>(*label, "Source").SetText("000000000000000024");
    // Linked to the barcode's SSCC element, so it shows whether a number replaced during opening
    // also reaches the objects that depend on it.
    LinkTo(Add<TNumeratorModel>(*label, "Shown"), "Pallet.IZ00");
    auto& counter = Add<TNumeratorModel>(*label, "Counter");
    counter.SetGlobalCounter(true);
    // Spelled differently from the key PALETA in the INI and paleta in the shared file: counter
    // names match without regard to case.
    counter.SetGlobalCounterName("Paleta");
    counter.SetText("0001");
    auto& unnamed = Add<TNumeratorModel>(*label, "Unnamed");
    unnamed.SetGlobalCounter(true);
    // Neither the INI nor the shared file has a counter of this name, so the object must keep its
    // saved 0005.
    unnamed.SetGlobalCounterName("Nowhere");
    unnamed.SetText("0005");
    label->FName = fileName;
    ASSERT_TRUE(PerformSaving(*label));
  }
  const QStringList ini = {"[EAN128]", "IncrementSSCC=1", "LastSSCC=12345", "[GlobalCounters]", "PALETA=0042"};
  auto label = LabelWithIni(ini);
  ASSERT_TRUE(LoadLabel(*label, fileName, TLoadOptions{}));
  // 17 digits 00000000000012345 weigh 3,1,3... from the right: 33, so the check digit is 7.
  EXPECT_EQ(dynamic_cast<TBarcodeModel*>(label->GetModel("Pallet"))->GetEAN128()[iz00].Value, "000000000000123457");
  EXPECT_EQ(label->GetModel("Shown")->GetText(), "000000000000123457");
  EXPECT_EQ(dynamic_cast<TBarcodeModel*>(label->GetModel("Fed"))->GetEAN128()[iz00].Value, "000000000000000024");
  EXPECT_EQ(label->GetModel("Counter")->GetText(), "0042");
  EXPECT_EQ(label->GetModel("Unnamed")->GetText(), "0005");

  // Without IncrementSSCC the stored SSCC stays; with numbering.ini the counters come from
  // GlobalCounters.val in its RemotePath.
  const QString shared = TestEnv::FreshFolder(QStringLiteral("shared_numbering"));
  // This file lies in the program folder and not in the test's own, so it would affect every label
  // opened while it exists.
  const QString numberingIni = Folders::WritableProgramFolder() + "numbering.ini";
  WriteAll(numberingIni, "[Settings]\r\nRemotePath=" + shared.toUtf8() + "\r\n");
  WriteAll(shared + "/GlobalCounters.val", "Other=1\r\npaleta=0077\r\n");
  // The INI still offers 0042 for the same counter, so the 0077 expected below proves that the
  // shared file wins.
  auto second = LabelWithIni({"[GlobalCounters]", "PALETA=0042"});
  // The result is kept and checked only after numbering.ini is gone, because a failing ASSERT_TRUE
  // leaves the test at once and would leave the file behind for later tests.
  const bool loaded = LoadLabel(*second, fileName, TLoadOptions{});
  QFile::remove(numberingIni);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(dynamic_cast<TBarcodeModel*>(second->GetModel("Pallet"))->GetEAN128()[iz00].Value, "000000000000000017");
  EXPECT_EQ(second->GetModel("Counter")->GetText(), "0077");
}

TEST_F(LabelRecordDataTest, GS1ElementsAreSourcesOfTheirOwn) {
  auto label = NewLabel();
  auto& code = Add<TBarcodeModel>(*label, "BC");
  code.SetKind(bcEAN128);
  // Points at the barcode's own table, indexed by the iz constants, so the assignments below
  // change the barcode directly.
  TIZRecord* table = code.GetEAN128();
  table[iz01] = {true, false, "09501101530003", {}, 1};
  table[iz10] = {true, false, "LOT7", {}, 2};
  auto& lot = Add<TNumeratorModel>(*label, "Lot");
  LinkTo(lot, "BC.IZ10");
  auto& whole = Add<TNumeratorModel>(*label, "Whole");
  LinkTo(whole, "BC.text");
  Add<TRectangleModel>(*label, "Frame");
  // No load resolves the links here, so the test does it by hand: sources and clients are matched
  // first, then the values are passed along those links.
  label->VerifySourcesAndClients();
  label->UpdateValues(false);

  EXPECT_EQ(lot.GetText(), "LOT7");
  EXPECT_EQ(whole.GetText(), "(01)09501101530003(10)LOT7");
  // Object and element names are both found without regard to case.
  EXPECT_EQ(label->SourceValue("bc.TEXT", ""), "(01)09501101530003(10)LOT7");
  EXPECT_EQ(label->SourceValue("bc.iz01", ""), "09501101530003");
  // An element the barcode does not use, a number missing or out of range and an unknown word all
  // give an empty value, not an error.
  for (const char* name : {"BC.IZ17", "BC.IZ", "BC.IZ9999", "BC.other"})
    EXPECT_EQ(label->SourceValue(name, ""), "") << name;
  // Lot and Whole are the two clients. Asking for a value through SourceValue does not add one.
  EXPECT_EQ(label->GetModel("BC")->Clients().Count(), 2);

  // A changed element reaches the object linked to it.
  code.SetIZValue("LOT8", iz10);
  code.UpdateClientsValues();
  EXPECT_EQ(lot.GetText(), "LOT8");

  QStringList sources;
  lot.FillSources(sources);
  // The choices for Lot leave out Lot itself and Frame, a rectangle with no value to offer. Of the
  // barcode's elements only the two in use are listed, followed by its whole text.
  EXPECT_EQ(sources, QStringList({NoneText(), "BC.IZ01", "BC.IZ10", "BC.text", "Whole"}));
}

}  // namespace
