#include "base/ansi_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>

namespace {
class AnsiCodec : public ::testing::Test {
 protected:
  void SetUp() override { qunsetenv("VEROLANT_ANSI_CODEPAGE"); }
  void TearDown() override { qunsetenv("VEROLANT_ANSI_CODEPAGE"); }
};
}  // namespace

TEST_F(AnsiCodec, Windows1250ByDefault) {
  EXPECT_EQ(AnsiCodePage(), 1250);
  EXPECT_EQ(ToAnsi(QStringLiteral("Zażółć €")), QByteArray("Za\xBF\xF3\xB3\xE6 \x80"));
  EXPECT_EQ(FromAnsi(QByteArray("\xA3\xF3\x64\x9F")), QStringLiteral("Łódź"));
  EXPECT_EQ(ToAnsi(QString()), QByteArray());
  EXPECT_EQ(FromAnsi(QByteArray()), QString());
}

TEST_F(AnsiCodec, TheEnvironmentVariableChoosesTheCodePage) {
  for (const char* setting : {"1252", "CP1252", "cp1252", "windows-1252", " Windows-1252 "}) {
    qputenv("VEROLANT_ANSI_CODEPAGE", setting);
    EXPECT_EQ(AnsiCodePage(), 1252) << setting;
  }
  EXPECT_EQ(ToAnsi(QStringLiteral("é€ł")), QByteArray("\xE9\x80?"));
  qputenv("VEROLANT_ANSI_CODEPAGE", "no such page");
  EXPECT_EQ(AnsiCodePage(), 1250);
  qputenv("VEROLANT_ANSI_CODEPAGE", "99999");
  EXPECT_EQ(AnsiCodePage(), 1250);
}

TEST_F(AnsiCodec, PrinterCodePages) {
  const struct {
    int page;
    const char* text;  // UTF-8
    QByteArray bytes;
  } cases[] = {
      {437, "é½", "\x82\xAB"},
      {850, "Ø", "\x9D"},
      {852, "Łę", "\x9D\xA9"},
      {866, "Жё", "\x86\xF1"},
      {874, "ก", "\xA1"},
      {1251, "Жё", "\xC6\xB8"},
      {1253, "Ω", "\xD9"},
      {1254, "ş", "\xFE"},
      {1257, "ė", "\xEB"},
      {65001, "é", "\xC3\xA9"},
      {28592, "ł", "\xB3"},
      {20127, "aé", "a?"},
      {932, "日本", "\x93\xFA\x96\x7B"},
      {932, "AB", "AB"},
      {1026, "AB", "\xC1\xC2"},  // EBCDIC: plain letters are other bytes too
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ToCodePage(text, c.page), c.bytes) << c.page;
    if (c.page != 20127) {
      EXPECT_EQ(FromCodePage(c.bytes, c.page), text) << c.page;
    }
  }
}

TEST_F(AnsiCodec, MissingCharactersBecomeOneQuestionMarkEach) {
  EXPECT_EQ(ToCodePage(QStringLiteral("a\U0001F600b\u4E2Dc"), 1250), QByteArray("a?b?c"));  // one for a surrogate pair
  EXPECT_EQ(ToCodePage(QString(QChar(0xD800)) + "x", 1250), QByteArray("?x"));              // a lone surrogate
  // An unknown code page converts with the ANSI one rather than failing.
  EXPECT_EQ(ToCodePage(QStringLiteral("ł"), 12345), QByteArray("\xB3"));
  EXPECT_FALSE(IsCodePageSupported(12345));
  EXPECT_TRUE(IsCodePageSupported(852));
}

TEST_F(AnsiCodec, EveryByteSurvivesAReadAndAWrite) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  for (int page : {1250, 1252, 1251, 852, 437}) {
    const QString text = FromCodePage(all, page);
    EXPECT_EQ(text.size(), 256) << page;
    EXPECT_EQ(ToCodePage(text, page), all) << page;
  }
  // 0x81 is undefined in 1250 and reads as U+0081.
  EXPECT_EQ(FromCodePage("\x81", 1250), QString(QChar(0x81)));
  // A truncated multibyte sequence keeps its byte.
  EXPECT_EQ(FromCodePage("a\x93", 932), QString("a") + QChar(0x93));
}

// Every character of the Basic Multilingual Plane converts to what glibc's iconv makes of it
// alone ('?' where the code page has none, and undefined bytes back for U+0080..U+009F), so
// the lookup a single-byte code page converts through agrees with iconv itself.
TEST_F(AnsiCodec, EveryCharacterConvertsAsIconvConvertsIt) {
  for (const int page : {1250, 1251, 1252, 1257, 437, 852, 874, 28592}) {
    const QByteArray name =
        page > 28590 ? "ISO-8859-" + QByteArray::number(page - 28590) : "CP" + QByteArray::number(page);
    iconv_t to = iconv_open(name.constData(), "UTF-32LE");
    iconv_t from = iconv_open("UTF-32LE", name.constData());
    ASSERT_NE(to, iconv_t(-1)) << page;
    QString text;
    QByteArray expected;
    for (char32_t u = 1; u < 0x10000; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue;
      text += QChar(char16_t(u));
      char in[4] = {char(u & 0xFF), char(u >> 8), 0, 0};
      char out[8];
      char* inPtr = in;
      char* outPtr = out;
      size_t inLeft = 4, outLeft = 8;
      if (iconv(to, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)) {
        expected.append(out, qsizetype(8 - outLeft));
      } else if (u >= 0x80 && u <= 0x9F) {
        char byte = char(u);
        char* bytePtr = &byte;
        char back[8];
        char* backPtr = back;
        size_t byteLeft = 1, backLeft = 8;
        const bool undefined = iconv(from, &bytePtr, &byteLeft, &backPtr, &backLeft) == size_t(-1) && errno == EILSEQ;
        expected.append(undefined ? char(u) : '?');
      } else {
        expected.append('?');
      }
      iconv(to, nullptr, nullptr, nullptr, nullptr);
      iconv(from, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(to);
    iconv_close(from);
    EXPECT_EQ(ToCodePage(text, page), expected) << page;
  }
}

// Reading goes through a table of the 256 bytes for a single-byte code page and straight
// through for ASCII: each byte must read as glibc's iconv reads it alone (a byte the page
// leaves undefined as U+0080..U+00FF), inside a text of ASCII and other bytes alike.
TEST_F(AnsiCodec, EveryByteReadsAsIconvReadsIt) {
  for (const int page : {1250, 1251, 1252, 1257, 437, 852, 866, 874, 28592}) {
    const QByteArray name =
        page > 28590 ? "ISO-8859-" + QByteArray::number(page - 28590) : "CP" + QByteArray::number(page);
    iconv_t from = iconv_open("UTF-32LE", name.constData());
    ASSERT_NE(from, iconv_t(-1)) << page;
    QByteArray bytes;
    QString expected;
    for (int b = 0; b < 256; ++b) {
      char in = char(b);
      char32_t out = 0;
      char* inPtr = &in;
      char* outPtr = reinterpret_cast<char*>(&out);
      size_t inLeft = 1, outLeft = sizeof out;
      const bool read = iconv(from, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0;
      iconv(from, nullptr, nullptr, nullptr, nullptr);
      const QString one = read ? QString::fromUcs4(&out, 1) : QString(QChar(char16_t(b)));
      EXPECT_EQ(FromCodePage(QByteArray(1, char(b)), page), one) << page << " byte " << b;
      bytes += "ab" + QByteArray(1, char(b));
      expected += QStringLiteral("ab") + one;
    }
    iconv_close(from);
    EXPECT_EQ(FromCodePage(bytes, page), expected) << page;
    EXPECT_EQ(FromCodePage("plain ASCII;line", page), QStringLiteral("plain ASCII;line")) << page;
  }
}
