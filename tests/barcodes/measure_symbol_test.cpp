// Measuring a symbol (MeasureSymbol, and the cache's Measure) gives the size the encoder draws
// and the errors it throws, for every value: the capacity edge of each QR Code version at each
// error correction level and in each mode, values that switch modes, the Data Matrix sizes
// in each encodation, PDF417 layouts, and the values each refuses.
#include <gtest/gtest.h>

#include <QSize>
#include <functional>
#include <string>

#include "barcodes/encode_symbol.h"
#include "barcodes/symbol_cache.h"

namespace {

// "W x H", or the error's text.
std::string MeasureOutcomeText(const std::function<QSize()>& size) {
  try {
    const QSize s = size();
    return std::to_string(s.width()) + " x " + std::to_string(s.height());
  } catch (const std::exception& error) {
    return std::string("error: ") + error.what();
  }
}

std::string EncodedOutcome(TBarcodes kind, const QString& text, const TSymbolOptions& o) {
  return MeasureOutcomeText([&] {
    const TBitMatrix m = EncodeSymbol(kind, text, o).Modules;
    return QSize(m.Width(), m.Height());
  });
}

std::string MeasuredOutcome(TBarcodes kind, const QString& text, const TSymbolOptions& o) {
  return MeasureOutcomeText([&] { return MeasureSymbol(kind, text, o); });
}

// n characters of the pattern, repeated.
QString RepeatedTo(const QString& pattern, int n) {
  QString text;
  text.reserve(n);
  while (text.size() < n) text += pattern;
  return text.left(n);
}

// For every size the measurement steps to as the text grows, the encoder agrees on both sides
// of the step. The encoder's size only grows with the text, so agreeing at every step of the
// measurement is agreeing at every length. The steps are found by halving between lengths;
// past the largest symbol both refuse alike.
void ExpectEqualAtEverySizeStep(TBarcodes kind, const QString& pattern, const TSymbolOptions& o, int maxLength) {
  constexpr int kRefused = -1;
  const auto sizeKey = [&](int n) {
    try {
      const QSize s = MeasureSymbol(kind, RepeatedTo(pattern, n), o);
      return s.width() << 16 | s.height();
    } catch (const std::exception&) {
      return kRefused;
    }
  };
  int n = 1;
  while (n <= maxLength) {
    const int here = sizeKey(n);
    // The last length with this size.
    int low = n, high = maxLength + 1;
    while (high - low > 1) {
      const int mid = (low + high) / 2;
      (sizeKey(mid) == here ? low : high) = mid;
    }
    for (int at : {low, low + 1}) {
      const QString text = RepeatedTo(pattern, at);
      ASSERT_EQ(MeasuredOutcome(kind, text, o), EncodedOutcome(kind, text, o))
          << "pattern \"" << pattern.toStdString() << "\" length " << at;
    }
    if (here == kRefused) break;
    n = low + 1;
  }
}

TEST(MeasureSymbol, QRCodeVersionEdgesInEachModeAndLevel) {
  // Digits (numeric), capitals (alphanumeric), lower case (bytes), and mixtures that switch
  // modes; the count indicators widen at versions 10 and 27.
  const char* patterns[] = {"8675309142", "HELLO WORLD-42", "label text", "0123456789012ABCDEFGHIJKL-xyz"};
  for (TQRCodeECLevel level : {qrecLEVEL_L, qrecLEVEL_M, qrecLEVEL_Q, qrecLEVEL_H})
    for (const char* pattern : patterns) {
      TSymbolOptions o;
      o.QRLevel = level;
      o.QREncoding = qreAUTO;
      SCOPED_TRACE(testing::Message() << "level " << level << " pattern " << pattern);
      ExpectEqualAtEverySizeStep(bcQRCode, QString::fromLatin1(pattern), o, 7100);
    }
}

TEST(MeasureSymbol, QRCodeSettingsAndValues) {
  const struct {
    const char* Text;
    TQRCodeEncoding Encoding;
    TQRCodeFNC1Mode FNC1;
    int Version;
  } cases[] = {
      {"12345678901234567890ABCDEFabcdef", qreAUTO, qrFNC1NO, 1},
      {"abcABC123456789012345678901234567890xyz", qreAUTO, qrFNC1NO, 1},
      {"12345", qreNUMERIC, qrFNC1NO, 1},
      {"12A45", qreNUMERIC, qrFNC1NO, 1},  // a letter: automatic modes instead
      {"HELLO 42", qreALPHA, qrFNC1NO, 1},
      {"hello", qreALPHA, qrFNC1NO, 1},
      {"plain bytes", qreBYTE, qrFNC1NO, 1},
      {"kanji set", qreKANJI, qrFNC1NO, 1},
      {"Zażółć gęślą jaźń", qreAUTO, qrFNC1NO, 1},  // UTF-8 bytes
      {"0109501101530003~d02910ABC", qreAUTO, qrFNC1FIRST, 1},
      {"0109501101530003%10ABC", qreAUTO, qrFNC1FIRST, 1},
      {"AI data", qreAUTO, qrFNC1SECOND, 1},
      {"short", qreAUTO, qrFNC1NO, 7},  // a larger preferred version stays
      {"short", qreAUTO, qrFNC1NO, 40},
      {"short", qreAUTO, qrFNC1NO, 41},  // no such version
      {"short", qreAUTO, qrFNC1NO, 0},
      {"", qreAUTO, qrFNC1NO, 1},  // nothing to encode
  };
  for (const auto& c : cases)
    for (TQRCodeECLevel level : {qrecLEVEL_L, qrecLEVEL_H}) {
      TSymbolOptions o;
      o.QRLevel = level;
      o.QREncoding = c.Encoding;
      o.QRFNC1 = c.FNC1;
      o.QRVersion = c.Version;
      const QString text = QString::fromUtf8(c.Text);
      EXPECT_EQ(MeasuredOutcome(bcQRCode, text, o), EncodedOutcome(bcQRCode, text, o))
          << c.Text << " version " << c.Version << " level " << level;
    }
}

TEST(MeasureSymbol, DataMatrixSizesInEachEncodation) {
  // The preferred-format and encodation ordinals of the barcode object: 0 automatic.
  const char* patterns[] = {"1234567890", "ABCDEFG HIJ", "abc def ghi", "Mixed 42 Text~d200 end"};
  for (int encoding = 0; encoding <= 4; ++encoding)
    for (const char* pattern : patterns) {
      TSymbolOptions o;
      o.DMEncoding = encoding;
      SCOPED_TRACE(testing::Message() << "encodation " << encoding << " pattern " << pattern);
      ExpectEqualAtEverySizeStep(bcDatamatrix, QString::fromLatin1(pattern), o, 3200);
    }
  // Every length of the small sizes, where a C40 or Text end may drop its unlatch.
  for (int encoding = 0; encoding <= 4; ++encoding)
    for (int n = 0; n <= 90; ++n) {
      TSymbolOptions o;
      o.DMEncoding = encoding;
      const QString text = RepeatedTo(QStringLiteral("ABC12abc"), n);
      EXPECT_EQ(MeasuredOutcome(bcDatamatrix, text, o), EncodedOutcome(bcDatamatrix, text, o))
          << "encodation " << encoding << " length " << n;
    }
  // Preferred sizes, square and rectangular, too small for the data or large enough.
  for (int format = 0; format <= 31; ++format)
    for (const char* text : {"DM", "A value of forty characters, give or take"}) {
      TSymbolOptions o;
      o.DMFormat = format;
      EXPECT_EQ(MeasuredOutcome(bcDatamatrix, text, o), EncodedOutcome(bcDatamatrix, text, o))
          << "format " << format << " " << text;
    }
}

TEST(MeasureSymbol, PDF417Layouts) {
  const char* texts[] = {"PDF417 on a label", "12345678901234567890123456789012345678901234567890",
                         "Lower and UPPER case, digits 0123 and punctuation!?"};
  for (const char* text : texts)
    for (TPDF417Encoding mode : {PDF_BINARY, PDF_TEXT, PDF_NUMERIC})
      for (int columns : {0, 1, 4, 30, 31})
        for (int rows : {0, 3, 40, 91})
          for (int level : {0, 4, 8})
            for (bool truncated : {false, true}) {
              TSymbolOptions o;
              o.PDF417 = {columns, rows, level, mode, truncated};
              EXPECT_EQ(MeasuredOutcome(bcPDF417, text, o), EncodedOutcome(bcPDF417, text, o))
                  << text << " mode " << mode << " columns " << columns << " rows " << rows << " level " << level;
            }
  // More than the rows and columns can carry, and nothing at all.
  TSymbolOptions o;
  o.PDF417 = {1, 0, 8, PDF_BINARY, false};
  for (const QString& text : {RepeatedTo(QStringLiteral("overflowing "), 600), QString()})
    EXPECT_EQ(MeasuredOutcome(bcPDF417, text, o), EncodedOutcome(bcPDF417, text, o));
}

TEST(MeasureSymbol, Code128RefusesWhatItsEncodingRefuses) {
  TSymbolOptions o;
  const struct {
    TSubset128 Subset;
    const char* Text;
  } cases[] = {{ssAuto, "SN-00000001"}, {ssAuto, ""},  {ssAuto, "caf\u00e9"}, {ssAuto, "\u20ac12"}, {ssAuto, "&G0112"},
               {ssC, "123456"},         {ssC, "12A4"}, {ssA, "AB&Fcd"},       {ssB, "ab&Ccd"},      {ssB, ""}};
  for (TBarcodes kind : {bc128, bcEAN128Dalkor})
    for (const auto& c : cases) {
      o.Subset128 = c.Subset;
      const QString text = QString::fromUtf8(c.Text);
      EXPECT_EQ(MeasuredOutcome(kind, text, o), EncodedOutcome(kind, text, o)) << kind << " " << c.Text;
    }
}

TEST(MeasureSymbol, OtherKindsAreMeasuredByTheirEncoding) {
  TSymbolOptions o;
  for (TBarcodes kind : {bcDatabar, bc128, bcEAN13})
    for (const char* text : {"0950110153000", "12AB"})
      EXPECT_EQ(MeasuredOutcome(kind, text, o), EncodedOutcome(kind, text, o)) << kind << " " << text;
}

TEST(SymbolCacheMeasure, KeepsMeasurementsAndEncodingsApart) {
  TSymbolCache cache;
  TSymbolOptions o;
  const QString text = QStringLiteral("https://example.com/item?id=1");
  const QSize measured = cache.Measure(bcQRCode, text, o);
  EXPECT_EQ(cache.Measure(bcQRCode, text, o), measured);
  EXPECT_EQ(cache.Measurements(), 1);
  EXPECT_EQ(cache.Encodings(), 0);
  // Drawing needs the modules: one encoding, which then answers measurements too.
  const TBitMatrix& modules = cache.Encode(bcQRCode, text, o).Modules;
  EXPECT_EQ(QSize(modules.Width(), modules.Height()), measured);
  EXPECT_EQ(cache.Measure(bcQRCode, text, o), measured);
  EXPECT_EQ(cache.Encodings(), 1);
  EXPECT_EQ(cache.Measurements(), 1);
  // A refused value is measured once and refused each time.
  o.QRVersion = 41;
  for (int i = 0; i < 2; ++i) EXPECT_THROW(cache.Measure(bcQRCode, text, o), std::exception);
  EXPECT_EQ(cache.Measurements(), 2);
  // A kind without a measurement of its own is encoded and kept.
  cache.Measure(bcEAN13, QStringLiteral("590123412345"), o);
  cache.Encode(bcEAN13, QStringLiteral("590123412345"), o);
  EXPECT_EQ(cache.Encodings(), 2);
  // Code 128 is checked without making its bars: a printer that draws it never needs them.
  cache.Measure(bc128, QStringLiteral("AB12"), o);
  EXPECT_EQ(cache.Encodings(), 2);
  EXPECT_EQ(cache.Measurements(), 3);
}

}  // namespace
