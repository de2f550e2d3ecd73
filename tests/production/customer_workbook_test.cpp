// The customer workbook lookup on a workbook with a header row: the row of a customer at a
// location gives the cell of the column prefix + product kind.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "production/customer_workbook.h"
#include "support/test_env.h"

namespace {

TCustomerWorkbook Customers() {
  TCustomerWorkbook workbook;
  workbook.FileName = TestEnv::Fixture(QStringLiteral("data/customers.xlsx"));
  workbook.Sheet = QStringLiteral("Arkusz1$");  // as the sheet is named for a query
  return workbook;
}

TEST(CustomerWorkbook, CellOfTheCustomersRowAndColumn) {
  const struct {
    const char* Prefix;
    const char* Name;
    const char* Location;
    const char* Kind;
    const char* Expected;
  } cases[] = {
      {"Karton", "Acme", "Gdansk", "E", "box_e_gdansk.xml"},
      {"Karton", "Acme", "Torun", "E", "box_e_torun.xml"},   // the location tells the rows apart
      {"Karton", "Acme", "Torun", "F", "box_f_torun.xml"},   // and the kind the columns
      {"Jednostkowa", "Acme", "Gdansk", "E", "unit_e.xml"},  // the first of two rows of a pair
      {"Jednostkowa", "Acme", "Torun", "E", ""},             // an empty cell
      {"Karton", "acme", "Gdansk", "E", ""},                 // names match exactly
      {"Karton", "Acme", "Krakow", "E", ""},                 // no such row
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetCustomerField(Customers(), c.Prefix, c.Name, c.Location, c.Kind), c.Expected)
        << c.Prefix << c.Kind << " " << c.Name << "/" << c.Location;
}

TEST(CustomerWorkbook, MissingColumnSheetOrFileRaise) {
  EXPECT_THROW(GetCustomerField(Customers(), "Paleta", "Acme", "Gdansk", "E"), EMyException);
  TCustomerWorkbook otherSheet = Customers();
  otherSheet.Sheet = QStringLiteral("Sheet9");
  EXPECT_THROW(GetCustomerField(otherSheet, "Karton", "Acme", "Gdansk", "E"), EMyException);
  TCustomerWorkbook missing;
  missing.FileName = TestEnv::Fixture(QStringLiteral("data/no_such_book.xls"));
  EXPECT_THROW(GetCustomerField(missing, "Karton", "Acme", "Gdansk", "E"), EMyException);
}

}  // namespace
