// One encoding per symbol: what EncodeSymbol gives each family, its refusals, and the cache
// that keeps encodings while value and options stay the same. The pictures laid out from
// these are compared with kept images in the barcode model's tests.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/check_digits.h"
#include "base/my_exception.h"
#include "barcodes/encode_symbol.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/symbol_cache.h"

namespace {

TEST(EncodeSymbol, EachFamilyGivesBarsOrModulesAndItsReadableText) {
  TSymbolOptions o;
  o.Subset128 = ssAuto;
  const struct {
    TBarcodes Kind;
    const char* Text;
    const char* Readable;
    bool Linear;
  } cases[] = {
      {bc3of9, "AB-1", "AB-1", true},
      {bcHIBC, "A123", "A123G", true},             // with its modulo-43 check character
      {bcITF14, "15400141288763", nullptr, true},  // in its digit groups
      {bc128, "AB&G12", "AB12", true},             // the FNC1 marker is no data
      {bcEAN13, "5901234123457", "5901234123457", true},
      {bcEAN5, "52495", "52495", true},
      {bcQRCode, "QR text", "QR text", false},
      {bcDatamatrix, "DM text", "DM text", false},
      {bcPDF417, "PDF text", "PDF text", false},
      {bcDatabar, "0950110153000", "0950110153000", false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.Text);
    const TEncodedSymbol s = EncodeSymbol(c.Kind, text, o);
    EXPECT_EQ(s.HumanReadable, c.Readable ? QString::fromLatin1(c.Readable) : FormatITF14Text(text)) << c.Kind;
    EXPECT_EQ(!s.Bars.IsEmpty(), c.Linear) << c.Kind;
    EXPECT_EQ(!s.Modules.IsEmpty(), !c.Linear) << c.Kind;
    EXPECT_EQ(s.BearerBars, c.Kind == bcITF14) << c.Kind;
  }
  const TEncodedSymbol rfid = EncodeSymbol(bcRFID, QStringLiteral("E280"), o);
  EXPECT_TRUE(rfid.Bars.IsEmpty() && rfid.Modules.IsEmpty());
}

// A two-width symbol is encoded once and drawn at any pair of widths.
TEST(EncodeSymbol, TwoWidthBarsExpandToTheWidthsAsked) {
  const TEncodedSymbol s = EncodeSymbol(bc3of9, QStringLiteral("ABC"), TSymbolOptions());
  for (const auto& [narrow, wide] : {std::pair{1, 3}, std::pair{2, 5}, std::pair{3, 7}})
    EXPECT_EQ(s.Bars.Expand(narrow, wide).Modules, Code39Pattern(QStringLiteral("ABC"), narrow, wide).Modules);
  // 5 characters of 3 wide and 6 narrow elements, 4 narrow gaps between them.
  EXPECT_EQ(s.Bars.Expand(2, 5).Width(), 5 * (3 * 5 + 6 * 2) + 4 * 2);
}

TEST(EncodeSymbol, RefusedAndEmptyData) {
  const TSymbolOptions o;
  EXPECT_THROW(EncodeSymbol(bcEAN2, QStringLiteral("123"), o), EMyException);
  EXPECT_THROW(EncodeSymbol(bcEAN5, QStringLiteral("12"), o), EMyException);
  EXPECT_THROW(EncodeSymbol(bcITF14, QStringLiteral("15400141288764"), o), EMyException);  // wrong check digit
  EXPECT_THROW(EncodeSymbol(bc3of9, QStringLiteral("lower"), o), EMyException);
  EXPECT_THROW(EncodeSymbol(static_cast<TBarcodes>(99), QStringLiteral("1"), o), EMyException);
  EXPECT_THROW(EncodeSymbol(bcQRCode, QString(), o), EMyException);
  EXPECT_THROW(EncodeSymbol(bcPDF417, QString(), o), EMyException);
  EXPECT_TRUE(EncodeSymbol(bcDatamatrix, QString(), o).Modules.IsEmpty());
  TSymbolOptions unknownType;
  unknownType.DatabarType = 9;
  EXPECT_TRUE(EncodeSymbol(bcDatabar, QStringLiteral("0950110153000"), unknownType).Modules.IsEmpty());
}

TEST(EncodeSymbol, ModulesPaintAtTheirPixelSize) {
  TBitMatrix m(3, 2);
  m.Set(0, 0);
  m.Set(2, 1);
  const QImage image = PaintSymbolModules(m, 2, 3);
  ASSERT_EQ(image.size(), QSize(6, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(qGray(image.pixel(x, y)) < 128, m.Get(x / 2, y / 3)) << x << "," << y;
  EXPECT_EQ(PaintSymbolModules(TBitMatrix(), 2, 2).size(), QSize(1, 1));
}

TEST(SymbolCache, EncodesOnceForUnchangedValueAndOptions) {
  TSymbolCache cache;
  TSymbolOptions m;
  m.QRLevel = qrecLEVEL_M;
  TSymbolOptions h;
  h.QRLevel = qrecLEVEL_H;
  const QString text = QStringLiteral("cached");
  const TBitMatrix first = cache.Encode(bcQRCode, text, m).Modules;
  EXPECT_EQ(cache.Encode(bcQRCode, text, m).Modules, first);
  EXPECT_EQ(cache.Encodings(), 1);
  // Two encodings of one value (measured one way, drawn another) are both kept.
  cache.Encode(bcQRCode, text, h);
  cache.Encode(bcQRCode, text, m);
  cache.Encode(bcQRCode, text, h);
  EXPECT_EQ(cache.Encodings(), 2);
  // A third pushes out the one used longest ago.
  cache.Encode(bcQRCode, QStringLiteral("other"), m);
  cache.Encode(bcQRCode, text, h);
  EXPECT_EQ(cache.Encodings(), 3);
  cache.Encode(bcQRCode, text, m);
  EXPECT_EQ(cache.Encodings(), 4);
}

TEST(SymbolCache, ARefusedValueThrowsItsErrorEveryTime) {
  TSymbolCache cache;
  std::string first;
  try {
    cache.Encode(bc3of9, QStringLiteral("lower"), TSymbolOptions());
  } catch (const EMyException& e) {
    first = e.what();
  }
  EXPECT_FALSE(first.empty());
  try {
    cache.Encode(bc3of9, QStringLiteral("lower"), TSymbolOptions());
    ADD_FAILURE() << "no error the second time";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.what(), first);
  }
  EXPECT_EQ(cache.Encodings(), 1);
  EXPECT_NO_THROW(cache.Encode(bc3of9, QStringLiteral("UPPER"), TSymbolOptions()));
}

TEST(SymbolCache, SwitchedOffEncodesEveryTime) {
  TSymbolCache cache;
  cache.SetEnabled(false);
  for (int i = 0; i < 3; ++i) cache.Encode(bcDatamatrix, QStringLiteral("again"), TSymbolOptions());
  EXPECT_EQ(cache.Encodings(), 3);
}

}  // namespace
