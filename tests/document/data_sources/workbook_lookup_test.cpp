#include "document/data_sources/workbook_lookup.h"

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "support/test_env.h"

namespace {

TEST(WorkbookLookup, ColumnLetters) {
  const struct {
    const char* Letters;
    std::optional<int> Index;
  } cases[] = {{"A", 0},           {"b", 1},    {"Z", 25},          {"AA", 26},           {"AB", 27},
               {"ab", 27},         {"ZZ", 701}, {"", std::nullopt}, {"A1", std::nullopt}, {"ABC", std::nullopt},
               {"Ä", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(WorkbookColumnIndex(QString::fromUtf8(c.Letters)), c.Index) << c.Letters;
}

// The sheet "Stock": Item/Qty header, then Bolt 250 and "Nut; M6" 1.5; no header row is skipped.
TEST(WorkbookLookup, FirstMatchingRowGivesItsResultColumn) {
  const QString book = TestEnv::Fixture(QStringLiteral("data/stock.xlsx"));
  EXPECT_EQ(LookupWorkbookValue(book, "A", "B", "Bolt", "Stock"), QString("250"));
  EXPECT_EQ(LookupWorkbookValue(book, "a", "b", "Nut; M6", "[Stock$]"), QString("1.5"));
  EXPECT_EQ(LookupWorkbookValue(book, "B", "A", "Qty", "Stock$"), QString("Item"));
  EXPECT_EQ(LookupWorkbookValue(book, "A", "AB", "Bolt", "Stock"), QString());  // the row has no such cell
  EXPECT_EQ(LookupWorkbookValue(book, "A", "B", "bolt", "Stock"), std::nullopt);
  EXPECT_THROW(LookupWorkbookValue(book, "A1", "B", "Bolt", "Stock"), EMyException);
  EXPECT_THROW(LookupWorkbookValue(book, "A", "B", "Bolt", "NoSuchSheet"), EMyException);
}

}  // namespace
