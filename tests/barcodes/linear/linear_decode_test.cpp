// Every linear painter's output read back by zxing-cpp, at 2 and 3 dots per module (a
// 0.25 mm module at 203 and 300 dpi).
#include <gtest/gtest.h>

#include <functional>

#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/code93_painter.h"
#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "barcodes/linear/two_of_five_painter.h"
#include "linear_decode.h"

namespace {

using TPaint = std::function<void(QImage&, int)>;

// One row of the table. Name goes into the gtest test name, so it must be unique and made of
// letters, digits and underscores. Paint gets a bitmap and the pixels per module. Expected must
// equal the whole summary, so a second symbol found by the reader fails the row as well.
struct TDecodeCase {
  const char* Name;
  TPaint Paint;
  std::string Expected;  // DecodeLinearSummary
  TLinearDecodeOptions Options = {};
};

QString Q(const char* s) { return QString::fromUtf8(s); }

// The lambda copies the pointer, not the characters, so the text must outlive the returned
// painter. String literals do. Q stops at a zero byte, so a NUL character can't be passed this
// way.
TPaint C128(const char* text, TSubset128 set) {
  return [=](QImage& b, int px) { PaintCode128Bitmap(b, Q(text), set, px); };
}
TPaint GS1(const char* data) {
  return [=](QImage& b, int px) { PaintGS1128Bitmap(b, Q(data), px); };
}
// Wide bars are three times the narrow ones at every scale. Code39SymbolText runs first, because
// full ASCII text has to become shift pairs before it is painted.
TPaint C39(const char* text, bool fullASCII) {
  return [=](QImage& b, int px) { PaintCode39Bitmap(b, Code39SymbolText(Q(text), fullASCII), px, 3 * px); };
}
// HIBCSymbolText appends the modulo-43 character, which the expected text leaves out: the reader
// checks it and strips it.
TPaint HIBC(const char* text) {
  return [=](QImage& b, int px) { PaintCode39Bitmap(b, HIBCSymbolText(Q(text)), px, 3 * px); };
}
TPaint C93(const char* text) {
  return [=](QImage& b, int px) { PaintCode93Bitmap(b, Q(text), px); };
}
TPaint ITF(const char* text, TBarCodeRatio ratio, bool itf14 = false) {
  // 2:5 and 3:7 need narrow widths that are multiples of 2 and 3
  return [=](QImage& b, int px) {
    // The step keeps wide bars at whole pixels. At px 2, ratio 3:7 paints narrow bars of 6 and
    // wide ones of 14. ITF-14 takes 2:5 as its default ratio, so at px 3 its bars are 6 and 15.
    // The remaining ratios used here work from a step of 1.
    const int step = ratio == bcr2to5 || (itf14 && ratio == bcrDefault) ? 2 : ratio == bcr3to7 ? 3 : 1;
    PaintInterleaved2of5Bitmap(b, Q(text), ratio, itf14, step * px);
  };
}
TPaint Codabar(const char* text, TBarCodeRatio ratio) {
  return [=](QImage& b, int px) { PaintCodabarBitmap(b, Q(text), ratio, px); };
}
// A main EAN/UPC symbol, then the add-on 9 modules to its right.
TPaint EAN(TBarPattern (*main)(const QString&), const char* text, const char* addOn = nullptr) {
  return [=](QImage& b, int px) {
    // The pattern is built afresh on each call, so appending the add-on doesn't carry over to the
    // next scale.
    TBarPattern p = main(Q(text));
    if (addOn) {
      p.Append(bmLight, 9);
      p.AppendPattern(EANAddOnPattern(Q(addOn)));
    }
    // Both symbols are painted as one row of bars, so one scan crosses them and the reader returns
    // them as one result, such as "5012345678900 12".
    PaintBarPattern(b, p, px, 0);
  };
}

// Lets the reader fold shift pairs back, so that "+B" is returned as "b". Without it the pairs
// themselves would be the text.
TLinearDecodeOptions Extended() {
  TLinearDecodeOptions o;
  o.Code39Extended = true;
  return o;
}
// Without this the appended check character would come back as part of the data.
TLinearDecodeOptions CheckedCode39() {
  TLinearDecodeOptions o;
  o.Code39CheckChar = true;
  return o;
}
// Keeps the start and stop letters in the text, which is how a row can tell that "40156" was
// wrapped as A40156A.
TLinearDecodeOptions WithStartStop() {
  TLinearDecodeOptions o;
  o.CodabarStartStop = true;
  return o;
}

// The table is built on the first call and then kept, so registration, test names and test bodies
// index the same rows. Expected check digits are worked out independently of the painters: UPC-E
// 0123456 expands to 01234500006, whose weighted sum is 3 * 12 + 9 = 45, giving check digit 5.
const std::vector<TDecodeCase>& Cases() {
  static const std::vector<TDecodeCase> cases = {
      // Code 128: automatic sets, control and Latin-1 characters, chosen sets with markers.
      {"c128_auto_switch", C128("ABC12345678", ssAuto), "Code128|]C0|ABC12345678"},
      {"c128_auto_mixed", C128("Hello-128_abc", ssAuto), "Code128|]C0|Hello-128_abc"},
      {"c128_auto_odd_digits", C128("AB12345", ssAuto), "Code128|]C0|AB12345"},
      {"c128_auto_controls", C128("\x01\x02\x03\x04xy\x05\x06", ssAuto), "Code128|]C0|\x01\x02\x03\x04xy\x05\x06"},
      {"c128_auto_latin1",
       C128("Gr\xc3\xb6\xc3\x9f"
            "e 1",
            ssAuto),
       "Code128|]C0|Gr\xc3\xb6\xc3\x9f"
       "e 1"},
      {"c128_auto_literal_names", C128("A&B&D&E&F", ssAuto), "Code128|]C0|A&B&D&E&F"},
      {"c128_setB_fnc1", C128("ABC&G12", ssB), "Code128|]C0|ABC<GS>12"},
      {"c128_setA_controls", C128("AB\tCD&D1234", ssA), "Code128|]C0|AB\tCD1234"},
      {"c128_setC_switch",
       C128("1234&E56ab&F\x01"
            "Z",
            ssC),
       "Code128|]C0|123456ab\x01Z"},
      // GS1-128: ]C1, GS after variable-length elements, odd digit runs.
      {"gs1_fixed_then_var", GS1("010950110153000310ABC&G2112"), "Code128|]C1|010950110153000310ABC<GS>2112"},
      {"gs1_date_batch", GS1("01095011015300031725010110ABC"), "Code128|]C1|01095011015300031725010110ABC"},
      {"gs1_var_first", GS1("10ABC123&G1725010121S/N42"), "Code128|]C1|10ABC123<GS>1725010121S/N42"},
      {"gs1_sscc", GS1("00095011015300000011"), "Code128|]C1|00095011015300000011"},
      // Code 39, full ASCII, HIBC (check character validated by the reader).
      {"c39", C39("CODE39-TEST", false), "Code39|]A0|CODE39-TEST"},
      {"c39_all_chars", C39("0-9 A.Z$/+%", false), "Code39|]A0|0-9 A.Z$/+%"},
      {"c39_full_ascii", C39("Code39ext!~", true), "Code39|]A4|Code39ext!~", Extended()},
      {"hibc", HIBC("+A123BJC5D6E71"), "Code39|]A3|+A123BJC5D6E71", CheckedCode39()},
      // Code 93 with full ASCII pairs and both check characters.
      {"c93", C93("CODE93-TEST"), "Code93|]G0|CODE93-TEST"},
      {"c93_full_ascii", C93("Code93_test/$+%!"), "Code93|]G0|Code93_test/$+%!"},
      // Interleaved 2 of 5 in several ratios, ITF-14 with bearers.
      {"itf_1to3", ITF("1234567890", bcr1to3), "ITF|]I0|1234567890"},
      {"itf_default", ITF("00123456", bcrDefault), "ITF|]I0|00123456"},
      {"itf_2to5", ITF("98765432109876", bcr2to5), "ITF|]I0|98765432109876"},
      {"itf_3to7", ITF("135791", bcr3to7), "ITF|]I0|135791"},
      {"itf_quenvale_16", ITF("1234567890123452", bcr2to5), "ITF|]I0|1234567890123452"},
      {"itf14", ITF("15400141288763", bcrDefault, true), "ITF|]I1|15400141288763"},
      // Codabar: given start/stop kept, missing ones added.
      {"codabar_ab", Codabar("A40156B", bcrDefault), "Codabar|]F0|A40156B", WithStartStop()},
      {"codabar_wrapped", Codabar("40156", bcr1to3), "Codabar|]F0|A40156A", WithStartStop()},
      {"codabar_punct_1to2", Codabar("c-$:/.+12d", bcr1to2), "Codabar|]F0|C-$:/.+12D", WithStartStop()},
      // EAN/UPC with check digits appended or checked, and add-ons.
      {"ean13", EAN(EAN13Pattern, "501234567890"), "EAN-13|]E0|5012345678900"},
      {"ean13_with_check", EAN(EAN13Pattern, "5901234123457"), "EAN-13|]E0|5901234123457"},
      {"ean13_plus2", EAN(EAN13Pattern, "501234567890", "12"), "EAN-13|]E3|5012345678900 12"},
      {"ean13_plus5", EAN(EAN13Pattern, "501234567890", "52495"), "EAN-13|]E3|5012345678900 52495"},
      {"ean8", EAN(EAN8Pattern, "9638507"), "EAN-8|]E4|96385074"},
      {"upca", EAN(UPCAPattern, "72527273070"), "UPC-A|]E0|725272730706"},
      {"upca_plus5", EAN(UPCAPattern, "72527273070", "12345"), "UPC-A|]E3|725272730706 12345"},
      {"upce", EAN(UPCEPattern, "0123456"), "UPC-E|]E0|01234565"},
      {"upce_ns1", EAN(UPCEPattern, "1123453"), "UPC-E|]E0|11234538"},
      {"upce_plus2", EAN(UPCEPattern, "04252614", "07"), "UPC-E|]E3|04252614 07"},
  };
  return cases;
}

class LinearDecode : public ::testing::TestWithParam<std::tuple<size_t, int>> {};

// The parameter is an index into Cases() and a scale, so a failure would print bare numbers; the
// message adds the row's name.
TEST_P(LinearDecode, ReadsBackTheData) {
  const auto [index, px] = GetParam();
  const TDecodeCase& c = Cases()[index];
  // The height given here, 60 or 90 rows, is the bar height. The width of 1 is a placeholder that
  // the painter replaces.
  QImage bitmap(1, 30 * px, QImage::Format_Mono);
  c.Paint(bitmap, px);
  EXPECT_EQ(DecodeLinearSummary(bitmap, c.Options), c.Expected) << c.Name << " at " << px << " px per module";
}

// Combine runs each row at both scales, and a row added to Cases() is picked up through its size.
INSTANTIATE_TEST_SUITE_P(Painters, LinearDecode,
                         ::testing::Combine(::testing::Range(size_t(0), Cases().size()), ::testing::Values(2, 3)),
                         [](const auto& info) {
                           // The scale is part of the name because each row appears twice, for
                           // example itf14_2px and itf14_3px.
                           return std::string(Cases()[std::get<0>(info.param)].Name) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "px";
                         });

}  // namespace
