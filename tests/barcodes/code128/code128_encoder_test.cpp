#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "barcodes/code128/code128_encoder.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/code128/code128_symbols.h"
#include "barcodes/support/zxing_decode.h"

namespace {

// The symbol values as the test's own module row, read back.
std::optional<TZxDecoded> DecodeValues(const std::vector<int>& values) {
  return ZxDecodeModuleRow(Code128Modules(values), ZXing::BarcodeFormat::Code128);
}

std::vector<int> EncodeValues(const QString& text) {
  TCode128State state;
  Code128Init(state);
  std::vector<int> values = Code128SymbolValues(Code128Encode(state, text));
  Code128Done(state);
  return values;
}

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

TEST(Code128Patterns, EveryValueHasElevenModulesAndPatternsDiffer) {
  std::set<std::string> seen;
  for (int v = 0; v <= 106; ++v) {
    const std::string p = Code128Pattern(v);
    int sum = 0;
    for (char c : p) sum += c - '0';
    EXPECT_EQ(sum, v == 106 ? 13 : 11) << v;
    EXPECT_TRUE(seen.insert(p).second) << v;
  }
  EXPECT_EQ(Code128Pattern(107), nullptr);
}

TEST(Code128Encoder, TextForms) {
  const struct {
    QString in, out;
  } cases[] = {
      {"ABC12345678", "BABC&D12345678"},
      {"12345", "C1234&E5"},      // the odd digit at the start is left for set B
      {"AB12345", "BAB1&D2345"},  // later runs pair from the second digit
      {"123", "B123"},
      {"AB&GCD", "BAB&GCD"},  // the GS1 marker travels as two data characters
      {"", ""},
      {"1234abc", "C1234&Eabc"},
      // Set A while the rest prefers it; a control character that set B cannot start with
      // stays in set A without a switch.
      {QString("\x01\x02\x03\x04"
               "ABCD"),
       QString("A\x01\x02\x03\x04"
               "&EABCD")},
      {QString("\r\n"), QString("A\r\n")},
      {QString("ab\rcd"), QString("Bab&C\rcd")},                       // one control character in set B goes by shift
      {QString::fromUtf16(u"a\u00E9"), QString::fromUtf16(u"Ba&Ei")},  // é: FNC4 (set B name "&E") and é - 128
  };
  for (const auto& c : cases) EXPECT_EQ(Code128AutoText(c.in), c.out) << c.in.toStdString();
}

TEST(Code128Encoder, SymbolStringCarriesTheCodes) {
  TCode128State s;
  Code128Init(s);
  EXPECT_TRUE(Code128Encode(s, "").empty());
  const TCode128Symbols sym = Code128Encode(s, "ABC12345678");
  ASSERT_GE(sym.size(), 5u);
  EXPECT_EQ(sym.front(), c128StartB);
  EXPECT_EQ(sym[4], c128CodeC);
}

// Texts the reader must get back unchanged: set changes, shifts, odd digit runs, extended
// characters through FNC4 (also those whose low half lies in the other set) and every value.
TEST(Code128Encoder, SymbolsDecodeToTheirText) {
  QString allAscii;
  for (int c = 32; c < 127; ++c) allAscii += QChar(c);
  QString pairs;
  for (int v = 0; v < 100; ++v) pairs += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
  const QString cases[] = {
      "ABC12345678",
      "12345",
      "AB12345",
      "Hello-128_abc",
      allAscii,
      pairs,
      QString("\x01\x02\x03\x04"
              "ABCDEFGH\x05\x06\x07\x08"),
      QString("\r\n"),
      QString("line1\rline2\tend"),
      QString("a\x01\x02\x03\x04"
              "BCD"),  // lower case first in a text that prefers set A
      QString::fromLatin1("Gr\xFC\xDF"
                          "e \xE9t\xE9"),                       // FNC4 in set B
      QString::fromLatin1("\x01\x02\x03\x04\xE0\xFF\x80\x9F"),  // FNC4 with a shift in set A and B
      "99a12345b",
  };
  for (const QString& text : cases) {
    const std::vector<int> values = EncodeValues(text);
    ASSERT_FALSE(values.empty()) << Latin1(text);
    const auto d = DecodeValues(values);
    ASSERT_TRUE(d.has_value()) << Latin1(text) << " -> " << Code128AutoText(text).toStdString();
    EXPECT_EQ(d->Bytes, Latin1(text));
    EXPECT_EQ(d->SymbologyId, "]C0");
    // The width the model sizes its bitmap by is the width drawn.
    EXPECT_EQ(Code128ModuleCount(text, ssAuto), int(Code128Modules(values).size())) << Latin1(text);
  }
}

TEST(Code128Encoder, GS1MarkerAndFNC1CodesBecomeFNC1) {
  const auto gs1 = DecodeValues(EncodeValues("&G010950110153000310ABC&G2112"));
  ASSERT_TRUE(gs1.has_value());
  EXPECT_EQ(gs1->SymbologyId, "]C1");
  EXPECT_EQ(gs1->Text,
            "010950110153000310ABC\x1d"
            "2112");

  // FNC1 (256) inside a digit run that a lone digit follows: the run is not shifted by one
  // digit (that would pair a digit with the FNC1); the lone digit goes on in set B.
  QString text = "AB1234";
  text += QChar(char16_t(c128FNC1));
  text += "567X";
  const auto d = DecodeValues(EncodeValues(text));
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Text,
            "AB1234\x1d"
            "567X");
}

TEST(Code128Encoder, CharactersWithoutCode128FormAreReportedAndSkipped) {
  const QString text = QString::fromUtf16(u"AB\u0105CD");  // ą has no Code 128 form
  EXPECT_EQ(Code128InvalidChar(text), 2);
  EXPECT_EQ(Code128InvalidChar("ABCD"), -1);
  EXPECT_EQ(Code128InvalidChar(QString(QChar(char16_t(c128FNC1)))), -1);
  EXPECT_EQ(Code128AutoText(text), "BABCD");
  EXPECT_EQ(Code128AutoText(QString::fromUtf16(u"\u0105")), "");
}

TEST(Code128Symbols, BadInputGivesNoSymbol) {
  EXPECT_TRUE(Code128SymbolValues(u"AB").empty());  // no start code
  EXPECT_TRUE(Code128SymbolValues(TCode128Symbols{c128StartC, u'1', u'A'}).empty());
  EXPECT_TRUE(Code128TextFormValues("").empty());
  EXPECT_TRUE(Code128TextFormValues("X12").empty());
  EXPECT_TRUE(Code128TextFormValues("C123").empty());  // a lone digit in set C
  EXPECT_EQ(Code128TextFormValues("C12"), (std::vector<int>{105, 12, (105 + 12) % 103, 106}));
}

TEST(Code128Symbols, TextFormReadsBackTheEncodersNames) {
  // Every name the encoder writes, read back from the text form, gives the same symbol.
  const QString cases[] = {"ABC12345678", QString("ab\rcd"),
                           QString::fromLatin1("a\xE9\x01\x02\x03\x04"
                                               "BCDE"),
                           QString("\x01\x02\x03\x04"
                                   "ABCDabcd")};
  for (const QString& text : cases)
    EXPECT_EQ(Code128TextFormValues(Code128AutoText(text)), EncodeValues(text)) << Latin1(text);
}

}  // namespace
