// The GS1 linear symbols of the DataBar base class (UPC-A, EAN-13, EAN-8, UPC-E, GS1-128):
// their linear rows read back by zxing-cpp, and the composite component, separator and
// linkage laid out above them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "barcodes/code128/code128_symbols.h"
#include "barcodes/databar/composite.h"
#include "barcodes/databar/rss_barcode_1d.h"
#include "barcodes/support/zxing_decode.h"

namespace {

std::unique_ptr<TRSSBarcode1D> GS1LinearSymbol(TRSSSymbology kind, const QString& data, const QString& composite = {},
                                               bool ccc = false) {
  auto e = std::make_unique<TRSSBarcode1D>();
  e->barType = kind;
  e->LeftMargin = 0;
  e->TopMargin = 0;
  e->code = data;
  e->secondaryCode = composite;
  e->EAN128WithCCC = ccc;
  e->paintBarcode();
  return e;
}

// The row of the bars (the one BarHeight high).
const TModuleRow& GS1LinearRow(const TRSSBarcode1D& e) {
  for (const TModuleRow& r : e.Layout.Rows)
    if (r.Height == e.BarHeight) return r;
  throw std::runtime_error("no linear row");
}

std::string GS1LinearBits(const std::vector<int8_t>& cells) {
  std::string s;
  for (int8_t v : cells) s += v > 0 ? '1' : '0';
  return s;
}

TEST(GS1Linear, LinearRowIsReadBack) {
  struct TCase {
    TRSSSymbology Kind;
    QString Code;
    std::string Format, Text;
  };
  const QString fnc1(QChar(0xCA));
  for (const TCase& c : {
           TCase{J4LSYMBOL_UPCA, "03600029145", "UPC-A", "036000291452"},
           TCase{J4LSYMBOL_EAN13, "400638133393", "EAN-13", "4006381333931"},
           TCase{J4LSYMBOL_EAN13, "5901234123457", "EAN-13", "5901234123457"},
           TCase{J4LSYMBOL_EAN8, "9638507", "EAN-8", "96385074"},
           // UPC-E from the four zero-suppression rules
           TCase{J4LSYMBOL_UPCE, "04210000526", "UPC-E", "04252614"},
           TCase{J4LSYMBOL_UPCE, "01230000045", "UPC-E", "01234531"},
           TCase{J4LSYMBOL_UPCE, "01234000005", "UPC-E", "01234543"},
           TCase{J4LSYMBOL_UPCE, "01234500007", "UPC-E", "01234572"},
           TCase{J4LSYMBOL_EAN128, "0109501101530003", "Code128", "]C10109501101530003"},
           // an odd digit in set B, then back to set C for four digits, FNC1, lower case in set B
           TCase{J4LSYMBOL_EAN128, "10ABC12345678" + fnc1 + "21abc", "Code128",
                 "]C110ABC12345678\x1D"
                 "21abc"},
           TCase{J4LSYMBOL_EAN128, "100123", "Code128", "]C1100123"},
           // a control character takes set A; a single lower-case letter between two is shifted
           TCase{J4LSYMBOL_EAN128,
                 "10\x01"
                 "a\x02",
                 "Code128",
                 "]C110\x01"
                 "a\x02"},
       }) {
    auto e = GS1LinearSymbol(c.Kind, c.Code);
    std::vector<bool> modules;
    for (int8_t v : GS1LinearRow(*e).Cells) modules.push_back(v > 0);
    auto r = ZxDecodeModuleRow(modules, ZXing::BarcodeFormat::Any);
    ASSERT_TRUE(r) << c.Code.toStdString();
    EXPECT_EQ(r->Format, c.Format) << c.Code.toStdString();
    // Code 128 with its symbology identifier: "]C1" for FNC1 first, GS for a later FNC1.
    EXPECT_EQ(c.Format == "Code128" ? r->SymbologyId + r->Bytes : r->Text, c.Text) << c.Code.toStdString();
  }
}

TEST(GS1Linear, CheckDigitsAndTildes) {
  EXPECT_EQ(UPCEANCheckDigit("400638133393"), 1);
  EXPECT_EQ(UPCEANCheckDigit("0000000012345"), 7);
  TRSSBarcode1D e;
  e.barType = J4LSYMBOL_EAN128;
  e.ProcessTilde = true;
  e.code = "10~d065~~B~x";
  e.paintBarcode();
  EXPECT_EQ(e.code, "10A~Bx");  // a tilde without four characters after it is dropped
  EXPECT_EQ(e.HumanText, "10A~Bx");
  EXPECT_EQ(ProcessTildeText("~d300~"), QString(QChar(255)));
}

TEST(GS1Linear, ErrorsLayNothingOut) {
  struct TCase {
    TRSSSymbology Kind;
    QString Code, Composite;
    bool CCC;
    const char* Message;
  };
  for (const TCase& c : {
           // start, FNC1, three pairs, linkage, check, stop: 8 symbol characters
           TCase{J4LSYMBOL_EAN128, "123456", "1725010110ABC", false, "Linear component is too short."},
           TCase{J4LSYMBOL_EAN128, "12", "1725010110ABC", true, "UCC-128 is too small"},
           TCase{J4LSYMBOL_EAN13, "12345A", "", false, "EAN-13 cannot encode \"12345A\": digits only"},
           // 12345 then 67890 has no UPC-E form
           TCase{J4LSYMBOL_UPCE, "01234567890", "", false,
                 "UPC-E cannot encode \"012345678905\": the UPC-A number has no zero-suppressed form"},
       }) {
    TRSSBarcode1D e;
    e.barType = c.Kind;
    e.code = c.Code;
    e.secondaryCode = c.Composite;
    e.EAN128WithCCC = c.CCC;
    try {
      e.paintBarcode();
      ADD_FAILURE() << c.Message;
    } catch (const std::runtime_error& ex) {
      EXPECT_STREQ(ex.what(), c.Message);
    }
    EXPECT_TRUE(e.Layout.IsEmpty()) << c.Message;
  }
  // Nine symbol characters carry a CC-A.
  EXPECT_NO_THROW(GS1LinearSymbol(J4LSYMBOL_EAN128, "12345678", "1725010110ABC"));
  std::vector<int8_t> row;
  try {
    PutBarPattern(row, "bwb", 0, "1w1");
    ADD_FAILURE();
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(), "Pattern w not supported");
  }
}

TEST(GS1Linear, UPCEANCompositePlacement) {
  const QString data = "1725010110ABC";
  struct TCase {
    TRSSSymbology Kind;
    QString Code;
    int Columns, Width;
  };
  for (const TCase& c : {TCase{J4LSYMBOL_UPCA, "03600029145", 4, 95}, TCase{J4LSYMBOL_EAN13, "400638133393", 4, 95},
                         TCase{J4LSYMBOL_EAN8, "9638507", 3, 67}, TCase{J4LSYMBOL_UPCE, "04210000526", 2, 51}}) {
    auto e = GS1LinearSymbol(c.Kind, c.Code, data);
    const TBarMatrix cc = CompositeComponentMatrix(data, c.Columns);
    ASSERT_FALSE(cc.empty());
    const int ccWidth = int(cc[0].size()), ccRows = int(cc.size());
    const auto& rows = e->Layout.Rows;
    // component, three separator rows, the bars and the guards' extension
    ASSERT_EQ(int(rows.size()), ccRows + 5) << c.Code.toStdString();
    for (int r = 0; r < ccRows; ++r) {
      EXPECT_EQ(rows[size_t(r)].Cells, cc[size_t(r)]);
      EXPECT_EQ(rows[size_t(r)].Left, 0);
      EXPECT_EQ(rows[size_t(r)].Top, r * e->BarHeight2D);
    }
    for (int r = 0; r < 3; ++r) {
      const TModuleRow& sep = rows[size_t(ccRows + r)];
      std::string expected(size_t(c.Width + 2), '0');
      expected[size_t(r == 1 ? 0 : 1)] = expected[size_t(r == 1 ? c.Width + 1 : c.Width)] = '1';
      EXPECT_EQ(GS1LinearBits(sep.Cells), expected) << c.Code.toStdString() << " " << r;
      EXPECT_EQ(sep.Left + int(sep.Cells.size()), ccWidth);
      EXPECT_EQ(sep.Top, ccRows * e->BarHeight2D + 2 * r);
      EXPECT_EQ(sep.Height, 2);
    }
    const TModuleRow& bars = rows[size_t(ccRows + 3)];
    EXPECT_EQ(bars.Left, ccWidth - c.Width - 1);
    EXPECT_EQ(bars.Top, ccRows * e->BarHeight2D + 6);
    EXPECT_EQ(int(bars.Cells.size()), c.Width);
    // The guard bars (cell value 2) reach the text height further down.
    const TModuleRow& guards = rows.back();
    EXPECT_EQ(guards.Top, bars.Top + e->BarHeight);
    EXPECT_EQ(guards.Height, e->guardBarHeight);
    EXPECT_GT(e->guardBarHeight, 0);
    for (size_t i = 0; i < bars.Cells.size(); ++i) EXPECT_EQ(guards.Cells[i], bars.Cells[i] == 2 ? 2 : 0) << i;
    EXPECT_EQ(e->CurrentX, ccWidth);
  }
}

TEST(GS1Linear, EANDigitsStandBetweenTheGuards) {
  auto e = GS1LinearSymbol(J4LSYMBOL_EAN13, "400638133393");
  ASSERT_EQ(e->TextPieces.size(), 3u);
  EXPECT_EQ(e->TextPieces[0].Text, "4");
  EXPECT_EQ(e->TextPieces[1].Text, "006381");
  EXPECT_EQ(e->TextPieces[2].Text, "333931");
  EXPECT_LT(e->TextPieces[0].Right, 0);  // in the margin left of the symbol
  auto plain = std::make_unique<TRSSBarcode1D>();
  plain->code = "400638133393";
  plain->guardBars = false;
  plain->paintBarcode();
  EXPECT_TRUE(plain->TextPieces.empty());
  EXPECT_EQ(plain->HumanText, "4006381333931");
  EXPECT_EQ(plain->Layout.Rows.size(), 1u);
}

TEST(GS1Linear, AddOnsFollowTheSymbol) {
  struct TCase {
    bool Five;
    QString Digits;
    std::string Modules;
  };
  // 12: parity 12 mod 4 = 0, both odd. 52495: 3 x (5 + 4 + 5) + 9 x (2 + 9) = 141, parity set
  // of 1: G L G L L.
  for (const TCase& c : {TCase{false, "12",
                               "1011"
                               "0011001"
                               "01"
                               "0010011"},
                         TCase{true, "52495",
                               "1011"
                               "0111001"
                               "01"
                               "0010011"
                               "01"
                               "0011101"
                               "01"
                               "0001011"
                               "01"
                               "0110001"}}) {
    TRSSBarcode1D e;
    e.code = "400638133393";
    (c.Five ? e.UPCEANSupplement5 : e.UPCEANSupplement2) = true;
    e.supplement = c.Digits;
    e.paintBarcode();
    const TModuleRow& row = GS1LinearRow(e);
    ASSERT_EQ(row.Cells.size(), 95u + 10u + c.Modules.size());
    const std::vector<int8_t> addOn(row.Cells.begin() + 105, row.Cells.end());
    EXPECT_EQ(GS1LinearBits(addOn), c.Modules) << c.Digits.toStdString();
    for (int8_t v : addOn) EXPECT_TRUE(v == 0 || v == 3);
    EXPECT_EQ(e.TextPieces.back().Text, c.Digits);
  }
}

TEST(GS1Linear, GS1128CompositeLinkageAndSeparator) {
  // Linkage: CC-A/CC-B code B from set A, code C from set B, code A from set C; CC-C code C,
  // code A, code B.
  struct TLinkage {
    QString Code;
    int Linkage, Value;
    const char* Set;
  };
  for (const TLinkage& c :
       {TLinkage{"10\x01", 1, 100, "A"}, TLinkage{"10a", 1, 99, "B"}, TLinkage{"1012", 1, 101, "C"},
        TLinkage{"10\x01", 2, 99, "A"}, TLinkage{"10a", 2, 101, "B"}, TLinkage{"1012", 2, 100, "C"}}) {
    QString set;
    const std::vector<int> v = GS1128SymbolValues(c.Code, c.Linkage, true, &set);
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[v.size() - 3], c.Value) << c.Code.toStdString() << " " << c.Linkage;
    EXPECT_EQ(set, c.Set);
  }
  // Set A for a control character, a shift for the lower-case letter between two of them.
  EXPECT_EQ(GS1128SymbolValues("10\x01"
                               "a\x02",
                               0, false),
            (std::vector<int>{105, 102, 10, 101, 65, 98, 65, 66, 106}));
  const QString data = "1725010110ABC";
  // CC-A over 9 to 14 symbol characters (codes of 4 to 9 pairs): the component's left edge
  // steps 11 modules left every two characters.
  for (int pairs = 4; pairs <= 9; ++pairs) {
    const QString code = QString("12").repeated(pairs);
    auto e = GS1LinearSymbol(J4LSYMBOL_EAN128, code, data);
    const int s = pairs + 5, width = 11 * s + 2, steps = (s - 9) / 2;
    const auto& rows = e->Layout.Rows;
    const TModuleRow& bars = rows.back();
    const TModuleRow& sep = rows[rows.size() - 2];
    ASSERT_EQ(int(bars.Cells.size()), width);
    EXPECT_EQ(bars.Left, 0);
    EXPECT_EQ(sep.Left, 0);
    EXPECT_EQ(sep.Height, 1);
    for (size_t i = 0; i < bars.Cells.size(); ++i) ASSERT_EQ(sep.Cells[i], bars.Cells[i] ? 0 : 1) << i;
    EXPECT_EQ(rows[0].Left, width - 99 - 11 * steps - 3 + (steps == 0 ? 2 : 0)) << s;
    EXPECT_EQ(rows[0].Cells, CompositeComponentMatrix(data, 4)[0]);
  }
  // CC-C: the component of (s x 11 + 16) / 17 - 4 columns to start from; the separator and
  // the bars 7 modules right of it.
  for (int pairs = 2; pairs <= 12; pairs += 5) {
    auto e = GS1LinearSymbol(J4LSYMBOL_EAN128, QString("12").repeated(pairs), data, true);
    const int s = pairs + 5;
    TJ4LCC_C ccc;
    ccc.Code = data;
    ccc.PDFColumns = (s * 11 + 16) / 17 - 4;
    const TBarMatrix cc = ccc.paintPDF417();
    const auto& rows = e->Layout.Rows;
    ASSERT_EQ(rows.size(), cc.size() + 2) << s;
    for (size_t r = 0; r < cc.size(); ++r) {
      EXPECT_EQ(rows[r].Cells, cc[r]) << s;
      EXPECT_EQ(rows[r].Left, 0);
    }
    EXPECT_EQ(int(rows.back().Cells.size()), 11 * s + 2);
    EXPECT_EQ(rows.back().Left, 7);
    EXPECT_EQ(rows[rows.size() - 2].Left, 7);
  }
}

}  // namespace
