// GS1 DataBar: read back by zxing-cpp and zbar where they can; Limited, Expanded Stacked and
// the composite components (which no reader here decodes) against zint's module rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "barcodes/databar/composite.h"
#include "barcodes/databar/databar_tables.h"
#include "barcodes/databar/databar_widths.h"
#include "barcodes/databar/rss14.h"
#include "barcodes/databar/rss_expanded.h"
#include "barcodes/databar/rss_limited.h"
#include "barcodes/databar/rss_util.h"
#include "barcodes/support/zxing_decode.h"

namespace {

// Paints GS1 DataBar and composite symbols and compares them with results from outside: text read
// back by zbar and zxing, or module rows stored from zint. MakeDataBar turns a kind number into a
// painted encoder: 0 to 3 are the formats of the base class, 4 is Limited, 5 is Expanded in one
// row and 6 upwards is Expanded Stacked. Its Layout then goes to the readers as a bit matrix, or
// as a Dump through Trimmed to be matched with the rows that ZintRows loads. Further tests check
// the width tables and the bit packing without painting.
std::unique_ptr<TJ4LRSS> MakeDataBar(int kind, const QString& data, const QString& composite = {}) {
  std::unique_ptr<TJ4LRSS> e;
  if (kind <= 3) {
    e = std::make_unique<TJ4LRSS>();
    const TJ4LRSSFormat f[] = {FORMAT_REGULAR, FORMAT_TRUNCATED, FORMAT_STACKED, FORMAT_STACKED_OMNIDIRECTIONAL};
    e->setFormat(f[kind]);
  } else if (kind == 4) {
    e = std::make_unique<TJ4LRSSLimited>();
  } else {
    auto x = std::make_unique<TJ4LRSSExpanded>();
    if (kind >= 6) {
      x->setFormat(FORMAT_EXPANDED_STACKED);
      // Kind 6 gives a row width of 1, kind 7 of 2 and kind 8 of 3, so a caller passes 5 plus the
      // width it wants.
      x->setStackedRowWidth(kind - 5);
    }
    e = std::move(x);
  }
  // With both margins at zero, the columns and lines of the layout are the symbol's own modules,
  // which the size checks count on.
  e->LeftMargin = 0;
  e->TopMargin = 0;
  e->code = data;
  e->secondaryCode = composite;
  // Painting comes last because it lays the symbol out from the fields set above; data the encoder
  // refuses leaves here as a std::runtime_error.
  e->paintBarcode();
  return e;
}

// zbarimg on a PNG of the symbol: the decoded lines, "" when it reads nothing.
std::string Zbar(const TBitMatrix& m) {
  // Each module becomes 3 x 3 pixels with 12 white modules on each side, so a 96 x 33 symbol gives
  // an image of 360 x 171 pixels.
  const int scale = 3, quiet = 12;
  QImage img((m.Width() + 2 * quiet) * scale, (m.Height() + 2 * quiet) * scale, QImage::Format_Grayscale8);
  img.fill(255);
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      if (m.Get(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) img.setPixel((x + quiet) * scale + dx, (y + quiet) * scale + dy, 0);
  QTemporaryDir dir;
  const QString file = dir.filePath("s.png");
  img.save(file);
  std::string out;
  // The deleter closes the pipe when the function returns and is skipped if popen gives null. The
  // read loop then doesn't run and the result is "", the same as for a symbol that isn't read.
  std::unique_ptr<FILE, int (*)(FILE*)> p(
      popen(("zbarimg --nodbus -q --raw " + file.toStdString() + " 2>/dev/null").c_str(), "r"), pclose);
  char buf[512];
  while (p && fgets(buf, sizeof buf, p.get())) out += buf;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(DataBar, OmnidirectionalFamilyIsReadBack) {
  struct TCase {
    int Kind;
    const char* Code;
    const char* Gtin;
  };
  // The expected GTIN has zeros in front and a check digit behind: for "1" the last digit has
  // weight 3, and 10 - 3 gives the 7 of 00000000000017.
  for (const TCase& c : {TCase{0, "0950110153000", "09501101530003"}, TCase{0, "1", "00000000000017"},
                         TCase{0, "9999999999999", "99999999999997"}, TCase{1, "2001234567890", "20012345678909"},
                         TCase{2, "0950110153000", "09501101530003"}, TCase{3, "0950110153000", "09501101530003"},
                         TCase{3, "7612345678901", "76123456789015"}}) {
    auto e = MakeDataBar(c.Kind, c.Code);
    const TBitMatrix m = e->Layout.ToBitMatrix();
    // zbar reports the AI 01 in front of the GTIN while zxing gives the 14 digits alone, so the
    // two expected texts differ.
    EXPECT_EQ(Zbar(m), std::string("01") + c.Gtin) << c.Kind << " " << c.Code;
    // The stacked kinds 2 and 3 rest on the zbar check alone.
    if (c.Kind <= 1) {
      TZxOptions o;
      o.ModulePixels = 3;
      auto r = ZxDecodeOne(m, o);
      EXPECT_TRUE(r && r->Text == c.Gtin) << c.Code;
    }
  }
}

TEST(DataBar, SizesFollowTheKinds) {
  struct TCase {
    int Kind, Width, Height;
  };
  for (const TCase& c : {TCase{0, 96, 33}, TCase{1, 96, 13}, TCase{2, 50, 13}, TCase{3, 50, 69}, TCase{4, 74, 30}}) {
    auto e = MakeDataBar(c.Kind, "12345");
    EXPECT_EQ(e->Layout.Columns(), c.Width) << c.Kind;
    EXPECT_EQ(e->Layout.Lines(), c.Height) << c.Kind;
  }
  auto e = MakeDataBar(0, "12345");
  // 12345 is filled up to 13 digits; its check sum is 5x3 + 4 + 3x3 + 2 + 1x3 = 33, which needs 7
  // to reach 40.
  EXPECT_EQ(e->HumanText, "(01)00000000123457");
  EXPECT_EQ(e->CurrentX, 97);
}

// The base class can't draw Expanded: asked for it, it falls back to the regular format, and both
// the reported format and the 96 columns must show that.
TEST(DataBar, PlainEncoderNeverPaintsExpanded) {
  TJ4LRSS e;
  e.setFormat(FORMAT_EXPANDED);
  e.code = "0950110153000";
  e.paintBarcode();
  EXPECT_EQ(e.format(), FORMAT_REGULAR);
  EXPECT_EQ(e.Layout.Columns(), 96);
}

TEST(DataBar, BadNumbersAreRefused) {
  // Limited ends at 1999999999999, so the last value that fits and the first that doesn't are both
  // tried.
  EXPECT_NO_THROW(MakeDataBar(4, "1999999999999"));
  try {
    MakeDataBar(4, "2000000000000");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Value to encode is higher than 1999999999999");
  }
  // Covers a letter, no data, a sign, and two 14-digit numbers with a wrong check digit:
  // 1234567890123 needs 1 and not 4, and 9999999999999 needs 7 and not 9.
  for (const char* bad : {"12A45", "", "-5", "12345678901234", "99999999999999"})
    EXPECT_THROW(MakeDataBar(0, bad), std::runtime_error) << bad;
  // A GTIN-14 with its right check digit is the same symbol as the 13 digits.
  EXPECT_EQ(MakeDataBar(0, "09501101530003")->Layout.Dump(), MakeDataBar(0, "0950110153000")->Layout.Dump());
}

TEST(DataBar, ExpandedIsReadBack) {
  struct TCase {
    QString Data;
    std::string Zbar;
  };
  // After AI 01 come a date and batch, nothing, a 3103 weight, a 3923 price, or a 3202 weight with
  // a date. The packing depends on what follows: a GTIN alone takes method 1, the 3103 weight
  // method 0100.
  for (const TCase& c : {TCase{"0109501101530003172501011"
                               "0ABC",
                               "01095011015300031725010110ABC"},
                         TCase{"0109501101530003", "0109501101530003"},
                         TCase{"0199012345678909310300123"
                               "4",
                               "01990123456789093103001234"},
                         TCase{"019501234567890339230012"
                               "34",
                               "01950123456789033923001234"},
                         TCase{"0199012345678909320201234515"
                               "991231",
                               "0199012345678909320201234515991231"}}) {
    auto e = MakeDataBar(5, c.Data);
    EXPECT_EQ(Zbar(e->Layout.ToBitMatrix()), c.Zbar) << c.Data.toStdString();
  }
}

TEST(DataBar, ExpandedStackedRowsAreReadBack) {
  // The data stays the same while the row width changes, so the reader has to give one and the
  // same text for each of the three layouts.
  for (int pairs : {1, 2, 3}) {
    auto e = MakeDataBar(5 + pairs,
                         "0109501101530003172501011"
                         "0ABC");
    TZxOptions o;
    o.ModulePixels = 3;
    o.Formats = ZXing::BarcodeFormat::DataBarExpanded;
    auto r = ZxDecodeOne(e->Layout.ToBitMatrix(), o);
    EXPECT_TRUE(r && r->Text == "(01)09501101530003(17)250101(10)ABC") << pairs;
  }
}

TEST(DataBar, ExpandedRefusesWhatItCannotCarry) {
  // The caret and DEL are outside the characters the symbol can encode, and the last string, at
  // 122 characters, is too long for it.
  for (const QString& bad : {QString("10AB^C"), QString("10ABC\x7f"), QString("10") + QString(120, QChar('Z'))})
    EXPECT_THROW(MakeDataBar(5, bad), std::runtime_error) << bad.toStdString();
}

TEST(DataBar, StackedRowWidthIsClamped) {
  // Row width 1, the reference for the symbol below, which asks for 0. That one keeps its default
  // margins, so the dumps can match only if those leave the dump unchanged.
  auto zero = MakeDataBar(6,
                          "0109501101530003172501011"
                          "0ABC");
  auto one = std::make_unique<TJ4LRSSExpanded>();
  one->setFormat(FORMAT_EXPANDED_STACKED);
  one->setStackedRowWidth(0);
  one->code =
      "0109501101530003172501011"
      "0ABC";
  one->paintBarcode();
  EXPECT_EQ(one->Layout.Dump(), zero->Layout.Dump());
}

// The width sets enumerated in value order are exactly what the width algorithm gives for
// each value, for both sides of every character group of the three kinds, and there are
// enough of them for all the group's values (odd sets times even sets).
TEST(DataBar, WidthSetsInValueOrderMatchTheWidthAlgorithm) {
  // Values is the number of values of the whole character and closes its last group, since a group
  // stores its first value, Base, but not its end. The two flags go unchanged to the width
  // functions for the odd and the even side.
  struct TKind {
    const TDataBarGroup* Groups;
    int Count, Elements, Values;
    bool OddNoNarrow, EvenNoNarrow;
  };
  const TKind kinds[] = {
      {DataBar14Groups, 5, 4, 2841, true, false},          // outside characters
      {DataBar14Groups + 5, 4, 4, 1597, false, true},      // inside characters
      {DataBarLimitedGroups, 7, 7, 2013571, true, false},  //
      {DataBarExpandedGroups, 5, 4, 4192, false, true},
  };
  for (const TKind& kind : kinds) {
    for (int g = 0; g < kind.Count; ++g) {
      const TDataBarGroup& grp = kind.Groups[g];
      long long sets[2] = {0, 0};
      for (bool odd : {true, false}) {
        const int modules = odd ? grp.OddModules : grp.EvenModules, widest = odd ? grp.OddWidest : grp.EvenWidest;
        const bool noNarrow = odd ? kind.OddNoNarrow : kind.EvenNoNarrow;
        int value = 0, mismatches = 0;
        // The position in the enumeration is the value: the first set must equal GetRSSWidths of
        // 0, the next that of 1, and so on. Mismatches are counted and reported once per side,
        // which keeps a broken order from flooding the output.
        ForEachRSSWidths(modules, kind.Elements, widest, noNarrow, [&](const TRSSWidths& w) {
          if (w != GetRSSWidths(value, modules, kind.Elements, widest, noNarrow)) ++mismatches;
          ++value;
        });
        EXPECT_EQ(mismatches, 0) << "group " << g << (odd ? " odd" : " even") << " of " << modules << " modules";
        sets[odd ? 0 : 1] = value;
      }
      // A group runs up to the Base of the next one, and the last group up to Values.
      const int size = (g + 1 < kind.Count ? kind.Groups[g + 1].Base : kind.Values) - grp.Base;
      // Each value of a group needs its own pair of an odd and an even set, so the product may
      // exceed the group's size but not fall below it.
      EXPECT_GE(sets[0] * sets[1], size) << "group " << g << " of " << kind.Elements << "-element sides";
    }
  }
}

TEST(GS1Compaction, MethodsAndPadding) {
  TJ4LRSSUtil u;
  u.rowWidth = 22;
  std::vector<uint8_t> bits;
  auto bitString = [&](int from, int n) {
    std::string s;
    for (int i = from; i < from + n; ++i) s += char('0' + TJ4LRSSUtil::Bit(bits, i));
    return s;
  };
  // AI 01 with a 9-GTIN and 3103: method 0100, weight 1234 in 15 bits.
  EXPECT_EQ(u.pack("01990123456789093103001234", bits, 1), 5);
  // Bit 0 is a flag in front of the method, so the method starts at bit 1.
  EXPECT_EQ(bitString(1, 4), "0100");
  // The weight starts at 1 + 4 + 40 = 45, after the flag, the method and the GTIN digits; 1024 +
  // 128 + 64 + 16 + 2 = 1234.
  EXPECT_EQ(bitString(45, 15), "000010011010010");
  // A GTIN alone: method 1, then the check digit is left out (1 + 3 + 4 + 40 bits).
  EXPECT_EQ(u.pack("0109501101530003", bits, 1), 4);
  EXPECT_EQ(bitString(1, 1), "1");
  // 10 and one digit: method 00, the pair "10", then a last single digit with 4 to 6 bits of
  // room is written as digit + 1 in 4 bits.
  EXPECT_EQ(u.pack("1012", bits, 1), 3);
  // The digits start at bit 5, after the flag, the method and two length bits. A pair takes 7 bits
  // as 11 x first + second + 8: 10 gives 19 (0010011) and 12 gives 21 (0010101).
  EXPECT_EQ(bitString(5, 14), "00100110010101");
  // The result is the position of the first bad character counted from 1, here the control
  // character in fifth place; 0 means that there is none.
  EXPECT_EQ(TJ4LRSSUtil::Check2DData("10AB\x01"
                                     "C"),
            5);
  EXPECT_EQ(TJ4LRSSUtil::Check2DData("10ABC#21x"), 0);
}

const QString kLongComposite =
    "1725010110abcdefghijklmnopqrst#21abcdefghijklmnopqrst#240abcdefghijklmnopqrstuvwxyzabcd";

// Rows of zint --dump, hexadecimal, as bit strings without trailing spaces.
std::map<std::string, std::vector<std::string>> ZintRows() {
  QFile f(QStringLiteral(VEROLANT_FIXTURES_DIR "/barcodes/databar_zint_rows.txt"));
  std::map<std::string, std::vector<std::string>> out;
  // A fixture that can't be opened gives an empty map, which the tests catch with ASSERT_FALSE
  // before they look up a name.
  if (!f.open(QIODevice::ReadOnly)) return out;
  std::string name;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    // A line "@ name" starts a symbol, and the rows up to the next such line belong to it.
    if (line.startsWith("@ ")) {
      name = line.mid(2).toStdString();
      continue;
    }
    if (line.isEmpty() || name.empty()) continue;
    std::string bits;
    for (const QByteArray& h : line.split(' ')) {
      const int v = h.toInt(nullptr, 16);
      // The length of the token sets the number of bits, so leading zeros count: "0A" gives
      // 00001010.
      for (int b = int(h.size()) * 4 - 1; b >= 0; --b) bits += char('0' + ((v >> b) & 1));
    }
    out[name].push_back(bits);
  }
  return out;
}

// Cuts the white modules at the right end, as hexadecimal rows are filled up to whole digits, and
// then merges equal neighbours. Row heights are therefore not compared, while the order of the
// rows is. Cutting must come first so that rows differing only in that filling merge too.
std::vector<std::string> Trimmed(std::vector<std::string> rows) {
  for (auto& r : rows)
    while (!r.empty() && r.back() == '0') r.pop_back();
  // Rows repeated over several pixel lines are listed once.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

TEST(DataBar, RowsMatchZint) {
  const auto zint = ZintRows();
  ASSERT_FALSE(zint.empty());
  struct TCase {
    const char* Name;
    int Kind;
    QString Data, Composite;
  };
  for (const TCase& c :
       {TCase{"limited", 4, "1501234567890", ""}, TCase{"limited-small", 4, "0000000000001", ""},
        TCase{"exp-stacked-2", 7,
              "0109501101530003172501011"
              "0ABC",
              ""},
        TCase{"exp-stacked-1", 6,
              "0109501101530003172501011"
              "0ABC",
              ""},
        TCase{"exp-stacked-3", 8,
              "019889876543210632020123451599123"
              "1",
              ""},
        TCase{"omni-cca", 0, "0950110153000", "1725010110ABC"},
        TCase{"limited-cca", 4, "1501234567890", "1725010110ABC"}, TCase{"expanded-fnc1", 5, "10ABC#21xyz-12", ""},
        TCase{"expanded-cca", 5, "0109501101530003", "1725010110ABC"},
        // CC-B: a component of a multiple of 6 bytes ends in a whole group (latch 924)
        TCase{"omni-ccb-4x26", 0, "0950110153000", kLongComposite},
        TCase{"limited-ccb-3x15", 4, "1501234567890", "1725010110ABCDEFGHIJKLMNOPQRST#21ABCDEFGH"}}) {
    auto e = MakeDataBar(c.Kind, c.Data, c.Composite);
    // at() throws for a name the fixture lacks, so a missing entry fails the test instead of
    // matching an empty list.
    EXPECT_EQ(Trimmed(e->Layout.Dump()), Trimmed(zint.at(c.Name))) << c.Name;
  }
}

// GS1-128 (01)09501101530003 with a CC-C (5 data columns), the whole symbol against zint's.
TEST(Composite, GS1128WithCCCMatchesZint) {
  const auto zint = ZintRows();
  ASSERT_FALSE(zint.empty());
  struct TCase {
    const char* Name;
    QString Data;
    int Rows, Level;
  };
  for (const TCase& c :
       {TCase{"gs1-128-ccc", "1725010110ABC", 4, 2}, TCase{"gs1-128-ccc-long", kLongComposite, 16, 3}}) {
    TJ4LCC_C cc;
    cc.Code = c.Data;
    // Five columns fit this linear part: start, FNC1, eight digit pairs, linkage, check and stop
    // are 13 characters, and (13 x 11 + 16) / 17 - 4 is 5 in whole numbers.
    cc.PDFColumns = 5;
    cc.paintPDF417();
    // The row count and the error correction level are read after painting, which chooses them
    // from the data.
    EXPECT_EQ(cc.FRuntimeRows, c.Rows) << c.Name;
    EXPECT_EQ(cc.PDFECLevel, c.Level) << c.Name;
    TRSSBarcode1D e;
    e.barType = J4LSYMBOL_EAN128;
    e.LeftMargin = e.TopMargin = 0;
    e.code = "0109501101530003";
    e.secondaryCode = c.Data;
    e.EAN128WithCCC = true;
    e.paintBarcode();
    EXPECT_EQ(Trimmed(e.Layout.Dump()), Trimmed(zint.at(c.Name))) << c.Name;
  }
}

TEST(Composite, SizeChoice) {
  // 4 columns: 150 bits take the 167-bit CC-A; 200 bits pass the largest CC-A and give CC-B 4x10.
  TJ4LCC_A a;
  a.PDFColumns = 4;
  a.Code = "10" + QString(20, QChar('A'));
  const TBarMatrix m = a.paintPDF417();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(int(m[0].size()), 99);
  TJ4LCC_B b;
  b.PDFColumns = 2;
  // Lower-case letters take 7 bits each, so 60 of them alone need 420 bits or 53 bytes; the
  // component answers with an empty matrix and doesn't throw.
  b.Code = "10" + QString(60, QChar('a'));
  EXPECT_TRUE(b.paintPDF417().empty());  // more than 42 bytes: no 2-column size
}

}  // namespace
