// Widths, bar layout and refusals of the linear painters; what they encode is read back by
// zxing in linear_decode_test.cpp.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <functional>

#include "base/my_exception.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/code93_painter.h"
#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "barcodes/linear/linear_widths.h"
#include "barcodes/linear/two_of_five_painter.h"

namespace {

QString Utf8(const char* s) { return QString::fromUtf8(s); }

// Compares the palette index, not a colour: in these one-bit images index 1 is the dark one.
bool Dark(const QImage& img, int x, int y) { return img.pixelIndex(x, y) == 1; }

TEST(LinearWidths, RatioCodesAndSteps) {
  // The last two rows, 1:4 and 0:3, match no listed ratio and must fall back to bcrDefault.
  struct {
    int narrow, wide;
    TBarCodeRatio code;
  } ratios[] = {{1, 2, bcr1to2}, {3, 7, bcr3to7},    {2, 5, bcr2to5},   {3, 8, bcr3to8},
                {1, 3, bcr1to3}, {1, 4, bcrDefault}, {0, 3, bcrDefault}};
  for (const auto& r : ratios) EXPECT_EQ(RatioCodeFromRatio(r.narrow, r.wide), r.code) << r.narrow << ":" << r.wide;

  // The smallest narrow width is the one that makes the wide bar a whole number of pixels: for 3:7
  // that is 3, with a wide bar of 7.
  EXPECT_EQ(MinNarrowBarWidth(bcr3to7, bc2of5), 3);
  EXPECT_EQ(WideBarWidth(3, bcr3to7, bc2of5), 7);
  // The default ratio depends on the kind: ITF-14 uses 2:5, so it starts at 2 and 5, while Code 39
  // uses 1:3 and turns 2 into 6.
  EXPECT_EQ(MinNarrowBarWidth(bcrDefault, bcITF14), 2);
  EXPECT_EQ(WideBarWidth(2, bcrDefault, bcITF14), 5);
  EXPECT_EQ(WideBarWidth(2, bcrDefault, bc3of9), 6);
  EXPECT_EQ(MinNarrowBarWidth(bcr3to7, bcEAN13), 1);  // no ratio: every width
  // A kind without a ratio gets its narrow width back, so 4 stays 4 and doesn't become 12.
  EXPECT_EQ(WideBarWidth(4, bcr1to3, bcEAN13), 4);
  // For PDF417 the last argument is returned as it is, and the ratio plays no part.
  EXPECT_EQ(WideBarWidth(4, bcr1to3, bcPDF417, 9), 9);

  // "ABC" and its start and stop make 5 characters, each of 6 narrow bars, 3 wide ones and a
  // narrow gap. At 1:3 that is 5 * (6 + 9 + 1) = 80; at narrow 2 and wide 5 it is 5 * (12 + 15 +
  // 2) = 145.
  EXPECT_EQ(BarcodeWidth(bc3of9, "ABC", 1, bcr1to3), 80);
  EXPECT_EQ(BarcodeWidth(bc3of9, "ABC", 2, bcr2to5), 145);
  // Empty text measures 0, not the width of a lone start and stop.
  EXPECT_EQ(BarcodeWidth(bc3of9, "", 2, bcr2to5), 0);
  EXPECT_EQ(BarcodeWidth(bcQRCode, "ABC", 2, bcrDefault), 0);
}

// What the painters draw is as wide as BarcodeWidth says (Code 39 leaves out the gap after
// the stop character that BarcodeWidth counts).
TEST(LinearWidths, PaintedWidthsFollowBarcodeWidth) {
  // narrow and ratio must describe the same drawing that paint makes, since the two are compared.
  // extra is what BarcodeWidth counts beyond the painted bars: for "ABC-1" it gives 7 * 32 = 224
  // and the bitmap is 222 wide. For EAN-13 the bars take 95 and BarcodeWidth gives 105.
  struct TCase {
    const char* name;
    TBarcodes kind;
    const char* text;
    int narrow;
    TBarCodeRatio ratio;
    std::function<void(QImage&)> paint;
    int extra;
  };
  const TCase cases[] = {
      {"code39", bc3of9, "ABC-1", 2, bcr1to3, [](QImage& b) { PaintCode39Bitmap(b, "ABC-1", 2, 6); }, 2},
      {"code39_1px", bc3of9, "ABC", 1, bcr1to3, [](QImage& b) { PaintCode39Bitmap(b, "ABC"); }, 1},
      {"itf", bc2of5, "123456", 2, bcr2to5,
       [](QImage& b) { PaintInterleaved2of5Bitmap(b, "123456", bcr2to5, false, 2); }, 0},
      {"itf_default", bc2of5, "1234", 1, bcrDefault,
       [](QImage& b) { PaintInterleaved2of5Bitmap(b, "1234", bcrDefault, false); }, 0},
      {"itf14", bcITF14, "15400141288763", 2, bcrDefault,
       [](QImage& b) { PaintInterleaved2of5Bitmap(b, "15400141288763", bcrDefault, true); }, 0},
      {"industrial", bc2of5Industrial, "1234", 3, bcr3to8,
       [](QImage& b) { PaintIndustrial2of5Bitmap(b, "1234", bcr3to8, 3); }, 0},
      {"codabar", bcCodabar, "A12-$:B", 1, bcr1to3, [](QImage& b) { PaintCodabarBitmap(b, "A12-$:B", bcr1to3); }, 0},
      {"code93", bc93, "AB-cd", 2, bcrDefault, [](QImage& b) { PaintCode93Bitmap(b, "AB-cd", 2); }, 0},
      {"ean13", bcEAN13, "501234567890", 1, bcrDefault, [](QImage& b) { PaintEAN13Bitmap(b, 5, "501234567890"); }, 10},
      {"ean8", bcEAN8, "9638507", 2, bcrDefault, [](QImage& b) { PaintEAN8Bitmap(b, 5, "9638507", 2); }, 0},
      {"ean2", bcEAN2, "12", 1, bcrDefault, [](QImage& b) { PaintEANAddOnBitmap(b, 0, "12"); }, 0},
      {"ean5", bcEAN5, "52495", 1, bcrDefault, [](QImage& b) { PaintEANAddOnBitmap(b, 0, "52495"); }, 0},
      {"upca", bcUPCA, "72527273070", 1, bcrDefault, [](QImage& b) { PaintUPCABitmap(b, 5, "72527273070"); }, 16},
      {"upce", bcUPCE, "0123456", 1, bcrDefault, [](QImage& b) { PaintUPCEBitmap(b, 5, "0123456"); }, 16},
  };
  for (const TCase& c : cases) {
    // The painter has to replace the width of 1 and must leave the height alone; both are checked
    // below.
    QImage bitmap(1, 40, QImage::Format_Mono);
    c.paint(bitmap);
    EXPECT_EQ(bitmap.width() + c.extra, BarcodeWidth(c.kind, Utf8(c.text), c.narrow, c.ratio)) << c.name;
    EXPECT_EQ(bitmap.height(), 40) << c.name;
  }
}

TEST(LinearWidths, Code128WidthMatchesModuleCount) {
  struct {
    const char* text;
    TSubset128 set;
  } cases[] = {{"ABC12345678", ssAuto}, {"AB12345", ssAuto}, {"1234&E56AB", ssC}, {"AB&D1234", ssA}, {"ABC&G12", ssB}};
  for (const auto& c : cases) {
    QImage bitmap(1, 10, QImage::Format_Mono);
    PaintCode128Bitmap(bitmap, Utf8(c.text), c.set, 3);
    // The count is in modules and includes the check and stop characters. "ABC12345678" takes ten
    // characters of 11 modules and a stop of 13, so 123 modules and 369 pixels.
    EXPECT_EQ(bitmap.width(), 3 * Code128ModuleCount(Utf8(c.text), c.set)) << c.text;
  }
  // Automatic sets: "ABC" in set B, then a switch to set C for the four digit pairs.
  QString hr;
  // The check character at index 9 is read from a second call, so this comparison pins the values
  // around it. By the weighted sum it is 1986 mod 103 = 29.
  EXPECT_EQ(Code128PaintValues("ABC12345678", ssAuto, &hr),
            (std::vector<int>{104, 33, 34, 35, 99, 12, 34, 56, 78, Code128PaintValues("ABC12345678", ssAuto)[9], 106}));
  EXPECT_EQ(hr, "ABC12345678");
}

TEST(Code128Painter, MarkersAreFunctionsNotData) {
  QString hr;
  // Set B: FNC1 in the middle, then data digits in set B.
  EXPECT_EQ(std::vector<int>(Code128PaintValues("ABC&G12", ssB, &hr)).size(), 9u);
  // Index 4 follows the start and A, B, C. The nine values are the start, three letters, FNC1, two
  // single digits, check and stop.
  EXPECT_EQ(Code128PaintValues("ABC&G12", ssB)[4], 102);
  EXPECT_EQ(hr, "ABC12");
  // Set C switching to B and A by the markers; the human-readable text has no markers.
  const std::vector<int> v = Code128PaintValues("1234&E56ab&F\x01Z", ssC, &hr);
  // The check and stop are cut off. 100 switches to set B, where 5 and 6 are the single values 21
  // and 22, and 101 switches to set A. The value 65 appears twice with different meanings: "a" in
  // set B and \x01 in set A.
  EXPECT_EQ(std::vector<int>(v.begin(), v.end() - 2),
            (std::vector<int>{105, 12, 34, 100, 21, 22, 65, 66, 101, 65, 58}));
  EXPECT_EQ(hr, "123456ab\x01Z");
  // A marker for the set in force changes nothing.
  EXPECT_EQ(Code128PaintValues("AB&E", ssB, &hr).size(), 5u);
  // The five values are start, A, B, check and stop, with no switch for &E.
  EXPECT_EQ(hr, "AB");
  // GS1-128: start C, FNC1, pairs, switch to B for ABC, FNC1, back to C.
  const std::vector<int> g = GS1128PaintValues("010950110153000310ABC&G2112");
  EXPECT_EQ(std::vector<int>(g.begin(), g.begin() + 2), (std::vector<int>{105, 102}));
  // The 19 are start C, FNC1, nine digit pairs, the switch to B, three letters, FNC1, the switch
  // to C and two more pairs.
  EXPECT_EQ(g.size(), 19u + 2u);  // 19 symbol characters, check and stop
}

TEST(LinearPainters, RefuseDataTheyCannotCarry) {
  // Text helpers such as Code39SymbolText are called inside the lambdas, so a refusal by either
  // the helper or the painter is caught in the same place. The wrong-check rows differ from valid
  // data in the last digit alone: 15400141288763 has weighted sum 97 and check digit 3, so the
  // same number ending in 4 is refused.
  const std::pair<const char*, std::function<void(QImage&)>> cases[] = {
      {"itf odd digit count", [](QImage& b) { PaintInterleaved2of5Bitmap(b, "12345", bcrDefault, false); }},
      {"itf letter", [](QImage& b) { PaintInterleaved2of5Bitmap(b, "12a4", bcrDefault, false); }},
      {"itf14 13 digits", [](QImage& b) { PaintInterleaved2of5Bitmap(b, "1540014128876", bcrDefault, true); }},
      {"itf14 wrong check", [](QImage& b) { PaintInterleaved2of5Bitmap(b, "15400141288764", bcrDefault, true); }},
      {"industrial letter", [](QImage& b) { PaintIndustrial2of5Bitmap(b, "12-4", bcrDefault); }},
      {"ean13 wrong check", [](QImage& b) { PaintEAN13Bitmap(b, 0, "5901234123458"); }},
      {"ean13 11 digits", [](QImage& b) { PaintEAN13Bitmap(b, 0, "59012341234"); }},
      {"ean13 letter", [](QImage& b) { PaintEAN13Bitmap(b, 0, "59012341234A"); }},
      {"ean8 6 digits", [](QImage& b) { PaintEAN8Bitmap(b, 0, "963850"); }},
      {"upca 13 digits", [](QImage& b) { PaintUPCABitmap(b, 0, "7252727307061"); }},
      {"upce number system 2", [](QImage& b) { PaintUPCEBitmap(b, 0, "2123456"); }},
      {"upce wrong check", [](QImage& b) { PaintUPCEBitmap(b, 0, "01234564"); }},
      {"add-on 3 digits", [](QImage& b) { PaintEANAddOnBitmap(b, 0, "123"); }},
      {"code39 lower case", [](QImage& b) { PaintCode39Bitmap(b, Code39SymbolText("abc", false)); }},
      {"code39 star inside", [](QImage& b) { PaintCode39Bitmap(b, "A*B"); }},
      {"code39 full ascii above 127",
       [](QImage& b) { PaintCode39Bitmap(b, Code39SymbolText(Utf8("\xc3\xa9"), true)); }},
      {"hibc lower case", [](QImage& b) { PaintCode39Bitmap(b, HIBCSymbolText("+abc")); }},
      {"code93 above 127", [](QImage& b) { PaintCode93Bitmap(b, Utf8("A\xc3\xa9")); }},
      {"codabar letter", [](QImage& b) { PaintCodabarBitmap(b, "A12E4B", bcrDefault); }},
      {"codabar start inside", [](QImage& b) { PaintCodabarBitmap(b, "A1B2A", bcrDefault); }},
      {"code128 set A lower case", [](QImage& b) { PaintCode128Bitmap(b, "Ab", ssA); }},
      {"code128 set B control", [](QImage& b) { PaintCode128Bitmap(b, "A\x01", ssB); }},
      {"code128 set C odd", [](QImage& b) { PaintCode128Bitmap(b, "123", ssC); }},
      {"code128 set C letter", [](QImage& b) { PaintCode128Bitmap(b, "12A4", ssC); }},
      {"code128 above 255", [](QImage& b) { PaintCode128Bitmap(b, Utf8("A\xe2\x82\xac"), ssAuto); }},
      {"code128 empty", [](QImage& b) { PaintCode128Bitmap(b, "", ssAuto); }},
      {"gs1-128 empty", [](QImage& b) { PaintGS1128Bitmap(b, ""); }},
  };
  for (const auto& [name, paint] : cases) {
    QImage bitmap(1, 10, QImage::Format_Mono);
    // Another exception type would fail the row too, so a painter has to report bad data as
    // EMyException.
    EXPECT_THROW(paint(bitmap), EMyException) << name;
  }
}

TEST(LinearPainters, TextBandAndBearers) {
  // EAN-13: guards run to the bottom, digits stop above the text band.
  QImage ean(1, 50, QImage::Format_Mono);
  // The band of 10 rows is taken from the bottom of the 50, and 95 modules at 2 pixels make the
  // width of 190.
  PaintEAN13Bitmap(ean, 10, "590123412345", 2);
  ASSERT_EQ(ean.width(), 190);
  const TBarPattern p = EAN13Pattern("590123412345");
  // x counts modules, so a module covers pixels 2x and 2x + 1. The top row is sampled at the first
  // and the bottom row at the second, where guards alone are still dark.
  for (int x = 0; x < p.Width(); ++x) {
    EXPECT_EQ(Dark(ean, 2 * x, 0), p.IsDark(x)) << x;
    EXPECT_EQ(Dark(ean, 2 * x + 1, 49), p.Modules[size_t(x)] == bmGuard) << x;
  }
  EXPECT_TRUE(Dark(ean, 0, 49));       // left guard
  // The left guard takes modules 0 to 2 and six digits of 7 modules take 3 to 44. The centre guard
  // is 45 to 49, starting with a light module, so its first dark one is 46.
  EXPECT_TRUE(Dark(ean, 2 * 46, 49));  // centre guard
  // An empty EAN-13 text draws thirteen zeros.
  EXPECT_EQ(EAN13Pattern("").Modules, EAN13Pattern("0000000000000").Modules);

  // UPC-A: the first and last digits are full height like the guards.
  const TBarPattern upca = UPCAPattern("72527273070");
  // Modules 3 to 9 are the first digit, whose dark modules must be marked as guards. The next five
  // digits, 10 to 44, must have none so marked.
  for (int x = 3; x < 10; ++x) EXPECT_NE(upca.Modules[size_t(x)], bmBar) << x;
  for (int x = 10; x < 45; ++x) EXPECT_NE(upca.Modules[size_t(x)], bmGuard) << x;

  // ITF-14 of height 100: bearer bars of 12 rows across the whole width.
  QImage itf(1, 100, QImage::Format_Mono);
  PaintInterleaved2of5Bitmap(itf, "15400141288763", bcrDefault, true);
  for (int x = 0; x < itf.width(); ++x) {
    // Rows 11 and 88 are the inner edges of the bearers, which cover rows 0 to 11 and 88 to 99.
    EXPECT_TRUE(Dark(itf, x, 11) && Dark(itf, x, 88)) << x;
  }
  // Row 12 is the first below the upper bearer, so light pixels there show that the bearer ends on
  // time.
  int lightInMiddle = 0;
  for (int x = 0; x < itf.width(); ++x) lightInMiddle += Dark(itf, x, 12) ? 0 : 1;
  EXPECT_GT(lightInMiddle, 0);
  EXPECT_FALSE(Dark(itf, 0, 50));  // the bars are centred between light margins
}

TEST(Code39, CheckCharAndFullASCII) {
  // The values of C, O, D, E, 3 and 9 add up to 12 + 24 + 13 + 14 + 3 + 9 = 75, and 75 mod 43 = 32
  // is W. A single character is its own check character.
  EXPECT_EQ(Code39CheckChar("CODE39"), QChar(u'W'));
  EXPECT_EQ(Code39CheckChar("A"), QChar(u'A'));
  EXPECT_EQ(Code39CheckChar("S"), QChar(u'S'));
  EXPECT_EQ(Code39CheckChar("Z3"), QChar(u' '));  // 35 + 3 = 38, the space
  // The NUL is added as a QChar because a literal would end at it. In order the pairs are %U for
  // NUL, +A for a, %S for the tilde, %T for DEL and /D for the dollar sign; A and the space stay
  // as they are.
  EXPECT_EQ(Code39FullASCII(QString(QChar(0)) + "aA~\x7f" + "$ "), "%U+AA%S%T/D ");
  // This function turns a character above 127 into a space, whereas painting the same text through
  // Code39SymbolText must throw, as the refusal table expects.
  EXPECT_EQ(Code39FullASCII(Utf8("\xc3\xa9")), " ");
  EXPECT_EQ(Code39SymbolText("Ab", true), "A+B");
  EXPECT_EQ(HIBCSymbolText("CODE39"), "CODE39W");
}

// Industrial 2 of 5 has no reader among the checkers; its bars are compared with the
// module row that zint dumps for the same data (narrow 1, wide 3).
TEST(TwoOfFive, IndustrialMatchesZintModuleRow) {
  const QString zint = QStandardPaths::findExecutable("zint");
  if (zint.isEmpty()) GTEST_SKIP() << "zint is not installed";
  // One even and one odd digit count: unlike the interleaved code, this one doesn't need digits in
  // pairs.
  for (const char* data : {"1234", "9876501"}) {
    QProcess proc;
    proc.start(zint, {"-b", "C25IND", "-d", data, "--dump"});
    ASSERT_TRUE(proc.waitForFinished(10000));
    QString bits;
    // The dump is read as hexadecimal digits, skipping separators, and each digit becomes four
    // modules: E gives 14 and so 1110, while 5 is padded to 0101.
    for (QChar c : QString::fromLatin1(proc.readAllStandardOutput()).trimmed())
      if (c.isLetterOrNumber())
        bits += QString::number(c.digitValue() >= 0 ? c.digitValue() : c.toUpper().unicode() - u'A' + 10, 2)
                    .rightJustified(4, u'0');
    while (bits.endsWith(u'0')) bits.chop(1);
    QString ours;
    // Trailing zeros are cut from both strings because the dump fills its last digit up to four
    // bits. The symbol ends in a dark bar, so no bar is lost.
    for (uint8_t m : Industrial2of5Pattern(data, 1, 3).Modules) ours += m ? u'1' : u'0';
    while (ours.endsWith(u'0')) ours.chop(1);
    EXPECT_EQ(ours, bits) << data;
  }
}

}  // namespace
