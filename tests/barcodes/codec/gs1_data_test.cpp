#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/code128/code128_symbols.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/support/zxing_decode.h"

namespace {

void Use(ATIZ& t, TIZ iz, const QString& value, int index) {
  t[iz].Enabled = true;
  t[iz].Value = value;
  t[iz].Index = index;
}

ATIZ ExampleTable() {
  ATIZ t;
  Use(t, iz01, "0950110153000", 1);
  Use(t, iz10, "ABC", 2);
  Use(t, iz21, "12", 3);
  return t;
}

// The table's GS1-128 symbol as a reader sees it: the element string with GS separators.
std::optional<TZxDecoded> DecodeGS1128(const ATIZ& t) {
  QString marked;
  BuildCode128Subsets(BuildEAN128Data(t.data(), edmRaw), true, marked);
  const std::vector<bool> modules = Code128Modules(Code128TextFormValues(marked));
  EXPECT_EQ(int(modules.size()), EAN128ModuleCount(t.data()));
  return ZxDecodeModuleRow(modules, ZXing::BarcodeFormat::Code128);
}

TEST(GS1Data, ExampleInEveryMode) {
  const ATIZ t = ExampleTable();
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw), "010950110153000310ABC&G2112");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketed), "(01)09501101530003(10)ABC(21)12");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketedFNC1), "(01)09501101530003(10)ABC&G(21)12");
  // The GTIN-only DataBar kinds: the 13 digits without the check digit PadAIValues added.
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw, 0), "0950110153000");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketed, 0), "(01)09501101530003");
  EXPECT_EQ(t[iz01].Value, "0950110153000");  // the caller's table is left as it was

  const auto d = DecodeGS1128(t);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->SymbologyId, "]C1");
  EXPECT_EQ(d->Text,
            "010950110153000310ABC\x1d"
            "2112");
}

TEST(GS1Data, OrderAndSelection) {
  ATIZ empty;
  for (int mode : {1, 2, 3}) EXPECT_EQ(BuildEAN128Data(empty.data(), mode), "") << mode;
  EXPECT_EQ(BuildEAN128Data(empty.data(), edmRaw, 0), "");

  ATIZ t;
  Use(t, iz37, "5", 1);
  Use(t, iz390, "2123", 1);  // decimals digit 2: identifier 3902
  Use(t, iz20, "7", 2);      // zero-filled to two digits
  Use(t, iz10, "X", 16);     // places beyond 15 are never written
  Use(t, iz21, "Y", 0);
  Use(t, iz22, "", 1);  // no value, nothing written
  t[iz91].Value = "Z";  // not enabled
  t[iz91].Index = 1;
  // Within one place the group order holds: 390 and 391 come before 37.
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw), "3902123&G375&G2007");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketed), "(3902)123(37)5(20)07");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketedFNC1), "(3902)123&G(37)5&G(20)07");
}

// FNC1 follows every element whose length GS1 does not predefine, also 402 (17 digits, but
// not of the predefined-length prefixes), unless it is the last.
TEST(GS1Data, SeparatorAfterEveryVariableLengthElement) {
  ATIZ t;
  Use(t, iz402, "1234567890123456", 1);
  Use(t, iz10, "AB", 2);
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw), "40212345678901234560&G10AB");
  const auto d = DecodeGS1128(t);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Text,
            "40212345678901234560\x1d"
            "10AB");

  Use(t, iz10, "AB", 1);
  Use(t, iz402, "1234567890123456", 2);
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw), "10AB&G40212345678901234560");
}

TEST(GS1Data, MeasureValues) {
  ATIZ t;
  Use(t, iz310, "21234", 1);  // 310, 2 decimals, 1234 -> 3102 001234
  Use(t, iz320, "", 2);       // an empty measure is written as zero with no decimals
  Use(t, iz10, "A", 3);
  EXPECT_EQ(BuildEAN128Data(t.data(), edmRaw), "3102001234320000000010A");
  EXPECT_EQ(BuildEAN128Data(t.data(), edmBracketed), "(3102)001234(3200)000000(10)A");
  const auto d = DecodeGS1128(t);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Text, "3102001234320000000010A");
}

TEST(GS1Data, PadAIValues) {
  ATIZ t;
  Use(t, iz00, "12345678901234567", 1);
  Use(t, iz02, "950110153000", 2);
  Use(t, iz20, "7", 3);
  t[iz01].Value = "123";  // not enabled: left alone
  PadAIValues(t);
  EXPECT_EQ(t[iz00].Value, "123456789012345675");
  EXPECT_EQ(t[iz02].Value, "09501101530003");
  EXPECT_EQ(t[iz20].Value, "07");
  EXPECT_EQ(t[iz01].Value, "123");
}

TEST(GS1Data, AppendCheckDigit) {
  const struct {
    QString in;
    int len;
    QString out;
  } cases[] = {
      {"950110153000", 14, "09501101530003"},
      {"09501101530009", 14, "09501101530003"},  // the last digit is the check place
      {"0950110153000", 14, "09501101530003"},
      {"123456789012345", 14, "123456789012345"},  // longer: unchanged
      {"12A", 14, "000000000012A"},                // no check digit for a non-digit
      {"000000000012A9", 14, "000000000012A9"},
      {"", 2, "00"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppendCheckDigit(c.in, c.len), c.out) << c.in.toStdString();
}

TEST(GS1Data, FormatGS1DecimalValue) {
  const struct {
    QString in, out;
  } cases[] = {{"1.5", "1000015"},  {"12.345", "3012345"}, {"1234.5678", "1012345"}, {"123456", "0123456"},
               {"12,5", "1000125"}, {"5.", "0000005"},     {"0.001", "3000001"}};
  for (const auto& c : cases) EXPECT_EQ(FormatGS1DecimalValue(c.in), c.out) << c.in.toStdString();
}

TEST(GS1Data, SmallHelpers) {
  EXPECT_EQ(CalcMod10CheckDigit("950110153000"), "3");
  EXPECT_EQ(CalcMod10CheckDigit("0000"), "0");
  EXPECT_THROW(CalcMod10CheckDigit("12a"), EMyException);

  EXPECT_EQ(IndexOfAI("iz01"), iz01);
  EXPECT_EQ(IndexOfAI("IZ310"), iz310);
  EXPECT_EQ(IndexOfAI("IZ416"), iz416);
  EXPECT_EQ(IndexOfAI("IZ999"), -1);
  EXPECT_EQ(IndexOfAI(""), -1);

  ATIZ t = ExampleTable();
  EXPECT_EQ(MaxAIOrder(t.data()), 3);
  ATIZ empty;
  EXPECT_EQ(MaxAIOrder(empty.data()), 0);
}

TEST(GS1Data, StoredForm) {
  ATIZ t;
  Use(t, iz310, "21234", 1);
  t[iz310].LinkedWith[0] = {lkObject, "WAGA1"};
  t[iz10].LinkedWith[2] = {lkSeparator, "-"};
  const QString text = BuildEAN128Data(t.data(), edmStored);

  const QString noLinks = QString("0000").repeated(IZLinkCount);
  EXPECT_TRUE(text.startsWith("(00)00000011" + noLinks + "(01)0")) << text.left(80).toStdString();
  EXPECT_TRUE(
      text.contains("(3102)10001011"
                    "0005WAGA1" +
                    QString("0000").repeated(10) + "1234("));
  EXPECT_TRUE(
      text.contains("(10)00000011"
                    "0000"
                    "0000"
                    "2001-" +
                    QString("0000").repeated(8) + "(11)"));
  // Measures without a value are left out; every other entry is written.
  EXPECT_EQ(text.count('('), AICount - 54 + 1);
  EXPECT_LT(text.indexOf("(30)"), text.indexOf("(3102)"));
  EXPECT_LT(text.indexOf("(3102)"), text.indexOf("(37)"));
  EXPECT_LT(text.indexOf("(37)"), text.indexOf("(400)"));
  EXPECT_TRUE(text.endsWith("(416)00000011" + noLinks));
}

}  // namespace
