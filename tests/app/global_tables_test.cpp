/*
 * Checks the program-wide tables that other code indexes by ordinal or position: counter
 * characters, speed texts, extension lists, printer models and GS1 application identifiers. The
 * fixture fills them before each test, while the printer model list waits for its first use and
 * then calls a registered loader. The tables and the loader are global, so tests that register one
 * take it out again, and those that add models also clear the list.
 */
#include "app/global_tables.h"

#include "app/vlo_string_list.h"

#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <thread>
#include <vector>

namespace {
class GlobalTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGlobalTables(); }
};

// Counting goes by position in this string, so the character after H must be J and the one after N
// must be P. Ten digits and 24 letters make 34.
TEST_F(GlobalTablesTest, CounterAlphabetSkipsIAndO) {
  EXPECT_EQ(CounterAlphabet, "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
  EXPECT_EQ(CounterAlphabet.size(), 34);
  EXPECT_EQ(CounterAlphabet[CounterAlphabet.indexOf('H') + 1], 'J');
  EXPECT_EQ(CounterAlphabet[CounterAlphabet.indexOf('N') + 1], 'P');
}

// The index is the speed's ordinal, 0 to 36, hence 37 texts. Ordinals 1 to 16 match whole inches
// per second, as 5 x 25.4 = 127,0 shows, but 17 drops to 12,7, so the table isn't sorted and the
// later entries are checked one by one.
TEST_F(GlobalTablesTest, SpeedTextsAreMillimetresPerSecondWithDecimalComma) {
  ASSERT_EQ(SpeedTexts.size(), 37);
  EXPECT_EQ(QSet<QString>(SpeedTexts.begin(), SpeedTexts.end()).size(), 37);
  const struct {
    int ordinal;
    const char* text;
  } cases[] = {{0, "0"},      {1, "25,4"},   {5, "127,0"},  {16, "406,4"}, {17, "12,7"}, {19, "63,5"},
               {32, "393,7"}, {33, "142,2"}, {34, "172,7"}, {35, "431,8"}, {36, "457,2"}};
  for (const auto& c : cases) EXPECT_EQ(SpeedTexts[c.ordinal], c.text) << "ordinal " << c.ordinal;
}

// Extensions compare without regard to case but as a whole: .VLXT must not pass because it begins
// with .vlx.
TEST_F(GlobalTablesTest, ScalarsAndExtensionLists) {
  EXPECT_EQ(IniFileName, "Verolant.ini");
  EXPECT_DOUBLE_EQ(MaxMMValue, 1500.0);
  EXPECT_EQ(DefaultFontCharset, 238);
  EXPECT_TRUE(HasExtensionIn("photo.PNG", GraphicExtensions));
  EXPECT_TRUE(HasExtensionIn("/x/y/Data.XlSm", DatabaseExtensions));
  EXPECT_FALSE(HasExtensionIn("label.VLXT", LabelExtensions));
  EXPECT_FALSE(HasExtensionIn("noextension", GraphicExtensions));
  EXPECT_EQ(LabelExtensions, QStringList({".vlt", ".vlx", ".xml"}));
}

TEST_F(GlobalTablesTest, TheCatalogueIsReadOnceOnItsFirstUse) {
  // Read when first asked for, not by InitGlobalTables, and once however often it is asked for.
  int loads = 0;
  RegisterPrinterModelLoader([&loads](TVloStringList&) { ++loads; });
  // Called again with the loader in place, to show that filling the tables doesn't trigger the
  // read.
  InitGlobalTables();
  EXPECT_EQ(loads, 0);
  PrinterModelList();
  // Both getters rely on the same single read, so calling either one first is enough.
  ReplacedPrinterModels();
  PrinterModelList();
  EXPECT_EQ(loads, 1);
  // The loader refers to a local variable and must be gone before the test returns.
  RegisterPrinterModelLoader(nullptr);
}

TEST_F(GlobalTablesTest, ThreadsAskingFirstReadTheCatalogueOnce) {
  std::atomic<int> loads = 0;
  RegisterPrinterModelLoader([&loads](TVloStringList& list) {
    ++loads;
    list.Add("pmCitizen200");
  });
  std::vector<std::thread> threads;
  std::atomic<int> seen = 0;
  // Each thread adds the count it sees. A total of 4 means that every thread found the one model,
  // so none was let through while the loader was still running.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&seen] { seen += PrinterModelList().Count(); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(seen, 4);
  RegisterPrinterModelLoader(nullptr);
  PrinterModelList().Clear();
}

TEST_F(GlobalTablesTest, LateCatalogueLoaderFillsModelListAtOnce) {
  // The printer subsystem registers its loader after the tables were filled.
  RegisterPrinterModelLoader([](TVloStringList& list) { list.Add("pmCitizen200"); });
  EXPECT_EQ(PrinterModelList().Count(), 1);
  // An index past the end gives the entry that is there instead of failing.
  EXPECT_EQ(PrinterModelList().Get(5), "pmCitizen200");
  RegisterPrinterModelLoader(nullptr);
  PrinterModelList().Clear();
}

// The position links this list to AIVariableLength, so inserting or moving an identifier shifts
// both; the known indexes catch a change made in only one of them.
TEST_F(GlobalTablesTest, AIListOrderAndKnownIndexes) {
  ASSERT_EQ(AIList().size(), AICount);
  EXPECT_EQ(QSet<QString>(AIList().begin(), AIList().end()).size(), AICount);
  EXPECT_EQ(AIList().indexOf("00"), 0);
  EXPECT_EQ(AIList().indexOf("310"), 17);
  EXPECT_EQ(AIList().indexOf("8020"), 94);
  EXPECT_EQ(AIList().indexOf("90"), 96);
  EXPECT_EQ(AIList().indexOf("416"), 108);
}

// The separator rule, written out independently of the table: GS1 predefines the length of
// the identifiers starting with 00-04, 11-20, 31-36 and 41; every other one needs FNC1.
TEST_F(GlobalTablesTest, AIVariableLengthFollowsPredefinedLengthRule) {
  const QStringList predefinedPrefixes{"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                       "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
  for (int i = 0; i < AICount; ++i) {
    // The first two digits decide: 310 falls under 31 and has a predefined length, while 401 falls
    // under 40 and needs the separator.
    const bool predefined = predefinedPrefixes.contains(AIList()[i].left(2));
    EXPECT_EQ(AIVariableLength()[i], !predefined) << "AI " << AIList()[i].toStdString();
  }
  const struct {
    const char* ai;
    bool variable;
  } spot[] = {{"8020", true}, {"01", false},  {"401", true},  {"402", true},  {"403", true},   {"410", false},
              {"416", false}, {"422", true},  {"7001", true}, {"8001", true}, {"8005", true},  {"8006", true},
              {"8018", true}, {"8026", true}, {"10", true},   {"17", false},  {"3103", false}, {"37", true}};
  for (const auto& s : spot) {
    const int index = AIList().indexOf(s.ai);
    // Identifiers absent from the list have no index and are asked for by their text. That
    // function answers the opposite question, hence the negation, and the continue keeps -1 from
    // being used as an index.
    if (index < 0) {
      EXPECT_EQ(IsAIPredefinedLength(s.ai), !s.variable) << s.ai;
      continue;
    }
    EXPECT_EQ(AIVariableLength()[index], s.variable) << s.ai;
  }
}
}  // namespace
