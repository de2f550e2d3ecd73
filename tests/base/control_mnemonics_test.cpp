#include "base/control_mnemonics.h"

#include <gtest/gtest.h>

#include "base/ansi_codec.h"

namespace {
QString Ch(int code) { return QString(QChar(static_cast<char16_t>(code))); }
QString Ansi(int code) { return FromAnsi(QByteArray(1, static_cast<char>(code))); }
}  // namespace

TEST(ControlMnemonics, NamesFollowTheAsciiAbbreviations) {
  EXPECT_EQ(ControlCharName(0), "NUL");
  EXPECT_EQ(ControlCharName(9), "TAB");
  EXPECT_EQ(ControlCharName(13), "CR");
  EXPECT_EQ(ControlCharName(31), "US");
  EXPECT_EQ(ControlCharName(127), "DEL");
  EXPECT_EQ(ControlCharName(32), "");
  EXPECT_EQ(ControlCharName(-1), "");
}

TEST(ControlMnemonics, DecodingInItsThreeForms) {
  const struct {
    QString text;
    QString plain, tildeD, hex;
  } cases[] = {
      {"A<#GS>B", "A" + Ch(29) + "B", "A~d029B", "A_1DB"},
      {"<#CR><#LF>", Ch(13) + Ch(10), "~d013~d010", "_0D_0A"},
      {"x<#DEL>", "x" + Ch(127), "x~d127", "x_7F"},
      {"<#255>", Ch(255), "~d255", "_FF"},
      {"no marks", "no marks", "no marks", "no marks"},
      {"<#CR", "<#CR", "<#CR", "<#CR"},              // unclosed: copied
      {"a<#29>b", "a<#29>b", "a<#29>b", "a<#29>b"},  // two digits: copied
      {"<#ABC>", "<#ABC>", "<#ABC>", "<#ABC>"},      // not a number: "<" written, scan goes on
      {"<#-12>", "<#-12>", "<#-12>", "<#-12>"},
      {"<#<#065>", "<#A", "<#~d065", "<#_41"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeControlMnemonics(c.text), c.plain) << c.text.toStdString();
    EXPECT_EQ(DecodeControlMnemonics(c.text, true, false), c.tildeD) << c.text.toStdString();
    EXPECT_EQ(DecodeControlMnemonics(c.text, false, true), c.hex) << c.text.toStdString();
  }
}

TEST(ControlMnemonics, TildeEscapes) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"~d065~d066", "AB"},
      {"~d06", "d06"},  // too short: the tilde goes, the rest is text
      {"~~d065", "~d065"},
      {"~M", Ch(13)},
      {"~@", Ch(0)},
      {"~e000065", "A"},
      {"~dxyz", " "},
      {"~1", Ansi(232)},
      {"~2abcX", "abc" + Ansi(233) + "X"},
      {"~3~5~6", Ansi(234) + Ansi(236) + Ansi(237)},
      {"~x", "x"},
      {"end~", "end~"},
      {"<#GS>~d066", Ch(29) + "B"},  // mnemonics first
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTildeEscapes(c.text), c.expected) << c.text.toStdString();
}
