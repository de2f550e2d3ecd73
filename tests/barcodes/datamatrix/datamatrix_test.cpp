// Data Matrix ECC 200 encoder: what a reader makes of our symbols, published vectors, sizes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/my_exception.h"
#include "barcodes/datamatrix/datamatrix.h"
#include "barcodes/datamatrix/dm_encodation.h"
#include "barcodes/datamatrix/dm_symbol_sizes.h"
#include "barcodes/support/zxing_decode.h"

namespace {

// Encodes Data Matrix symbols and checks them mainly by having zxing read them back, so the data
// must survive the whole way from codewords to modules. Make fills in a TDatamatrix, Encode
// chooses the size and returns the modules, and Read decodes these. The codewords and the
// calculated format describe the last successful Encode, so tests ask for them after that call.
// Some tests also pin single codewords, where a reader would accept several encodings of the same
// data. Bytes passes the length along, so zero bytes inside the data are kept.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), int(s.size())); }

// Looks for Data Matrix alone, and gives an empty optional when nothing is read, so callers assert
// has_value before they use the result.
std::optional<TZxDecoded> Read(const TBitMatrix& m) {
  TZxOptions o;
  o.Formats = ZXing::BarcodeFormat::DataMatrix;
  o.ModulePixels = 4;
  return ZxDecodeOne(m, o);
}

// Sets the options but doesn't encode. Tildes are plain data unless the last argument turns the
// escapes on.
TDatamatrix Make(const std::string& data, TEncoding encoding = TEncoding::E_AUTO, TFormat format = TFormat::AUTO,
                 bool tilde = false) {
  TDatamatrix dm;
  dm.code = Bytes(data);
  dm.Encoding = encoding;
  dm.PreferredFormat = format;
  dm.ProcessTilde = tilde;
  return dm;
}

TEST(Datamatrix, PublishedAsciiVector) {
  TDatamatrix dm = Make("123456", TEncoding::E_ASCII);
  const TBitMatrix m = dm.Encode();
  ASSERT_GE(dm.DataCodewords().size(), 3u);
  // A digit pair is coded as its value plus 130: 12, 34 and 56 give 142, 164 and 186.
  EXPECT_EQ(std::vector<uint8_t>(dm.DataCodewords().begin(), dm.DataCodewords().begin() + 3),
            (std::vector<uint8_t>{142, 164, 186}));
  EXPECT_EQ(dm.CalculatedFormat(), TFormat::C10X10);
  EXPECT_EQ(m.Width(), 10);
  EXPECT_EQ(m.Height(), 10);
  const auto r = Read(m);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "123456");
  // "]d1" marks plain ECC 200 data; a symbol with FNC1 in front reads as "]d2".
  EXPECT_EQ(r->SymbologyId, "]d1");
}

TEST(Datamatrix, EverySizeDecodes) {
  for (int i = 0; i < DmSymbolSizeCount; ++i) {
    const TDmSymbolSize& s = DmSymbolSizes()[i];
    // Digit pairs fill the symbol but for one codeword; the last data codeword is a pad.
    std::string data;
    // For a size of 3 data codewords this makes 4 digits, hence 2 codewords and one pad. Steps of
    // 7 modulo 10 pass through all ten digits, and i shifts the start from one size to the next.
    for (int k = 0; k < 2 * (s.TotalData - 1); ++k) data += char('0' + (k * 7 + i) % 10);
    TDatamatrix dm = Make(data, TEncoding::E_ASCII, s.Format);
    const TBitMatrix m = dm.Encode();
    ASSERT_EQ(dm.CalculatedFormat(), s.Format) << s.Rows << "x" << s.Cols;
    ASSERT_EQ(m.Width(), s.Cols);
    ASSERT_EQ(m.Height(), s.Rows);
    const auto r = Read(m);
    ASSERT_TRUE(r.has_value()) << s.Rows << "x" << s.Cols;
    EXPECT_EQ(r->Text, data) << s.Rows << "x" << s.Cols;
  }
}

TEST(Datamatrix, EachEncodationDecodes) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += char(i);
  struct {
    const char* Name;
    std::string Data;
    TEncoding Encoding;
  } cases[] = {
      {"ascii", "Hello, World! 0123456789", TEncoding::E_ASCII},
      {"ascii upper shift",
       "Gr\xFC\xDF"
       "e 12",
       TEncoding::E_ASCII},
      {"c40", "ABCDEFGHIJ 0123456789 XYZ", TEncoding::E_C40},
      {"c40 with shifts", "AB-cd/12#\x01\xE9", TEncoding::E_C40},
      {"c40 one value left", "ABCD", TEncoding::E_C40},
      {"c40 shifted character left", "ABCd", TEncoding::E_C40},
      {"text", "the quick brown fox 42", TEncoding::E_TEXT},
      {"text with capitals", "Mixed Case TEXT and \xC4", TEncoding::E_TEXT},
      {"base256", binary, TEncoding::E_BASE256},
      {"auto upper case", "DATA MATRIX ECC 200 TEST SYMBOL", TEncoding::E_AUTO},
      {"auto lower case", "data matrix ecc two hundred", TEncoding::E_AUTO},
      {"auto binary", binary, TEncoding::E_AUTO},
      {"auto mixed", "Serial: AB1234567890 lot x/42 \xB5\xB6\xB7\xB8\xB9\xBA end", TEncoding::E_AUTO},
      {"auto x12 data", "ABC*DEF>GHI JKL*0123456789", TEncoding::E_AUTO},
      {"auto edifact data", "ABC.DEF/GHI:JKL;MNO?PQR=STU", TEncoding::E_AUTO},
      {"none", "ABC", TEncoding::E_NONE},
  };
  for (const auto& c : cases) {
    TDatamatrix dm = Make(c.Data, c.Encoding);
    const auto r = Read(dm.Encode());
    ASSERT_TRUE(r.has_value()) << c.Name;
    // With E_NONE the characters go in as codewords, and a reader takes an ASCII codeword as the
    // character plus 1: 65, 66 and 67 come back as "@AB".
    if (c.Encoding == TEncoding::E_NONE)
      EXPECT_EQ(r->Bytes, "@AB") << c.Name;  // codes are codewords
    else
      EXPECT_EQ(r->Bytes, c.Data) << c.Name;
  }
}

TEST(Datamatrix, AutomaticEncodationPicksTheCompactOne) {
  struct {
    std::string Data;
    uint8_t FirstCodeword;
    size_t MaxCodewords;
  } cases[] = {
      {std::string(60, 'A'), 230, 42},     // C40: 3 letters in 2 codewords
      {std::string(60, 'a'), 239, 42},     // Text
      {std::string(60, '\xE4'), 231, 63},  // Base256: latch, length, bytes
      {"1234567890", 142, 5},              // ASCII digit pairs
  };
  for (const auto& c : cases) {
    // DmEncode is called directly to count codewords before padding. 60 letters make 20 triples of
    // 2 codewords, 40 in all, and the limit of 42 leaves room for the latch and an unlatch.
    TDmCodewords cw = DmEncode(TDmText::Plain(Bytes(c.Data)), TEncoding::E_AUTO);
    ASSERT_FALSE(cw.Codewords.empty());
    EXPECT_EQ(cw.Codewords.front(), c.FirstCodeword) << c.Data;
    EXPECT_LE(cw.Codewords.size(), c.MaxCodewords) << c.Data;
  }
}

TEST(Datamatrix, Gs1AndFunctionCharacters) {
  // A leading "~1" is FNC1 (GS1); a later one is a group separator.
  TDatamatrix gs1 = Make("~10109501101530003~110ABC~12112", TEncoding::E_AUTO, TFormat::AUTO, true);
  const auto r = Read(gs1.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->SymbologyId, "]d2");
  EXPECT_TRUE(r->GS1);
  EXPECT_EQ(r->Text,
            "0109501101530003\x1D"
            "10ABC\x1D"
            "2112");
  // 232 is the FNC1 codeword, which must stand first for the symbol to count as GS1.
  EXPECT_EQ(gs1.DataCodewords().front(), 232);

  TDatamatrix middle = Make("AB~1CD", TEncoding::E_ASCII, TFormat::AUTO, true);
  middle.Encode();
  EXPECT_EQ(middle.DataCodewords()[2], 30);  // group separator 29 + 1

  // A fixed encodation must still keep FNC1 in front as a function character. Base256 carries
  // plain bytes and can't express it, so it has to stay outside that field.
  for (TEncoding e : {TEncoding::E_C40, TEncoding::E_TEXT, TEncoding::E_BASE256}) {
    TDatamatrix fixed = Make("~101034531200000111719112510ABCD1234", e, TFormat::AUTO, true);
    const auto f = Read(fixed.Encode());
    ASSERT_TRUE(f.has_value()) << int(e);
    EXPECT_TRUE(f->GS1) << int(e);
    EXPECT_EQ(f->Text, "01034531200000111719112510ABCD1234") << int(e);
  }

  // "~7" takes six digits as an ECI number; 26 announces UTF-8, so the reader turns the byte pairs
  // C3 BC and C3 9F into single letters.
  TDatamatrix eci = Make(
      "~7000026Gr\xC3\xBC\xC3\x9F"
      "e",
      TEncoding::E_AUTO, TFormat::AUTO, true);
  const auto e = Read(eci.Encode());
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Text, "Grüße");
}

TEST(Datamatrix, TildeEscapes) {
  // "~@" and "~M" give the character code minus 64, so 0 and 13; "~d065" is the decimal code of A
  // and "~~" a tilde. The tilde before x and the one at the end have no meaning and are dropped.
  TDatamatrix dm = Make("~@~M~d065~~~x~", TEncoding::E_ASCII, TFormat::AUTO, true);
  const auto r = Read(dm.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Bytes, std::string("\x00\x0D"
                                  "A~x",
                                  5));
}

TEST(Datamatrix, C40UnlatchDroppedWhereTheSymbolEnds) {
  // 230, two triples, 254 = 6 codewords; 12 × 12 holds 5 and the end of the symbol unlatches.
  TDatamatrix six = Make("ABCDEF", TEncoding::E_C40);
  auto r = Read(six.Encode());
  EXPECT_EQ(six.CalculatedFormat(), TFormat::C12X12);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "ABCDEF");
  // The latch and two triples of 2 codewords fill all five places.
  EXPECT_EQ(six.DataCodewords().size(), 5u);
  EXPECT_EQ(six.DataCodewords()[0], 230);

  // 230, three triples, 254, "J" in ASCII = 9; 14 × 14 holds 8 without the unlatch.
  TDatamatrix ten = Make("ABCDEFGHIJ", TEncoding::E_C40);
  r = Read(ten.Encode());
  EXPECT_EQ(ten.CalculatedFormat(), TFormat::C14X14);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "ABCDEFGHIJ");
  // After the latch and three triples one place is left, and a reader takes a single last codeword
  // as ASCII without an unlatch.
  EXPECT_EQ(ten.DataCodewords().back(), 'J' + 1);
}

TEST(Datamatrix, PreferredSizeTooSmallGivesTheSmallestSquare) {
  // 8 x 18 holds 5 codewords while 40 are needed. The request for a rectangle is then given up
  // altogether, not replaced by a larger rectangle.
  TDatamatrix dm = Make(std::string(40, 'x'), TEncoding::E_ASCII, TFormat::C8X18);
  const TBitMatrix m = dm.Encode();
  EXPECT_EQ(dm.CalculatedFormat(), TFormat::C26X26);  // 40 codewords: 36 < 40 <= 44
  EXPECT_EQ(m.Width(), m.Height());
}

TEST(Datamatrix, Base256LengthOf300) {
  std::string data;
  for (int i = 0; i < 300; ++i) data += char(128 + i % 100);
  TDatamatrix dm = Make(data, TEncoding::E_BASE256);
  const auto r = Read(dm.Encode());
  const auto& cw = dm.DataCodewords();
  ASSERT_GE(cw.size(), 3u);
  EXPECT_EQ(cw[0], 231);
  // Above 249 bytes the length takes two codewords: 300 / 250 + 249 = 250, then 300 mod 250 = 50.
  // Both are scrambled by their place in the stream, counted from 1, with the latch at 1.
  EXPECT_EQ(cw[1], DmRandomize255(250, 2));
  EXPECT_EQ(cw[2], DmRandomize255(50, 3));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Bytes, data);
}

TEST(Datamatrix, LargestSymbolAndBeyond) {
  // 1558 data codewords in ten blocks (eight of 156, two of 155): 3116 digits.
  std::string digits;
  for (int i = 0; i < 3116; ++i) digits += char('0' + (i * 3) % 10);
  TDatamatrix dm = Make(digits, TEncoding::E_ASCII);
  const auto r = Read(dm.Encode());
  EXPECT_EQ(dm.CalculatedFormat(), TFormat::C144X144);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, digits);

  // Two more digits need one more codeword, the 1559th. The throw must come before any result is
  // replaced, as the checks below still find the old size.
  dm.code = Bytes(digits + "12");
  EXPECT_THROW(dm.Encode(), EMyException);
  EXPECT_EQ(dm.CalculatedFormat(), TFormat::C144X144);  // the previous symbol stays
  EXPECT_EQ(dm.rows(), 144);
}

}  // namespace

namespace {

// Data that switches often between the kinds each encodation is good at, so that the automatic
// choice, C40/Text triples, shifts, backtracking at the end and Base256 fields meet each other.
TEST(Datamatrix, MixedDataRoundTrips) {
  // The fixed seed and the plain remainders give the same data on each run, so a reported round
  // can be repeated.
  std::mt19937 rng(20240607);
  // Kinds 0 to 4 index these pools; kind 5 has none and draws bytes from 128 to 255. The last pool
  // gives its length explicitly.
  const std::string pools[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "abcdefghijklmnopqrstuvwxyz ",
                               "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", std::string("\x01\x09\x1D\x7F", 4)};
  const TEncoding encodings[] = {TEncoding::E_AUTO, TEncoding::E_C40, TEncoding::E_TEXT, TEncoding::E_ASCII,
                                 TEncoding::E_BASE256};
  for (int round = 0; round < 150; ++round) {
    std::string data;
    const int runs = 1 + int(rng() % 8);
    for (int r = 0; r < runs; ++r) {
      const int kind = int(rng() % 6), len = 1 + int(rng() % 12);
      for (int k = 0; k < len; ++k) {
        if (kind == 5)
          data += char(128 + rng() % 128);
        else
          data += pools[kind][rng() % pools[kind].size()];
      }
    }
    // The five encodations take turns, 30 rounds each. A fixed one also meets data it suits badly,
    // such as high bytes in C40.
    const TEncoding e = encodings[round % 5];
    TDatamatrix dm = Make(data, e);
    const auto r = Read(dm.Encode());
    ASSERT_TRUE(r.has_value()) << "round " << round;
    // Compares the bytes, not the text, because bytes above 127 could change when the reader turns
    // them into characters.
    EXPECT_EQ(r->Bytes, data) << "round " << round << " encoding " << int(e);
  }
}

}  // namespace
