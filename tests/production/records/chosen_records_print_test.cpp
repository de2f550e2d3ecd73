// What printing chosen records decides without a window: the label files a button names, the
// records of a label's table the operator chose, and a printer's answer about a waiting label.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <deque>

#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "printers/peel_off/status_channel.h"
#include "production/records/chosen_records_print.h"
#include "support/test_env.h"

namespace {

TEST(ChosenRecordsPrint, LabelNamesSplitOnlyAtTheFirstDelimiterCharacter) {
  // An empty delimiter falls back to "|". Empty pieces are dropped, so "A||B|" gives A and B, and
  // an empty text gives an empty list instead of one empty name.
  struct TCase {
    QString Names, Delimiter;
    QStringList Expected;
  } cases[] = {
      {"A|B", "", {"A", "B"}},
      {"A|B", "|", {"A", "B"}},
      {"Box one;Box two", ";,", {"Box one", "Box two"}},  // blanks stay inside a name
      {"A,B|C", ";,", {"A,B|C"}},                         // only the first character separates
      {"A||B|", "|", {"A", "B"}},
      {"", "|", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.Names + " / " + c.Delimiter).toStdString());
    EXPECT_EQ(SplitLabelNames(c.Names, c.Delimiter), c.Expected);
  }
}

TEST(ChosenRecordsPrint, ProgramWideHeatIsOneLessAndASpeedByteAbove34PrintsAt3) {
  struct TCase {
    // Zero and negative values stop at 0 instead of going below it: 1 gives 0, and so do 0 and -5.
    int Stored, Heat;
  } heats[] = {{13, 12}, {1, 0}, {0, 0}, {-5, 0}, {30, 29}};
  for (const TCase& c : heats) EXPECT_EQ(GlobalHeadHeat(c.Stored), c.Heat) << c.Stored;
  struct TSpeedCase {
    // Only the low byte counts. 256 + 6 keeps 6, and -1 becomes 255, which is above 34 and so
    // gives 3. The value 34 itself is still passed on.
    int Stored, Speed;
  } speeds[] = {{0, 0}, {5, 5}, {34, 34}, {35, 3}, {40, 3}, {255, 3}, {256 + 6, 6}, {-1, 3}};
  for (const TSpeedCase& c : speeds) EXPECT_EQ(int(GlobalPrintSpeed(c.Stored)), c.Speed) << c.Stored;
}

TEST(ChosenRecordsPrint, AKnownExtensionInAnyCaseIsKeptOthersGetBothFormatsInTurn) {
  struct TCase {
    // Format 3 puts the .vlx file first and format 1 the .vlt file. A trailing blank is cut off
    // before the extension is looked at, and since .txt is not a known one, "Box.txt " becomes
    // "Box.txt.vlt" and "Box.txt.vlx".
    QString Name;
    int Format;
    QStringList Expected;
  } cases[] = {
      {"Box", 1, {"Box.vlt", "Box.vlx"}},
      {"Box", 3, {"Box.vlx", "Box.vlt"}},
      {"Box.VLX", 1, {"Box.VLX"}},
      {"/labels/box.Xml", 1, {"/labels/box.Xml"}},
      {"Box.txt ", 1, {"Box.txt.vlt", "Box.txt.vlx"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    EXPECT_EQ(LabelFileCandidates(c.Name, c.Format), c.Expected);
  }
}

// A table of typed columns, as a server's list hands its values over.
class ChosenRecordNumbersTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The tests share the open table and only read it.
  static void SetUpTestSuite() {
    const QString file = TestEnv::FreshFolder(QStringLiteral("chosen_records")) + QStringLiteral("/items.sqlite");
    {
      // The inner block ends the lives of db and q before removeDatabase is called, because Qt
      // warns about a connection that is still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("chosen_records_make"));
      db.setDatabaseName(file);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec("CREATE TABLE items (code TEXT, size REAL, batch INTEGER)"));
      // Records are numbered from 1 in the order of these inserts, and the expected lists below
      // use those numbers. Records 1 and 3 differ only in batch, and record 4 differs from record
      // 1 in the letter case of its code as well.
      EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('RB-0001', 1.5, 7)"));
      EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('it''s', 2, 7)"));
      EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('RB-0001', 1.5, 8)"));
      EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('rb-0001', 1.5, 9)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("chosen_records_make"));
    Connection = new TMyADOConnection;
    Connection->SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
    Table = new TLabelDataSet(TLabelDataSet::Table(*Connection, QStringLiteral("items")));
    Table->Open();
  }
  static void TearDownTestSuite() {
    // The table was built on the connection, so it goes first.
    delete Table;
    delete Connection;
  }
  static TMyADOConnection* Connection;
  static TLabelDataSet* Table;
};
TMyADOConnection* ChosenRecordNumbersTest::Connection = nullptr;
TLabelDataSet* ChosenRecordNumbersTest::Table = nullptr;

TEST_F(ChosenRecordNumbersTest, RecordsMatchEveryKeyExactlyAndNumbersByNumber) {
  struct TCase {
    const char* Name;
    QList<TFieldValue> Keys;
    // Record numbers, in table order. With two keys both must hold: the code alone finds 1 and 3,
    // and batch 8 leaves only 3.
    QList<int> Found;
  } cases[] = {
      {"text exact, case kept", {{"code", "RB-0001"}}, {1, 3}},
      {"apostrophe", {{"code", "it's"}}, {2}},
      {"number as number", {{"size", 1.5}}, {1, 3, 4}},
      {"number typed as text", {{"size", "1.50"}}, {1, 3, 4}},
      {"comma is no decimal point here", {{"size", "1,5"}}, {}},
      {"two keys", {{"code", "RB-0001"}, {"batch", 8}}, {3}},
      {"field name in any case", {{"CODE", "it's"}}, {2}},
      {"injection is only a value", {{"code", "x' OR 1=1 --"}}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MatchingRecords(*Table, c.Keys), c.Found);
  }
  // A field the table does not have is an error, not an empty result.
  EXPECT_THROW(MatchingRecords(*Table, {{"colour", "red"}}), EMyException);
}

TEST_F(ChosenRecordNumbersTest, EachChosenRowGivesItsFirstRecordOrAllItsRecords) {
  // Batch 8 finds record 3, the code finds 1 and 3, and batch 99 finds nothing and adds nothing.
  // The result follows the order of the chosen rows, not of the table: 3 comes before 1.
  const QList<QList<TFieldValue>> rows{{{"batch", 8}}, {{"code", "RB-0001"}}, {{"batch", 99}}};
  EXPECT_EQ(ChosenRecordNumbers(*Table, rows, false), QList<int>({3, 1}));
  // The code's row would add 1 and 3, but 3 is already in the list from the first row.
  EXPECT_EQ(ChosenRecordNumbers(*Table, rows, true), QList<int>({3, 1}));  // each record once
  EXPECT_EQ(ChosenRecordNumbers(*Table, {{{"size", 1.5}}}, true), QList<int>({1, 3, 4}));
}

// Answers a status question with scripted replies.
class TScriptedChannel : public IStatusChannel {
 public:
  std::deque<QByteArray> Replies;
  // Collects everything sent, so a question asked twice would no longer equal the expected one.
  QByteArray Sent;
  void Connect() override {}
  void Disconnect() override {}
  void Send(const QByteArray& question) override { Sent += question; }
  // Ignores both arguments and hands out one scripted reply per call. Once the script runs out it
  // returns an empty answer at once, which is how a silent printer is played.
  QByteArray ReadAnswer(int, const QByteArray&) override {
    if (Replies.empty()) return {};
    QByteArray reply = Replies.front();
    Replies.pop_front();
    return reply;
  }
};

TEST(ChosenRecordsPrint, EachPrinterFamilyIsAskedInItsOwnStatusLanguage) {
  struct TCase {
    const char* Name;
    TPrinters Model;
    std::deque<QByteArray> Replies;
    // The DPL question is written as two literals because a hex escape takes every hex digit that
    // follows: "\x01A" would be the single byte 0x1A.
    QByteArray Question;
    bool Waiting;
  } cases[] = {
      {"DPL, nothing pending",
       pmCitizen200,
       {"NNNNNNNN"},
       "\x01"
       "A",
       false},
      {"DPL, a label waits",
       pmCitizen200,
       {"NNNNNNNY"},
       "\x01"
       "A",
       true},
      {"DPL, garbled",
       pmCitizen200,
       {"\xff"},
       "\x01"
       "A",
       true},
      {"DPL, silent",
       pmCitizen200,
       {},
       "\x01"
       "A",
       false},
      {"TSPL, taken", pmTSCTTP243, {"@@@@"}, "\x1b!S", false},
      {"TSPL, waiting", pmTSCTTP243, {"@@A@"}, "\x1b!S", true},
      {"ZPL, silent", pmZeb105SL200, {}, "~HS", false},
      {"ZPL, a label waits", pmZeb105SL200, {QByteArray(30, '0'), "000000000000000001000000001", ""}, "~HS", true},
      {"ZPL, short second line", pmZeb105SL200, {QByteArray(30, '0'), "0001"}, "~HS", true},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedChannel channel;
    channel.Replies = c.Replies;
    // An answer that arrives but is garbled or too short counts as a waiting label, while complete
    // silence counts as none.
    EXPECT_EQ(StatusReportsWaitingLabel(channel, c.Model), c.Waiting);
    EXPECT_EQ(channel.Sent, c.Question);
  }
}

}  // namespace
