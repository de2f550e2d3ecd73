#include <gtest/gtest.h>

#include "barcodes/codec/printer_text_codec.h"
#include "barcodes/codec/qr_printer_data.h"
#include "barcodes/codec/text_repairs.h"

namespace {

QString U(const char16_t* s) { return QString::fromUtf16(s); }

TEST(PrinterTextCodec, EncodeControlMnemonicsRoundTrips) {
  EXPECT_EQ(EncodeControlMnemonics(QString("A\rB\x1d\x7f"
                                           "C\t"),
                                   false),
            "A<#CR>B<#GS><#DEL>C<#TAB>");
  EXPECT_EQ(EncodeControlMnemonics(U(u"\u00E9"), false), U(u"\u00E9"));
  EXPECT_EQ(EncodeControlMnemonics(U(u"x\u00E9"), true), "x<#233>");
  // Characters the system code page lacks do not survive the trip (Windows-1250 has no ñ).
  EXPECT_EQ(EncodeControlMnemonics(U(u"\u00F1"), false), "?");
  const QString text = QString("RFID\x01\x02\r\n\x1f~");
  EXPECT_EQ(DecodeControlMnemonics(EncodeControlMnemonics(text, false)), text);
  EXPECT_EQ(DecodeMnemonicsToTildeD("A<#GS>B"), "A~d029B");
}

TEST(PrinterTextCodec, NumericMnemonics) {
  const struct {
    QString in, chars, tildeD;
  } cases[] = {
      {"A<#29>B",
       QString("A\x1d"
               "B"),
       "A~d029B"},  // any number of digits
      {"<#065><#1234>", U(u"A\u04D2"), "~d065~d1234"},
      {"<#CR>", "\r", "~d013"},  // a name means its character here too
      {"<#DEL>", "\x7f", "~d127"},
      {"x<#ABC>y", "x y", "x~d032y"},  // not a number: a blank
      {"<#66", "B", "~d066"},          // unclosed: to the end
      {"plain", "plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumericMnemonicsToChars(c.in), c.chars) << c.in.toStdString();
    EXPECT_EQ(NumericMnemonicsToTildeD2(c.in), c.tildeD) << c.in.toStdString();
  }
}

TEST(PrinterTextCodec, TSCAndZPLEscapes) {
  EXPECT_EQ(EncodeTSCTildeData(QString("A\rB<#GS>")), "A~d013B~d029");
  EXPECT_EQ(EncodeTSCTildeData("~~ ~M ~x ~"), "~ ~M ~x ~");

  QString fc = "^FD";
  EXPECT_EQ(EncodeZPLFieldHexData("AB", fc), "AB");
  EXPECT_EQ(fc, "^FD");
  EXPECT_EQ(EncodeZPLFieldHexData(QString("A\x1d"), fc), "A_1D");
  EXPECT_EQ(fc, "^FH_^FD");
  EXPECT_EQ(EncodeZPLFieldHexData("A<#GS>", fc), "A_1D");
  EXPECT_EQ(fc, "^FH_^FD");  // once
  fc = "^FD";
  EXPECT_EQ(EncodeZPLFieldHexData("~x~~~1~2abc~M~d065~e000066~", fc), "x~_1_2097098099_M_d065B~");
  EXPECT_EQ(fc, "^FD");
}

TEST(PrinterTextCodec, Utf8AndPrinterBytes) {
  EXPECT_EQ(EncodeUtf8TildeD(U(u"\u00E9")), "~d195~d169");
  EXPECT_EQ(EncodeUtf8TildeD(U(u"A\u0080")), "A~d194~d128");

  QString fc = "^FD";
  EXPECT_EQ(DecodeTildeForPrinter(U(u"A\u00E9<#CR>~d066~~~q"), fc, pemRawBytes), QByteArray("A\xC3\xA9\rB~~q"));
  EXPECT_EQ(fc, "^FD");
  EXPECT_EQ(DecodeTildeForPrinter(U(u"A\u00E9<#13>"), fc, pemFieldHex), QByteArray("A_C3_A9_0D"));
  EXPECT_EQ(fc, "^FH_^FD");
  DecodeTildeForPrinter("~d065", fc, pemFieldHex);
  EXPECT_EQ(fc, "^FH_^FD");
  EXPECT_EQ(DecodeTildeForPrinter("~e000321~dXYZ", fc, pemRawBytes), QByteArray("A "));
}

TEST(QRPrinterData, Segments) {
  EXPECT_EQ(SplitQRSegments("Hello123"), (QStringList{"AH", "B0004ello", "N123"}));
  EXPECT_TRUE(SplitQRSegments("").isEmpty());
  // A character of no class (here above the byte range and outside the kanji ranges) joins
  // the run before it; at the start it stands bare.
  EXPECT_EQ(SplitQRSegments(U(u"\u0105AB\u0105")), (QStringList{U(u"\u0105"), U(u"AAB\u0105")}));
  EXPECT_EQ(SplitQRSegments(U(u"\u8140")), (QStringList{U(u"K\u8140")}));
  EXPECT_TRUE(IsQRAlphanumeric(':') && !IsQRAlphanumeric('a') && IsQRKanji(0xEBBF) && !IsQRKanji(0xA000));
}

TEST(QRPrinterData, ZebraFieldData) {
  QString fc = "^FD";
  EXPECT_EQ(BuildZebraQRData("Hello123", "", "Q", fc), "QM,AH,B0004ello,N123");
  EXPECT_EQ(BuildZebraQRData("Hello123", "X", "Q", fc), "QA,Hello123");
  EXPECT_EQ(BuildZebraQRData("Hello123", "B", "L", fc), "LM,B0008Hello123");
  EXPECT_EQ(BuildZebraQRData("123", "N", "H", fc), "HM,N123");
  EXPECT_EQ(fc, "^FD");
  // Escaped bytes: the byte segment counts bytes, an escape is never split across segments,
  // and a literal "_" is escaped once "^FH_" is in force.
  EXPECT_EQ(BuildZebraQRData(U(u"ab\u00E9<#CR>_12"), "", "M", fc), "MM,B0006ab_C3_A9_0D_5F,N12");
  EXPECT_EQ(fc, "^FH_^FD");
  EXPECT_EQ(BuildZebraQRData(U(u"\u00E9"), "B", "M", fc), "MM,B0002_C3_A9");
  EXPECT_EQ(fc, "^FH_^FD");
}

TEST(QRPrinterData, CitizenData) {
  EXPECT_EQ(BuildCitizenQRData("Hello123", ""), QByteArray("M,AH,B0004ello,N123"));
  EXPECT_EQ(BuildCitizenQRData(U(u"\u00E9"), "B"), QByteArray("M,B0002\xC3\xA9"));
  EXPECT_EQ(BuildCitizenQRData("A1", "X"), QByteArray("A,A1"));
  EXPECT_EQ(BuildCitizenQRData("A1", "A"), QByteArray("M,AA1"));
}

TEST(TextRepairs, MazoviaPadAndDots) {
  // One pass: U+0179 becomes Ą, which the table would otherwise turn into Ń.
  EXPECT_EQ(MazoviaToUnicode(U(u"\u0179\u2020\u015B\u0159x")), U(u"\u0104\u0105\u0141\u00B0x"));
  EXPECT_EQ(MazoviaToUnicode(U(u"\u0104")), U(u"\u0143"));

  EXPECT_EQ(PadText("7", u'0', paRight, 3), "007");
  EXPECT_EQ(PadText("x", u'*', paCentre, 4), "*x**");
  EXPECT_EQ(PadText("ab", u' ', paLeft, 4), "ab  ");
  EXPECT_EQ(PadText("abcd", u' ', paLeft, 3), "abcd");

  EXPECT_EQ(FormatDottedCode("1234567890"), "12.3456.7890");
  EXPECT_EQ(FormatDottedCode(""), "");
}

}  // namespace
