/*
 * Checks how text is split between the Code 128 sets and how wide the symbol becomes. The marked
 * text from BuildCode128Subsets is fed to Code128TextFormValues, so its returned count is held
 * against the symbol values really made, and one GS1 layout is drawn as modules and read back by
 * ZXing.
 */
#include <gtest/gtest.h>

#include "barcodes/code128/code128_subsets.h"
#include "barcodes/code128/code128_symbols.h"
#include "barcodes/support/zxing_decode.h"

namespace {

TEST(Code128Subsets, MarkedTextsAndCounts) {
  const struct {
    QString in;
    bool fnc1;
    QString marked;
    // Counts the start code, set switches and FNC1 but not the check and stop characters: "C&EABC"
    // is start, switch, A, B, C, so 5.
    int count;
  } cases[] = {
      {"010950110153000310ABC&G2112", true, "C&G010950110153000310&EABC&G&D2112", 19},
      {"ABC", true, "C&G&EABC", 6},
      {"12345", true, "C&G1234&E5", 6},
      {"1234AB", false, "C1234&EAB", 6},
      {"ABC", false, "C&EABC", 5},
      {"12&G34", true, "C&G12&G34", 5},        // FNC1 after a whole pair stays in set C
      {"123&G45", true, "C&G12&E3&G&D45", 8},  // after an odd digit it goes with set B
      {"AB123", true, "C&G&EAB&D12&E3", 9},
      {"", true, "C&G", 2},
  };
  for (const auto& c : cases) {
    QString marked;
    EXPECT_EQ(BuildCode128Subsets(c.in, c.fnc1, marked), c.count) << c.in.toStdString();
    EXPECT_EQ(marked, c.marked) << c.in.toStdString();
    // The count is the number of symbol characters the marked text really makes.
    EXPECT_EQ(int(Code128TextFormValues(marked).size()) - 2, c.count) << c.in.toStdString();
  }
}

TEST(Code128Subsets, ZplMarkersNameEveryFNC1) {
  QString marked;
  // Start, FNC1, 10, switch, A, B, C, FNC1, switch, 21 and 12 make 11.
  EXPECT_EQ(BuildCode128Subsets("10ABC&G2112", true, marked, true), 11);
  EXPECT_EQ(marked, ">5>810>6ABC>8>52112");
}

TEST(Code128Subsets, SymbolCountOfOddTexts) {
  EXPECT_EQ(Code128SymbolCount(""), 0);
  EXPECT_EQ(Code128SymbolCount("B&"), 2);     // an "&" at the end
  EXPECT_EQ(Code128SymbolCount("BA&XB"), 5);  // an "&" without a name is a character
  // After the switch to set B, 3 and 4 no longer share one symbol.
  EXPECT_EQ(Code128SymbolCount("C12&E34"), 5);
}

TEST(Code128Subsets, ModuleCounts) {
  EXPECT_EQ(Code128ModuleCount("12", ssC), 46);
  // Start and three letters take 11 modules each; 24 is the check character's 11 plus the stop's
  // 13.
  EXPECT_EQ(Code128ModuleCount("ABC", ssB), 11 * 4 + 24);
  EXPECT_EQ(Code128ModuleCount("12&EAB", ssC), 11 * 5 + 24);
  EXPECT_EQ(Code128ModuleCount("AB&D12", ssB), 11 * 5 + 24);
  EXPECT_EQ(Code128ModuleCount("AB&G", ssA), 11 * 4 + 24);
  EXPECT_EQ(Code128ModuleCount("", ssAuto), 0);
}

TEST(Code128Subsets, GS1LayoutDecodesAsGS1128) {
  QString marked;
  BuildCode128Subsets("010950110153000310ABC&G2112", true, marked);
  const auto d = ZxDecodeModuleRow(Code128Modules(Code128TextFormValues(marked)), ZXing::BarcodeFormat::Code128);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->SymbologyId, "]C1");
  EXPECT_TRUE(d->GS1);
  // The leading FNC1 shows only as "]C1"; the later one reads as the GS character.
  EXPECT_EQ(d->Text,
            "010950110153000310ABC\x1d"
            "2112");
}

}  // namespace
