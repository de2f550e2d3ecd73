// The resident font names: each stands for the font the driver prints, and a list item
// carries the number the drivers read, whatever its place in the list.

#include <gtest/gtest.h>

#include "printers/drivers/zpl/zpl_fonts.h"
#include "printers/printer_font_names.h"

namespace {

QStringList Names(const QList<TPrinterFontItem>& items) {
  QStringList names;
  for (const TPrinterFontItem& item : items) names.append(item.Name);
  return names;
}

// The list holds font numbers and names together, so each item is checked both ways: its number
// must give back its name, and the name must end in the letter ZPLFontLetter returns for that
// number.
TEST(PrinterFontNames, ZplIINamesCarryTheLetterTheDriverPrints) {
  const QList<TPrinterFontItem> items = TextFontItems(pmZeb105SL200);
  ASSERT_EQ(items.size(), 16);
  for (const TPrinterFontItem& item : items) {
    SCOPED_TRACE(item.Name.toStdString());
    EXPECT_EQ(PrinterFontName(pfZebra, item.Font), item.Name);
    // The scalable font is the exception to the "System" plus letter rule: its letter is Z, but
    // the list shows "True Type". pf0 matches neither branch, so only its number-to-name agreement
    // is checked.
    if (item.Font == pfTrueType) {
      EXPECT_EQ(item.Name, "True Type");
      EXPECT_EQ(ZPLFontLetter(item.Font), "Z");  // the scalable font with its own name
    } else if (item.Font != pf0) {
      EXPECT_EQ(item.Name, "System " + ZPLFontLetter(item.Font));
    }
  }
  // The stored number is not the printed character: 3 is shown as D.
  EXPECT_EQ(PrinterFontName(pfZebra, 3), "System D");
  EXPECT_EQ(PrinterFontName(pfZebra, 9), "True Type");
  EXPECT_EQ(DateTimeFontItems(pmZeb105SL200), items);
}

TEST(PrinterFontNames, ListsByModelHoldTheNumberEachItemNames) {
  const struct {
    int Model;
    const char* First;
    int FirstNumber;
    const char* Last;
    int LastNumber;
    int Count;
  } cases[] = {
      {pmTSCTTP243, "System 1", 1, "True Type", pfTrueType, 6},  // no "System 0" here
      {pmMH240, "System 0", 0, "True Type", pfTrueType, 7},
      {pmAveryAP24, "System 1", 1, "System 5", 5, 5},  // EPL2
      {pmDmaxTitan, "System 1", 1, "System 5", 5, 5},
      {pmCitizen200, "System 0", 0, "CG Triumvirate Bold", pfSerif, 9},
      {pmCLP631, "System 0", 0, "True Type", pfTrueType, 10},
      {pmTecBSX4T, "Helvetica", pfSansSerif, "True Type", pfTrueType, 3},
      {pmAstromed, "Sans Serif", pfSansSerif, "Serif", pfSerif, 2},
      {pmAveryAP7t200, "Fixed 100", pfFixed100, "Scalable 102", pfScalable102, 20},
      {pmSatoCX200, "System 0", 0, "Serif", pfSerif, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    const QList<TPrinterFontItem> items = TextFontItems(c.Model);
    // The assertion ends the test on a wrong count, so first() and last() below are never called
    // on an empty list.
    ASSERT_EQ(items.size(), c.Count) << Names(items).join(',').toStdString();
    // Numbers are kept as int in the table because its rows mix plain digits with enumerators; the
    // cast restores the item's own type for the comparison.
    EXPECT_EQ(items.first(), (TPrinterFontItem{static_cast<TPrinterFonts>(c.FirstNumber), c.First}));
    EXPECT_EQ(items.last(), (TPrinterFontItem{static_cast<TPrinterFonts>(c.LastNumber), c.Last}));
  }
  // The date/time list: "System 1" ... "System 5" off Citizen printers, numbered as named.
  EXPECT_EQ(Names(DateTimeFontItems(pmTSCTTP243)),
            QStringList({"System 1", "System 2", "System 3", "System 4", "System 5"}));
  // Place 0 carries pf1 here, so code that stored the list index instead of the item's number
  // would select the wrong font.
  EXPECT_EQ(DateTimeFontItems(pmTSCTTP243).first().Font, pf1);
  // Skipping seven entries must leave exactly these three, which also fixes the length of the list
  // at ten.
  EXPECT_EQ(Names(DateTimeFontItems(pmCLP631)).mid(7),
            QStringList({"CG Triumvirate", "CG Triumvirate Bold", "True Type"}));
  // The lookup goes from font number to place in the list and gives -1 when the model does not
  // offer that font.
  EXPECT_EQ(FontItemIndex(TextFontItems(pmTSCTTP243), pf1), 0);
  EXPECT_EQ(FontItemIndex(TextFontItems(pmTSCTTP243), pf0), -1);
}

}  // namespace
