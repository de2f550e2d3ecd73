#include "document/data_sources/workbook_lookup.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/workbook_sheet.h"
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

// A small file may claim a sheet of millions of cells: rows keep the cells up to the last that
// holds something, and a sheet that really asks for more cells than the reader keeps is refused.
TEST(WorkbookSheet, ClaimedSizeDoesNotBecomeCells) {
  const std::vector<QStringList> rows =
      ReadWorkbookSheet(TestEnv::Fixture(QStringLiteral("data/fuzz/claims_whole_sheet.xls")), "Napisy");
  ASSERT_FALSE(rows.empty());
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].isEmpty()) {
      ASSERT_FALSE(rows[r].last().isEmpty()) << "row " << r << " ends in empty cells";
    }
  }

  try {
    ReadWorkbookSheet(TestEnv::Fixture(QStringLiteral("data/far_cells.xlsx")), "Stock");
    FAIL() << "a sheet of 5.5 million cells was read";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains("more than")) << e.Message().toStdString();
  }
}

// A workbook of 400 KB whose sheet inflates to 400 MB of blanks is refused with a clear error
// once the sane size is passed, without inflating the rest (such a file once took minutes and
// gigabytes of memory).
TEST(WorkbookSheet, ASheetThatInflatesBeyondASaneSizeIsRefused) {
  const QString bomb = TestEnv::Fixture(QStringLiteral("data/sheet_bomb.xlsx"));
  ASSERT_LT(QFileInfo(bomb).size(), 1 << 20);
  try {
    ReadWorkbookSheet(bomb, "Stock");
    FAIL() << "the sheet was read";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains("sheet1.xml")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("inflates to more than")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(bomb)) << e.Message().toStdString();
  }
}

// Damaged .xls files the fuzz target found: the reading library crashed on the first and read
// past a record on the second while the file opened. Either ends in rows or a clear error, and
// the program goes on.
TEST(WorkbookSheet, DamagedXlsEndsInAClearErrorOrRows) {
  for (const char* name : {"reader_stops_on_damage.xls", "string_past_record.xls"}) {
    try {
      ReadWorkbookSheet(TestEnv::Fixture(QStringLiteral("data/fuzz/") + name), "Napisy");
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(ReadWorkbookSheet(TestEnv::Fixture("lang/lngResEN.XLS"), "Napisy").front().front(), "Identyfikator");
}

}  // namespace
