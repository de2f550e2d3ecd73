// PDF417: what zxing-cpp reads back from our symbols, and the codeword rules that readers
// cannot see (latches, padding, row counts, clamping, refusals).
#include <gtest/gtest.h>

#include <stdexcept>

#include "barcodes/pdf417/pdf417.h"
#include "barcodes/pdf417/reed_solomon_929.h"
#include "barcodes/support/zxing_decode.h"

namespace {

// Checks TPDF417 from two sides: the ZXing reader must return the data that was encoded, and the
// codewords, row counts and matrix width must follow the PDF417 rules. A test sets the public
// fields, calls Encode(), and then reads Matrix(), Codewords() or the Runtime getters, which
// describe that last encoding. ReadBack does the encoding itself and returns "<nothing>" when no
// symbol is found, so a failed read shows up as an ordinary mismatch. The last test checks the
// Reed-Solomon coefficients on their own.
std::string ReadBack(TPDF417& p) {
  p.Encode();
  TZxOptions o;
  o.Formats = ZXing::BarcodeFormat::PDF417;
  o.ModulePixels = 2;
  o.RowPixels = 6;
  auto r = ZxDecodeOne(p.Matrix(), o);
  return r ? r->Bytes : std::string("<nothing>");
}

QString FromLatin1(const QByteArray& b) { return QString::fromLatin1(b); }

// Data is both the input and the expected result. Rows is a lower bound, and 0 skips the row
// check.
struct TCase {
  const char* Name;
  TPDF417Encoding Mode;
  QByteArray Data;
  int Columns, Rows, Level;
};

class PDF417Decode : public ::testing::TestWithParam<TCase> {};

TEST_P(PDF417Decode, ZxingReadsTheData) {
  const TCase& c = GetParam();
  TPDF417 p;
  p.Code = FromLatin1(c.Data);
  p.PDFMode = c.Mode;
  p.PDFColumns = c.Columns;
  p.PDFRows = c.Rows;
  p.PDFECLevel = c.Level;
  EXPECT_EQ(ReadBack(p), c.Data.toStdString());
  if (c.Rows > 0) {
    EXPECT_GE(p.RuntimeRows(), c.Rows);
  }
}

// Built byte by byte because a QByteArray made from a string literal would end at the zero byte.
QByteArray AllBytes() {
  QByteArray b;
  for (int i = 0; i < 256; ++i) b.append(char(i));
  return b;
}

// The names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, PDF417Decode,
    ::testing::Values(TCase{"binary", PDF_BINARY, "PDF417_test_data_123", 4, 0, 2},
                      TCase{"binary12", PDF_BINARY, "ABCDEFGHIJKL", 3, 0, 0},
                      TCase{"binary13", PDF_BINARY, "ABCDEFGHIJKLM", 3, 0, 0},
                      TCase{"all256", PDF_BINARY, AllBytes(), 10, 0, 4},
                      TCase{"text", PDF_TEXT, "Hello World, PDF417 text: a1b2 C3; ~{}|", 5, 0, 3},
                      TCase{"textShift", PDF_TEXT, "abcDefGHIJ kl-MN", 2, 0, 1},
                      TCase{"textPunct", PDF_TEXT, "A;B<C>D@E[F\\G]H_I`J!K\"L", 6, 0, 2},
                      TCase{"numeric", PDF_NUMERIC, "0123456789012345678901234567890123456789012345678901", 3, 0, 2},
                      TCase{"numericShort", PDF_NUMERIC, "7", 1, 0, 0}, TCase{"rows20", PDF_TEXT, "ROWS", 2, 20, 0},
                      TCase{"oneColumn", PDF_BINARY, "one column", 1, 0, 1},
                      TCase{"thirtyColumns", PDF_BINARY, "thirty columns", 30, 0, 5},
                      TCase{"level8", PDF_TEXT, "LEVEL 8", 12, 0, 8},
                      // Bytes that text or numeric compaction cannot hold fall back to a mode that can.
                      TCase{"textFallback", PDF_TEXT, "tab\there\x01\xe9", 4, 0, 2},
                      TCase{"numericFallback", PDF_NUMERIC, "12A34", 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PDF417, TwoLettersGetPaddingToThreeRows) {
  TPDF417 p;
  p.Code = "AB";
  p.PDFMode = PDF_TEXT;
  p.PDFColumns = 2;
  p.PDFECLevel = 0;
  p.Encode();
  ASSERT_EQ(p.Codewords().size(), 6u);
  // The descriptor 4 counts itself, one data codeword (A=0, B=1, so 0 × 30 + 1 = 1) and two pads.
  // Level 0 adds two check codewords outside that count, which makes 6 = 2 columns × 3 rows, the
  // fewest rows PDF417 allows.
  EXPECT_EQ(std::vector<int>(p.Codewords().begin(), p.Codewords().begin() + 4), (std::vector<int>{4, 1, 900, 900}));
  EXPECT_EQ(p.RuntimeRows(), 3);
}

TEST(PDF417, SpaceAfterCapitalsLatchesToMixed) {
  TPDF417 p;
  p.Code = "A B";
  p.PDFMode = PDF_TEXT;
  p.PDFColumns = 3;
  p.Encode();
  // values A=0, ml=28, space=26, al=28, B=1, pad 29
  EXPECT_EQ(std::vector<int>(p.Codewords().begin() + 1, p.Codewords().begin() + 4), (std::vector<int>{28, 808, 59}));
}

// Six bytes pack into five codewords. Twelve letters are two whole groups, announced by 924; the
// thirteenth is left over, so the latch becomes 901 and 'M' follows as its own byte value.
TEST(PDF417, ByteLatchDependsOnWholeGroups) {
  TPDF417 p;
  p.PDFColumns = 5;
  p.Code = "ABCDEFGHIJKL";
  p.Encode();
  EXPECT_EQ(p.Codewords()[1], 924);
  EXPECT_EQ(p.Codewords()[12], 900);  // descriptor, latch, 10 data codewords, then padding
  p.Code = "ABCDEFGHIJKLM";
  p.Encode();
  EXPECT_EQ(p.Codewords()[1], 901);
  EXPECT_EQ(p.Codewords()[12], 'M');
}

TEST(PDF417, SettingsOutsideTheirRangesAreClamped) {
  TPDF417 p;
  p.setPDFMaxRows(100);
  EXPECT_EQ(p.PDFMaxRows(), 90);
  // A column count on either side of the range becomes 1; 31 is not cut to 30.
  for (int columns : {0, 31}) {
    p.PDFColumns = columns;
    p.Encode();
    EXPECT_EQ(p.RuntimeColumns(), 1);
  }
  // 10 columns × 90 rows give 900 codewords, still within the 928 that a PDF417 symbol may hold.
  p.PDFColumns = 10;
  p.PDFECLevel = 12;
  p.PDFRows = 200;
  p.Encode();
  EXPECT_EQ(p.RuntimeECLevel(), 8);
  EXPECT_EQ(p.RuntimeRows(), 90);
}

TEST(PDF417, TruncatedRowsEndWithOneBar) {
  TPDF417 p;
  p.Code = "TRUNC";
  p.PDFColumns = 2;
  p.Encode();
  const int full = p.Matrix().Width();
  p.PDFTruncated = true;
  p.Encode();
  const TBitMatrix m = p.Matrix();
  // Truncation drops the right row indicator (17 modules) and the stop pattern (18 modules) and
  // puts a single one-module bar in their place.
  EXPECT_EQ(m.Width(), full - 17 - 18 + 1);
  for (int y = 0; y < m.Height(); ++y) EXPECT_TRUE(m.Get(m.Width() - 1, y));
}

TEST(PDF417, DataThatDoesNotFitIsRefusedNotCut) {
  struct TRefusal {
    TPDF417Encoding Mode;
    int Columns, MaxRows, Length;
    const char* Message;
  };
  // Each row needs more codewords than its shape offers. For example, 40 bytes take 6 × 5 + 4 = 34
  // codewords where 5 columns × 4 rows hold 20.
  for (const TRefusal& r : {TRefusal{PDF_BINARY, 1, 0, 200, "Configuration not posible, rows= "},
                            TRefusal{PDF_BINARY, 30, 0, 1200, "Configuration not posible"},
                            TRefusal{PDF_BINARY, 5, 4, 40, "Configuration not posible"},
                            TRefusal{PDF_TEXT, 3, 4, 40, "Configuration not posible"},
                            TRefusal{PDF_TEXT, 30, 0, 2000, "Configuration not posible"},
                            TRefusal{PDF_NUMERIC, 2, 0, 900, "Configuration not posible"}}) {
    TPDF417 p;
    p.PDFMode = r.Mode;
    p.PDFColumns = r.Columns;
    p.setPDFMaxRows(r.MaxRows);
    p.Code = QString(r.Length, QChar(r.Mode == PDF_NUMERIC ? '7' : 'X'));
    try {
      p.Encode();
      ADD_FAILURE() << "accepted " << r.Length << " characters in mode " << r.Mode;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.Message), std::string::npos) << e.what();
    }
  }
}

TEST(PDF417, MacroSegmentsEachCarryTheirPart) {
  TPDF417 p;
  p.PDFColumns = 6;
  p.PDFRows = 6;
  p.PDFMacroFileId = QString(QChar(17));
  QByteArray all;
  for (int i = 0; i < 120; ++i) all.append(char('a' + i % 26));
  p.Code = FromLatin1(all);
  // Splits Code and sets the segment count, so it has to run before the loop. In byte compaction
  // 120 bytes take 100 codewords, against 6 × 6 = 36 places in one symbol.
  p.prepareMacroPDF();
  ASSERT_GT(p.PDFMacroSegmentCount, 1);
  std::string joined;
  for (int s = 0; s < p.PDFMacroSegmentCount; ++s) {
    p.PDFMacroSegment = s;
    joined += ReadBack(p);
  }
  EXPECT_EQ(joined, all.toStdString());
}

TEST(ReedSolomon929, GeneratorMatchesThePublishedCoefficients) {
  // Coefficients run from the constant term up, without the leading 1: (x − 3)(x − 9) = x² − 12x +
  // 27, and −12 is 917 modulo 929.
  EXPECT_EQ(RS929Coefficients(2), (std::vector<int>{27, 917}));
  EXPECT_EQ(RS929Coefficients(4), (std::vector<int>{522, 568, 723, 809}));
  EXPECT_EQ(RS929Coefficients(7), (std::vector<int>{76, 925, 537, 597, 784, 691, 437}));
}

}  // namespace
