#include "printers/drivers/zpl/zpl_code128.h"

#include <gtest/gtest.h>

namespace {

TEST(ZplCode128, FixedSubsetData) {
  struct Case {
    QString Text, Expected;
  };
  const Case cases[] = {
      {">9AB", ">93334"},
      {">:AB", ">:AB"},
      {">;1234", ">;1234"},
      {">:x>9y", ">:x9y"},               // a ">" that starts no invocation is dropped
      {">:ab>", ">:ab"},                 // also at the end
      {">: >7AB>6ab", ">: >73334>6ab"},  // ">7" switches to A, ">6" back
      {">:A>8B", ">:A>8B"},
      // Subset A values are two digits: space and "!" are 00 and 01, control characters 64..95.
      {">9 !)", ">9000109"},
      {QStringLiteral(">9A") + QChar(1) + QChar(31) + QChar(0),
       ">9336595"
       "64"},
      {"AB", "AB"},  // no start: copied
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCode128SubsetData(c.Text), c.Expected) << c.Text.toStdString();
}

}  // namespace
