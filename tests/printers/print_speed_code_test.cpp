/*
 * Checks the speed code expected for each printer model, written as a letter or as a number, and
 * the conversion from tenths of a millimetre to hundredths of an inch.
 */
#include "printers/print_speed_code.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintSpeedCode, EachModelFamilyWritesSpeedItsOwnWay) {
  struct Case {
    TPrintSpeed Speed;
    TPrinters Model;
    const char* Expected;
  };
  const Case cases[] = {
      {spd4in, pmDmaxTitan, "G"},    {spd1in, pmDmaxTitan, "E"},         {spd12in, pmCLP9001, "W"},
      {spd1_5in, pmTSCTE210, "1.5"}, {spd4in, pmTSCTE210, "4"},          {spd10in, pmTecBSX4T, "A"},
      {spd10in, pmZebZT410, "10"},   {spd0in, pmZebZT410, "3"},          {spd14in, pmTecBEX4T2, "E"},
      {spd2_5in, pmZebZT410, "19"},  {TPrintSpeed(40), pmZebZT410, "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintSpeedCode(c.Speed, c.Model), c.Expected) << c.Expected;
  // 254 tenths of a millimetre are 25.4 mm, exactly one inch.
  EXPECT_EQ(TenthMMToHundredthInch(254), 100);
  EXPECT_EQ(TenthMMToHundredthInch(127), 50);
}

}  // namespace
