// The print name of a label: cut to what each printer family's memory names hold.
#include <gtest/gtest.h>

#include "printers/print_name.h"

namespace {

TEST(PrintName, SixteenCharactersAreCutByPrinterFamily) {
  const QString name = QStringLiteral("shelf_label_2026");
  const struct {
    const char* Family;
    TPrinters Model;
    int Kept;
  } cases[] = {
      {"ZPL II", pmZeb105SL200, 4},
      {"TSPL", pmTSCTTP243, 4},
      {"Easy Plug", pmAveryAP7t200, 4},
      {"EPL2", pmZebLP2844, 4},
      {"oldest DPL", pmCitizen290, 4},
      {"oldest DPL", pmCLP9001, 4},
      {"DPL", pmCLP621, 12},
      {"TPCL", pmTecBSX4T, 16},
      {"Datamax DPL", pmDmaxTitan, 16},
      {"system printer", pmDriver, 16},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintNameOf(c.Model, name), name.left(c.Kept)) << c.Family;
  // A short name stays whole everywhere.
  EXPECT_EQ(PrintNameOf(pmZeb105SL200, QStringLiteral("ab")), QStringLiteral("ab"));
}

}  // namespace
