/*
 * Checks that the range validators keep a value inside its range and swap in the caller's default
 * outside it, reporting which happened through a bool reference. A hand-written table pairs each
 * enum validator with its lowest and highest ordinal, and a small template gives them one int
 * signature so a single loop can drive them. The generic range check, the colour check and the
 * low-byte conversion have their own case lists. Because the table doesn't come from the list that
 * generates the validators, a wrong bound there shows up as a difference here.
 */
#include "app/enum_ranges.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

// Each validator takes and returns its own enum type, so their function pointers differ in type.
// Passing the validator as a template argument makes one plain function per validator, all with
// the same int signature, which is what lets them share an array.
template <typename T, T (*Check)(int, T, bool&)>
int Validate(int value, int defaultValue, bool& changed) {
  return static_cast<int>(Check(value, static_cast<T>(defaultValue), changed));
}

// Min and Max are both valid ordinals; the first rejected values are Min - 1 and Max + 1.
struct TValidatorRow {
  const char* Name;
  int (*Check)(int, int, bool&);
  int Min;
  int Max;
};

// The function name is used twice, as text for the failure trace and as the template argument.
// ROW(TSide, CheckRangeSide, 0, 1) becomes { "CheckRangeSide", &Validate<TSide, &CheckRangeSide>,
// 0, 1 }, so a validator paired with the wrong enum type doesn't compile.
#define ROW(T, Fn, Min, Max) \
  TValidatorRow { #Fn, &Validate < T, &Fn>, Min, Max }

// The names and valid ordinals every loader relies on, written out independently of the
// generating list.
const TValidatorRow kValidators[] = {
    ROW(TGraphicsFilename, CheckRangeGraphicsFilename, 0, 1),
    ROW(TSide, CheckRangeSide, 0, 1),
    ROW(TDirection, CheckRangeDirection, 0, 1),
    ROW(TWhereParams, CheckRangeWhereParams, 0, 1),
    ROW(TCutting, CheckRangeCutting, 0, 2),
    ROW(TPaintMode, CheckRangePaintMode, 0, 2),
    ROW(TCountersIncrement, CheckRangeCountersIncrement, 0, 2),
    ROW(TTTResizing, CheckRangeTTResizing, 0, 2),
    ROW(TSensorType, CheckRangeSensorType, 0, 2),
    ROW(TPrintMode, CheckRangePrintMode, 0, 2),
    ROW(TPrinterMemoryType, CheckRangePrinterMemoryType, 0, 3),
    ROW(TSubset128, CheckRangeSubset128, 0, 3),
    ROW(TJust, CheckRangeJust, 0, 3),
    ROW(TVJust, CheckRangeVJust, 0, 3),
    ROW(TFilePath, CheckRangeFilePath, 0, 3),
    ROW(THAlignment, CheckRangeHAlignment, 0, 3),
    ROW(TVAlignment, CheckRangeVAlignment, 0, 3),
    ROW(TTemplatePath, CheckRangeTemplatePath, 0, 3),
    ROW(TLineKind, CheckRangeLineKind, 0, 3),
    ROW(TForSave, CheckRangeForSave, 0, 3),
    ROW(TINIPathType, CheckRangeINIPathType, 0, 4),
    ROW(TLabelsPath, CheckRangeLabelsPath, 0, 4),
    ROW(TPrintDirection, CheckRangePrintDirection, 0, 4),
    ROW(TDPI, CheckRangeDPI, 0, 4),
    ROW(TBarCodeRatio, CheckRangeBarCodeRatio, 0, 5),
    ROW(TAddOns, CheckRangeAddOns, 0, 5),
    ROW(TUserLevel, CheckRangeUserLevel, 0, 5),
    ROW(TRecordsRange, CheckRangeRecordsRange, 0, 5),
    ROW(TGraphicsPath, CheckRangeGraphicsPath, 0, 5),
    ROW(TDBPath, CheckRangeDBPath, 0, 5),
    ROW(TFontOrientation, CheckRangeFontOrientation, 0, 5),
    ROW(TRFIDDataConversion, CheckRangeRFIDDataConversion, 0, 5),
    ROW(TDMEncodingMode, CheckRangeDMEncodingMode, 0, 6),
    ROW(TDataBarType, CheckRangeDataBarType, 0, 6),
    ROW(TFormPosition, CheckRangeFormPosition, 0, 8),
    ROW(THandleKind, CheckRangeHandleKind, 0, 8),
    ROW(TComPorts, CheckRangeComPorts, 0, 8),
    ROW(TObjectType, CheckRangeObjectType, 0, 10),
    ROW(TDatabaseFormat, CheckRangeDatabaseFormat, 0, 10),
    ROW(TPrintLanguage, CheckRangePrintLanguage, 0, 12),
    ROW(TDrawingTool, CheckRangeDrawingTool, 0, 15),
    ROW(TBarcodes, CheckRangeBarcodes, 0, 25),
    ROW(TDMPreferredFormat, CheckRangeDMPreferredFormat, 0, 30),
    ROW(TPrinterFonts, CheckRangePrinterFonts, 0, 35),
    ROW(TPrintSpeed, CheckRangePrintSpeed, 0, 36),
    ROW(TCitizenCodePage, CheckRangeCodePage, 0, 40),
    ROW(TPrinters, CheckRangePrinters, 0, 206),
    ROW(TLabelFileFormat, CheckRangeLabelFileFormat, 1, 3),
    ROW(TPaperKind, CheckRangePaperKind, -9, 2),
};

#undef ROW

}  // namespace

// Both bounds are inclusive: in 0..2 the value 2 stays, while 3 becomes 99. The range 5..5 still
// accepts its single value, and the INT_MIN and INT_MAX rows catch a check that overflows by
// subtracting.
TEST(EnumRanges, GenericCheckRangeKeepsInsideAndReplacesOutside) {
  struct Case {
    int Value, Min, Max, Expected;
    bool Changed;
  } cases[] = {
      {0, 0, 2, 0, false},  {2, 0, 2, 2, false},       {3, 0, 2, 99, true},
      {-1, 0, 2, 99, true}, {-9, -9, 2, -9, false},    {-10, -9, 2, 99, true},
      {5, 5, 5, 5, false},  {INT_MIN, 0, 2, 99, true}, {INT_MAX, 0, 206, 99, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so a check that forgets to write the flag
    // fails.
    bool changed = !c.Changed;
    EXPECT_EQ(CheckRange(c.Value, 99, c.Min, c.Max, changed), c.Expected) << c.Value;
    EXPECT_EQ(changed, c.Changed) << c.Value;
  }
}

TEST(EnumRanges, EveryValidatorHasItsRangeAndGivesTheDefaultOutsideIt) {
  const int kDefault = 77;  // outside every range, so a replacement is visible
  for (const TValidatorRow& row : kValidators) {
    SCOPED_TRACE(row.Name);
    bool changed = true;
    EXPECT_EQ(row.Check(row.Min, kDefault, changed), row.Min);
    EXPECT_FALSE(changed);
    // Set back to true because an accepted value must clear the flag, not merely leave it alone.
    changed = true;
    EXPECT_EQ(row.Check(row.Max, kDefault, changed), row.Max);
    EXPECT_FALSE(changed);
    // The flag is false here from the accepted Max, so a true afterwards was written by this call.
    // For the paper kinds, -9..2, the two rejected values are -10 and 3.
    EXPECT_EQ(row.Check(row.Min - 1, kDefault, changed), kDefault);
    EXPECT_TRUE(changed);
    changed = false;
    EXPECT_EQ(row.Check(row.Max + 1, kDefault, changed), kDefault);
    EXPECT_TRUE(changed);
  }
}

// Equal names collapse in the set, so the count also drops when two table entries share a warning
// name. The names follow no single pattern: TCutting keeps its T while RFIDDataConversion has
// none, so they can't be derived from the type names.
TEST(EnumRanges, TableAgreesWithTheValidatorsAndNamesTheWarnings) {
  std::set<std::string> warningNames;
  for (const TEnumRangeInfo& info : EnumRanges()) warningNames.insert(info.WarningName);
  EXPECT_EQ(warningNames.size(), std::size(kValidators));
  EXPECT_TRUE(warningNames.count("RFIDDataConversion"));
  EXPECT_TRUE(warningNames.count("TCutting"));
  EXPECT_FALSE(warningNames.count("TRFIDDataConversion"));
  EXPECT_STREQ(TEnumRange<TCitizenCodePage>::WarningName, "TCitizenCodePage");
  // The flag follows from the ordinals: paper kinds go down to -9 and need a signed byte, while
  // printers go up to 206, which a signed byte would turn into -50.
  EXPECT_TRUE(TEnumRange<TPaperKind>::SignedByte);
  EXPECT_FALSE(TEnumRange<TPrinters>::SignedByte);
}

// Colours have no invalid value, so the default of 5 must not come back, not even for negative
// numbers.
TEST(EnumRanges, ColorAcceptsEveryValue) {
  for (int value : {INT_MIN, -1, 0, 0x00FF00FF, INT_MAX}) {
    bool changed = true;
    EXPECT_EQ(CheckRangeColor(value, 5, changed), value);
    EXPECT_FALSE(changed);
  }
}

// Only the lowest eight bits count, and the flag decides whether they are sign-extended. For 0x1F7
// the low byte is 0xF7, or 247, which read as signed is 247 - 256 = -9; 257 unsigned leaves 1.
TEST(EnumRanges, LowByteOrdinal) {
  struct Case {
    int Stored;
    bool SignedByte;
    int Expected;
  } cases[] = {
      {257, false, 1}, {256, false, 0}, {-1, false, 255},  {255, false, 255}, {0x1234, false, 0x34},
      {255, true, -1}, {-9, true, -9},  {0x1F7, true, -9}, {127, true, 127},  {128, true, -128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LowByteOrdinal(c.Stored, c.SignedByte), c.Expected) << c.Stored << " " << c.SignedByte;
}
