// Parameter records: splitting, decoding, Unicode escapes and filling a label's objects.
#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "document/parameter_record.h"

namespace {

TEST(ParameterRecord, SplitsAtTheDividerOutsideQuotesAndBreaksLinesInsideThem) {
  const TParameterRecordSettings s;
  struct TCase {
    const char* Record;
    bool ReplaceBreaks;
    QStringList Fields;
  } cases[] = {
      {"", false, {}},
      {"a", false, {"a"}},
      {"a;b;;c", false, {"a", "b", "", "c"}},
      {"a;\"b;c\";d", false, {"a", "b;c", "d"}},
      {"\"a,b\";c,d", true, {"a\rb", "c,d"}},
      {"\"a,b\"", false, {"a,b"}},
      {"x;\"\";y", false, {"x", "", "y"}},
      {"x; ;y", false, {"x", " ", "y"}},
      {";", false, {"", ""}},
      // Quotes open and close inside a field; the text between them joins what stands around.
      {"ab\"c;d\"ef;g", false, {"abc;def", "g"}},
      {"\"a,b,,c\",d;\"e\"", true, {"a\rb\r\rc,d", "e"}},
      {"\"a,b\";\"c", true, {"a\rb", "c"}},  // a quote left open runs to the end
      {"\"\"\"\";x", false, {"", "x"}},
      {"a;b;", false, {"a", "b", ""}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SplitRecordFields(QString::fromUtf8(c.Record), s, c.ReplaceBreaks), c.Fields) << c.Record;

  TParameterRecordSettings noQuotes;
  noQuotes.DelimitingChar.reset();
  noQuotes.DividingChar = QChar('|');
  EXPECT_EQ(SplitRecordFields("\"a|b\"|c", noQuotes, true), (QStringList{"\"a", "b\"", "c"}));

  // A break character that is also the divider breaks lines only inside quotes.
  TParameterRecordSettings commaDivider;
  commaDivider.DividingChar = QChar(',');
  EXPECT_EQ(SplitRecordFields("a,\"b,c\",d", commaDivider, true), (QStringList{"a", "b\rc", "d"}));
  EXPECT_EQ(SplitRecordFields("a,\"b,c\",d", commaDivider, false), (QStringList{"a", "b,c", "d"}));
}

TEST(ParameterRecord, DecodesFlagQuantityAndValuesByOrigin) {
  const TParameterRecordSettings s;
  auto r = DecodeParameterRecord("label.vlx;D;3;A;B", parCommandLine, s);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Print);
  EXPECT_EQ(r->Quantity, 3);
  EXPECT_EQ(r->Values, (QStringList{"A", "B"}));

  r = DecodeParameterRecord("d;;Hello", parWithLabel, s);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Print);
  EXPECT_EQ(r->Quantity, 1);
  EXPECT_EQ(r->Values, QStringList{"Hello"});

  // The label and the print flag alone print one label.
  r = DecodeParameterRecord("label.vlx;D", parCommandLine, s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Quantity, 1);
  EXPECT_TRUE(r->Values.isEmpty());

  // Any other flag only fills; too few fields do nothing.
  r = DecodeParameterRecord("label.vlx;x;;Hello", parCommandLine, s);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Print);
  EXPECT_EQ(r->Values, QStringList{"Hello"});
  EXPECT_FALSE(DecodeParameterRecord("label.vlx", parCommandLine, s));
  EXPECT_FALSE(DecodeParameterRecord("label.vlx;x", parCommandLine, s));
  EXPECT_FALSE(DecodeParameterRecord("", parWithLabel, s));

  // Line breaks only in the values that take them.
  r = DecodeParameterRecord("D;1;\"a,b\"", parWithLabel, s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Values, QStringList{"a\rb"});
  EXPECT_EQ(r->PlainValues, QStringList{"a,b"});
}

TEST(ParameterRecord, RejectsQuantitiesThatAreNoPositiveWholeNumber) {
  const TParameterRecordSettings s;
  for (const char* bad : {"x", "1.5", "-2", "0", "99999999999"})
    EXPECT_THROW(DecodeParameterRecord(QStringLiteral("l;D;%1").arg(bad), parCommandLine, s), EMyException) << bad;
  // A record that does not print never looks at its quantity.
  EXPECT_NO_THROW(DecodeParameterRecord("l;x;bad;v", parCommandLine, s));
  EXPECT_EQ(RecordQuantity(" 7 "), 7);
}

TEST(ParameterRecord, UnicodeEscapesGiveCharactersAndSurrogatePairs) {
  const TParameterRecordSettings s;
  EXPECT_EQ(TextFromUnicode("||uni||65|66|", s), "AB");
  EXPECT_EQ(TextFromUnicode("||uni||322|380", s), QString::fromUtf8("\u0142\u017C"));
  EXPECT_EQ(TextFromUnicode("||uni||128512|", s), QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(TextFromUnicode("||uni||1114111|", s).size(), 2);
  EXPECT_EQ(TextFromUnicode("plain ||uni||65|", s), "plain ||uni||65|");
  EXPECT_EQ(TextFromUnicode("||uni||", s), "");
  for (const char* bad :
       {"||uni||1114112|", "||uni||6x|", "||uni||-65|", "||uni||55296|", "||uni||65||66|", "||uni|| 65|"})
    EXPECT_THROW(TextFromUnicode(bad, s), EMyException) << bad;

  TParameterRecordSettings own;
  own.UnicodePrefix = "#u#";
  own.UnicodeSeparator = ",";
  EXPECT_EQ(TextFromUnicode("#u#72,105", own), "Hi");
}

TEST(ParameterRecord, ParameterNamesComeFromTheTableOrThePrefix) {
  TParameterRecordSettings s;
  for (int n = 1; n <= 40; ++n) s.ParNames << (n == 2 ? QStringLiteral("Second") : QString());
  EXPECT_EQ(s.ParameterName(2), "Second");
  EXPECT_EQ(s.ParameterName(1), "");
  EXPECT_EQ(s.ParameterName(41), "");
  s.IndividualParNames = false;
  EXPECT_EQ(s.ParameterName(41), "Par41");
}

}  // namespace
