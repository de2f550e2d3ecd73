/*
 * Checks the parser, the delimiter detector and the byte decoder separately on short literals,
 * with no data files.
 */
#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "document/data_sources/delimited_text.h"
#include "base/ansi_codec.h"

namespace {

TEST(DelimitedText, ParsesQuotesLineBreaksAndEmptyFields) {
  struct Case {
    const char* text;
    QChar delimiter;
    std::vector<QStringList> rows;
  };
  // In the second text the blank line yields no row, while `;""` yields two empty fields; a final
  // line break adds no row.
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", u',', {{"a", "b"}, {"1", "2"}}},
      {"a;\"x;y\"\n\n;\"\"\r", u';', {{"a", "x;y"}, {"", ""}}},
      {"\"line\r\nbreak\",\"say \"\"hi\"\"\"", u',', {{"line\r\nbreak", "say \"hi\""}}},
      {"a\tb\rc\td", u'\t', {{"a", "b"}, {"c", "d"}}},
      {"x,,", u',', {{"x", "", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDelimitedText(QString::fromUtf8(c.text), c.delimiter), c.rows) << c.text;
  // A quote still open at the end of the text throws instead of returning a partial row.
  EXPECT_THROW(ParseDelimitedText("a,\"open\nstill open", u','), EMyException);
}

TEST(DelimitedText, DelimiterAndEncodingDetected) {
  // Two unquoted semicolons in the first line win over its quoted comma and the three commas
  // below.
  EXPECT_EQ(DetectDelimiter("\"a,b\";c;d\n1,2,3,4"), QChar(u';'));
  EXPECT_EQ(DetectDelimiter("single"), QChar(u','));
  // The leading EF BB BF is the UTF-8 byte order mark, which must not reach the decoded text.
  EXPECT_EQ(DecodeTextFileBytes("\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"), QString::fromUtf8("Zażółć"));
  // Not UTF-8: the system code page (Windows-1250 here) reads it.
  EXPECT_EQ(DecodeTextFileBytes(ToAnsi(QString::fromUtf8("Kraków łódź"))), QString::fromUtf8("Kraków łódź"));
}

}  // namespace
