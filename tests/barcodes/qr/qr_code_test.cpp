// QR Code encoder: what a reader makes of our symbols, published vectors, and the refusals.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/my_exception.h"
#include "barcodes/qr/qr_bit_map.h"
#include "barcodes/qr/qr_code.h"
#include "barcodes/qr/qr_tables.h"
#include "barcodes/support/zxing_decode.h"

namespace {

// Encodes data with TQRCode and checks the result by reading the symbol back with ZXing, by
// comparing codewords and bit counts with worked values, and by rebuilding symbols through
// TQRBitMap. Rows from QrCases feed the parameterized QrDecodes test; the tests after it cover
// segment choice, padding, version growth, refusals and random mixtures. All settings must be in
// place before Encode(), and the selected version, mask and codewords then describe the last
// encoding that succeeded. Codes and BytesOf convert between raw bytes and character codes; Codes
// goes through unsigned char so that bytes from 128 up do not turn negative.
std::vector<int> Codes(const std::string& bytes) {
  std::vector<int> out;
  for (unsigned char c : bytes) out.push_back(c);
  return out;
}

// The bytes a reader gives back for character codes: kanji codes as their two Shift JIS bytes.
std::string BytesOf(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) {
    // A code above 0xFF gives its high byte first: 0x8ABF becomes 8A BF, while 0x41 stays one
    // byte.
    if (c > 0xFF) out += char(c >> 8);
    out += char(c & 0xFF);
  }
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// 漢字テスト in Shift JIS.
const std::vector<int> kKanji = {0x8ABF, 0x8E9A, 0x8365, 0x8358, 0x8367};

// The defaults let a row name only what differs. Designated initializers must follow the
// declaration order, so moving a member here breaks rows in QrCases.
struct TQrCase {
  const char* Name = "";
  std::string Text{};         // given as `code` (Latin-1) unless Binary is set
  std::vector<int> Binary{};  // character codes for setCodeBinary
  TQRCodeEncoding Encoding = qreAUTO;
  TQRCodeECLevel Level = qrecLEVEL_L;
  TQRCodeFNC1Mode Fnc1 = qrFNC1NO;
  bool Tilde = false;
  // With Auto set this is the smallest version tried; without it, the exact version to use.
  int Version = 1;
  bool Auto = true;
  // Left empty when the reader should return the input unchanged.
  std::string Expected{};  // bytes the reader returns
  // "]Q1" marks a plain QR Code symbol, "]Q3" one with FNC1 in first position.
  const char* SymbologyId = "]Q1";
  int ExpectedVersion = 0;  // 0: not checked
};

std::vector<TQrCase> QrCases() {
  std::string all256;
  for (int i = 0; i < 256; ++i) all256 += char(i);
  std::string long40;
  // 2953 bytes are the most a single byte segment can carry at 40-L: (2956 × 8 − 4 − 16) / 8,
  // rounded down.
  for (int i = 0; i < 2953; ++i) long40 += char('!' + i % 90);
  std::vector<int> mixedKanji = {'1', '2', '3', '4', '5', '6', '7', '8'};
  mixedKanji.insert(mixedKanji.end(), kKanji.begin(), kKanji.end());
  for (unsigned char c : std::string("abc#DEF")) mixedKanji.push_back(c);

  std::vector<TQrCase> c;
  c.push_back({.Name = "numeric", .Text = "01234567", .ExpectedVersion = 1});
  c.push_back({.Name = "numeric long", .Text = Repeat("0123456789", 30), .Level = qrecLEVEL_M});
  c.push_back({.Name = "alphanumeric", .Text = "HELLO WORLD", .Level = qrecLEVEL_Q});
  c.push_back({.Name = "alphanumeric symbols", .Text = "AC-42 $%*+-./:", .Level = qrecLEVEL_H});
  c.push_back({.Name = "byte", .Text = "hello, world!"});
  c.push_back({.Name = "all 256 byte values", .Binary = Codes(all256), .Level = qrecLEVEL_M});
  c.push_back({.Name = "kanji", .Binary = kKanji});
  c.push_back({.Name = "kanji fixed", .Binary = kKanji, .Encoding = qreKANJI, .Level = qrecLEVEL_Q});
  c.push_back({.Name = "byte then digits", .Text = "AB12345678"});
  c.push_back({.Name = "mixed", .Text = "abc123456789012DEF GHI JKLMNOPQRSTU 0987654321098765x", .Level = qrecLEVEL_M});
  c.push_back({.Name = "mixed with kanji", .Binary = mixedKanji, .Level = qrecLEVEL_H});
  // The text goes in as Latin-1, so each UTF-8 byte is one character code. The literal is split
  // because the "e" would otherwise be taken as part of the hex escape.
  c.push_back({.Name = "utf-8 bytes",
               .Text = "Gr\xC3\xBC\xC3\x9F"
                       "e \xE2\x82\xAC 100",
               .Level = qrecLEVEL_M});
  c.push_back({.Name = "gs1",
               .Text = "01095011015300031725010110ABC",
               .Level = qrecLEVEL_M,
               .Fnc1 = qrFNC1FIRST,
               .SymbologyId = "]Q3"});
  // "~d029" stands for character 29, the GS separator (0x1D), which is what the reader must
  // return. The expected literal is split so that "21" does not extend the hex escape.
  c.push_back({.Name = "gs1 separator",
               .Text = "10ABC123~d02921XYZ",
               .Level = qrecLEVEL_Q,
               .Fnc1 = qrFNC1FIRST,
               .Tilde = true,
               .Expected = "10ABC123\x1D"
                           "21XYZ",
               .SymbologyId = "]Q3"});
  // In alphanumeric mode under FNC1 a single % means GS, so a % of the data must come back as %
  // and not as 0x1D.
  c.push_back({.Name = "gs1 percent in data",
               .Text = "10AB%CD~d02921XY",
               .Fnc1 = qrFNC1FIRST,
               .Tilde = true,
               .Expected = "10AB%CD\x1D"
                           "21XY",
               .SymbologyId = "]Q3"});
  c.push_back({.Name = "fixed numeric", .Text = "123456", .Encoding = qreNUMERIC});
  // A fixed mode that cannot hold a character is no refusal here: the whole text must still be
  // read back.
  c.push_back({.Name = "fixed numeric meets a letter", .Text = "12A34", .Encoding = qreNUMERIC});
  c.push_back({.Name = "fixed alphanumeric", .Text = "HELLO", .Encoding = qreALPHA});
  c.push_back({.Name = "fixed alphanumeric meets lower case", .Text = "abc", .Encoding = qreALPHA});
  c.push_back({.Name = "fixed kanji meets a digit", .Binary = {0x8ABF, '7'}, .Encoding = qreKANJI});
  c.push_back({.Name = "fixed byte", .Text = "HELLO 123", .Encoding = qreBYTE, .Level = qrecLEVEL_H});
  // "~d065" gives A, "~~" gives one tilde, x stays, and the lone tilde at the end leaves nothing.
  c.push_back({.Name = "tilde escapes", .Text = "~d065~~x~", .Tilde = true, .Expected = "A~x"});
  c.push_back({.Name = "level L", .Text = "Level test 12345", .Level = qrecLEVEL_L});
  c.push_back({.Name = "level M", .Text = "Level test 12345", .Level = qrecLEVEL_M});
  c.push_back({.Name = "level Q", .Text = "Level test 12345", .Level = qrecLEVEL_Q});
  c.push_back({.Name = "level H", .Text = "Level test 12345", .Level = qrecLEVEL_H});
  c.push_back({.Name = "fixed version 10",
               .Text = "V10",
               .Level = qrecLEVEL_M,
               .Version = 10,
               .Auto = false,
               .ExpectedVersion = 10});
  // The width of the count field changes at versions 10 and 27, so the fixed versions 10, 27 and
  // 40 cover the two wider groups.
  c.push_back({.Name = "fixed version 27",
               .Text = "V27 data",
               .Level = qrecLEVEL_Q,
               .Version = 27,
               .Auto = false,
               .ExpectedVersion = 27});
  c.push_back({.Name = "fixed version 40",
               .Text = "V40",
               .Level = qrecLEVEL_H,
               .Version = 40,
               .Auto = false,
               .ExpectedVersion = 40});
  c.push_back({.Name = "smallest version tried", .Text = "x", .Version = 5, .ExpectedVersion = 5});
  c.push_back({.Name = "full version 40", .Text = long40, .ExpectedVersion = 40});
  c.push_back({.Name = "long numeric at H", .Text = Repeat("0123456789", 200), .Level = qrecLEVEL_H});
  return c;
}

class QrDecodes : public ::testing::TestWithParam<TQrCase> {};

TEST_P(QrDecodes, ReaderGetsTheData) {
  const TQrCase& t = GetParam();
  TQRCode qr;
  if (t.Binary.empty())
    qr.code = QString::fromLatin1(t.Text.data(), int(t.Text.size()));
  else
    qr.setCodeBinary(t.Binary);
  qr.encoding = t.Encoding;
  qr.correctionLevel = t.Level;
  qr.fnc1Mode = t.Fnc1;
  qr.ProcessTilde = t.Tilde;
  qr.preferredVersion = t.Version;
  qr.autoConfigurate = t.Auto;
  const TBitMatrix m = qr.Encode();
  // The matrix has no quiet zone: its width is exactly the symbol side.
  ASSERT_EQ(m.Width(), QRTables::SymbolSide(qr.selectedVersion()));
  if (t.ExpectedVersion) {
    EXPECT_EQ(qr.selectedVersion(), t.ExpectedVersion);
  }

  TZxOptions o;
  o.Formats = ZXing::BarcodeFormat::QRCode;
  o.ModulePixels = 3;
  const auto r = ZxDecodeOne(m, o);
  ASSERT_TRUE(r.has_value()) << t.Name;
  // An explicit expectation wins; otherwise the input itself is expected, in whichever form the
  // case gave it.
  const std::string expected = !t.Expected.empty() ? t.Expected : t.Binary.empty() ? t.Text : BytesOf(t.Binary);
  EXPECT_EQ(r->Bytes, expected);
  EXPECT_EQ(r->SymbologyId, t.SymbologyId);
  // Indexing works only while the level enumerators run L, M, Q, H from 0.
  EXPECT_EQ(r->EcLevel, std::string(1, "LMQH"[t.Level]));
}

INSTANTIATE_TEST_SUITE_P(Table, QrDecodes, ::testing::ValuesIn(QrCases()), [](const auto& info) {
  std::string name = info.param.Name;
  // Test names may not hold spaces or punctuation, so "utf-8 bytes" becomes "utf_8_bytes". Case
  // names must stay distinct after this replacement.
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(QrCode, KanjiIsReadAsKanjiText) {
  TQRCode qr;
  qr.setCodeBinary(kKanji);
  const auto r = ZxDecodeOne(qr.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "漢字テスト");
  // Mode indicator, 8-bit count and 13 bits per character make 77 bits.
  EXPECT_EQ(qr.StreamBits(), 4 + 8 + 5 * 13);  // one kanji segment
}

TEST(QrCode, EciHeaderAndTildeEciSwitchTheCharacterSet) {
  TQRCode header;
  // The escapes are UTF-8 bytes: 195 188 is ü and 195 159 is ß. Both parts of this test compare
  // Text and not Bytes, because only the decoded text shows which character set applied.
  header.code = QStringLiteral("Gr~d195~d188~d195~d159e");
  header.ProcessTilde = true;
  header.eci = 26;  // UTF-8
  auto r = ZxDecodeOne(header.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "Grüße");

  // "~e" switches at its place and leaves no character of its own in the data.
  TQRCode inline_;
  inline_.code = QStringLiteral("AB~e000026~d195~d188");
  inline_.ProcessTilde = true;
  r = ZxDecodeOne(inline_.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "ABü");
}

// The structured append header stands in front of the data and must not leak into the text. The
// position and total that the reader reports are not compared.
TEST(QrCode, StructuredAppendIsReadAsPartOfASequence) {
  TQRCode qr;
  qr.code = QStringLiteral("part two");
  qr.structuredAppend = true;
  qr.structuredAppendIndex = 2;
  qr.structuredAppendCounter = 3;
  const auto r = ZxDecodeOne(qr.Encode());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "part two");
}

// ISO/IEC 18004 Annex I: "01234567" at 1-M.
TEST(QrCode, AnnexIExample) {
  TQRCode qr;
  qr.code = QStringLiteral("01234567");
  qr.correctionLevel = qrecLEVEL_M;
  const TBitMatrix m = qr.Encode();
  // Mode 4, count 10, then 10 + 10 + 7 bits for the digit groups 012, 345 and 67.
  EXPECT_EQ(qr.StreamBits(), 41);
  // The 41 bits, a 4-bit terminator and 3 zero bits fill six codewords; 236 and 17 then alternate
  // up to the 16 that 1-M holds.
  const std::vector<uint8_t> data = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
  const std::vector<uint8_t> ecc = {165, 36, 212, 193, 237, 54, 199, 135, 44, 85};
  std::vector<uint8_t> all = data;
  // Version 1-M has a single block, so the check codewords simply follow the data without
  // interleaving.
  all.insert(all.end(), ecc.begin(), ecc.end());
  EXPECT_EQ(qr.DataCodewords(), data);
  EXPECT_EQ(qr.FinalCodewords(), all);

  // The published symbol, one row per line. It uses mask 010; our penalty rules (runs from 6,
  // finder-like patterns between single light modules) rank mask 011 lower for these data.
  static const char* const kRows[21] = {"111111100101101111111", "100000100111101000001", "101110101000001011101",
                                        "101110101100001011101", "101110101011101011101", "100000101000101000001",
                                        "111111101010101111111", "000000001001100000000", "101111100100101111100",
                                        "000101011010100101100", "001000110101010011111", "000010000100000111100",
                                        "000111111001010010000", "000000001011111001100", "111111100110101100000",
                                        "100000101011111000101", "101110101000100101100", "101110101100100100000",
                                        "101110101011010010100", "100000100000000110110", "111111101111010010100"};
  TQRBitMap published(1);
  published.placeCodewords(qr.FinalCodewords());
  // The first argument is the level as coded in the format information, where M is 00 and L is 01.
  // It is not the enumerator, which numbers L as 0 and M as 1.
  published.applyMask(0, 2);  // level M
  const TBitMatrix expected = published.ToBitMatrix();
  for (int y = 0; y < 21; ++y) {
    std::string row;
    for (int x = 0; x < 21; ++x) row += expected.Get(x, y) ? '1' : '0';
    EXPECT_EQ(row, kRows[y]) << "row " << y;
  }

  EXPECT_EQ(qr.selectedMask(), 3);
  const auto r = ZxDecodeOne(m);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Text, "01234567");
  EXPECT_EQ(r->EcLevel, "M");
}

TEST(QrCode, SegmentsAndStreamLengths) {
  // These lengths pin the mode choice, which is not always the shortest one: "AB12345678" takes 28
  // + 41 = 69 bits, where one alphanumeric segment would take 4 + 9 + 55 = 68. The terminator and
  // padding are not counted, hence 0 for empty text.
  struct {
    const char* Text;
    int Bits;
  } cases[] = {
      {"01234567", 41},                     // one numeric segment
      {"AB12345678", 4 + 8 + 16 + 41},      // AB in bytes (letters followed by a digit), then numeric
      {"HELLO WORLD", 4 + 9 + 5 * 11 + 6},  // one alphanumeric segment
      {"", 0},
  };
  for (const auto& c : cases) {
    TQRCode qr;
    qr.code = QString::fromLatin1(c.Text);
    qr.Encode();
    EXPECT_EQ(qr.StreamBits(), c.Bits) << c.Text;
    EXPECT_EQ(qr.selectedVersion(), 1);
  }
}

TEST(QrCode, EmptyTextIsTerminatorAndPads) {
  TQRCode qr;
  qr.Encode();
  // The 4-bit terminator, filled up with zero bits, is the first of the 19 data codewords of 1-L;
  // the other 18 are pads, starting with 236.
  std::vector<uint8_t> expected = {0};
  for (int i = 0; i < 18; ++i) expected.push_back(i % 2 == 0 ? 236 : 17);
  EXPECT_EQ(qr.DataCodewords(), expected);
}

TEST(QrCode, DataBeyondVersion9IsRebuiltWithWiderCounts) {
  // 230 bytes fit version 9-L with an 8-bit count; 231 need version 10 and a 16-bit count.
  TQRCode qr;
  qr.code = QString(230, QLatin1Char('a'));
  qr.Encode();
  EXPECT_EQ(qr.selectedVersion(), 9);
  EXPECT_EQ(qr.StreamBits(), 4 + 8 + 230 * 8);
  // Version 9-L holds 232 × 8 = 1856 bits. 230 bytes need 1852, but 231 need 1860, and moving to
  // version 10 adds another 8 bits for the wider count.
  qr.code = QString(231, QLatin1Char('a'));
  qr.Encode();
  EXPECT_EQ(qr.selectedVersion(), 10);
  EXPECT_EQ(qr.StreamBits(), 4 + 16 + 231 * 8);
}

TEST(QrCode, RefusesWhatItCannotCarry) {
  // Every refusal gets a fresh encoder, and only Encode() may throw: an exception from the setup
  // itself would fail the test.
  auto throws = [](auto setup) {
    TQRCode qr;
    setup(qr);
    EXPECT_THROW(qr.Encode(), EMyException);
  };
  throws([](TQRCode& q) { q.code = QString(2954, QLatin1Char('a')); });  // beyond 40-L
  throws([](TQRCode& q) {
    // 30 bytes need 4 + 8 + 240 = 252 bits, while version 1-L holds 152.
    q.code = QString(30, QLatin1Char('a'));
    q.autoConfigurate = false;  // a fixed version 1 is too small
  });
  throws([](TQRCode& q) { q.preferredVersion = 41; });
  throws([](TQRCode& q) { q.code = QString::fromUtf8("zażółć"); });  // neither a byte nor a kanji code
  // The second byte of a Shift JIS pair is never below 0x40, so 0x8200 is no character.
  throws([](TQRCode& q) { q.setCodeBinary({0x8200}); });             // no kanji value
}

// The symbol of qr's last encoding built again module by module from its codewords and mask,
// at level L (format bits 01).
TBitMatrix QrRebuiltAtLevelL(const TQRCode& qr) {
  TQRBitMap map(qr.selectedVersion());
  map.placeCodewords(qr.FinalCodewords());
  map.applyMask(1, qr.selectedMask());
  return map.ToBitMatrix();
}

TEST(QrCode, FailedEncodingKeepsThePreviousSymbol) {
  TQRCode qr;
  qr.code = QStringLiteral("first");
  const TBitMatrix before = qr.Encode();
  // Shows first that the rebuilt symbol equals the encoder's own; without this the comparison
  // after the failure would prove nothing.
  EXPECT_EQ(QrRebuiltAtLevelL(qr), before);
  qr.code = QString(3000, QLatin1Char('x'));
  EXPECT_THROW(qr.Encode(), EMyException);
  // The version, codewords and mask must change only once an encoding has succeeded, since the
  // rebuild draws on all three.
  ASSERT_EQ(qr.selectedVersion(), 1);
  EXPECT_EQ(QrRebuiltAtLevelL(qr), before);
}

TEST(QrCode, EveryVersionAndLevelDecodes) {
  // Fills each version to its capacity in bytes, so every block structure is exercised.
  for (int level = qrecLEVEL_L; level <= qrecLEVEL_H; ++level)
    for (int v = 1; v <= 40; v += (v < 10 ? 1 : 3)) {
      const int countBits = v <= 9 ? 8 : 16;
      // What remains after the mode indicator and the count, in whole bytes; for 1-L that is (152
      // − 4 − 8) / 8 = 17.
      const int bytes = (QRTables::DataCodewords(v, TQRCodeECLevel(level)) * 8 - 4 - countBits) / 8;
      std::string data;
      // Only lower-case letters, which neither numeric nor alphanumeric mode can hold, so the data
      // stay in one byte segment and the capacity above is exact.
      for (int i = 0; i < bytes; ++i) data += char('a' + (i * 7 + v) % 26);
      TQRCode qr;
      qr.code = QString::fromLatin1(data.data(), int(data.size()));
      qr.correctionLevel = TQRCodeECLevel(level);
      qr.preferredVersion = v;
      // With the version fixed, a capacity that is one byte too high makes Encode() throw instead
      // of moving to a larger symbol.
      qr.autoConfigurate = false;
      TZxOptions o;
      o.Formats = ZXing::BarcodeFormat::QRCode;
      o.ModulePixels = 3;
      const auto r = ZxDecodeOne(qr.Encode(), o);
      ASSERT_TRUE(r.has_value()) << "version " << v << " level " << level;
      EXPECT_EQ(r->Bytes, data) << "version " << v << " level " << level;
    }
}

}  // namespace

namespace {

// Runs of digits, letters, bytes and kanji of many lengths, so that every transition of the
// automatic mode choice is taken at each version group.
TEST(QrCode, MixedDataRoundTrips) {
  // A fixed seed repeats the same data on each run, so the round number in a failure message is
  // enough to reproduce it.
  std::mt19937 rng(20240607);
  // The third pool shares no character with the alphanumeric set and so forces byte mode.
  const std::string pools[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:", "abcxyz!#&()=?@[]_"};
  for (int round = 0; round < 90; ++round) {
    std::vector<int> codes;
    const int runs = 1 + int(rng() % 10);
    for (int r = 0; r < runs; ++r) {
      // Kinds 0 to 2 index the pools, so the check for 3 (kanji) and 4 (bytes 128 to 255) must
      // keep those values away from the array. Runs reach 60 characters in the rounds that start
      // at version 27, and 20 in the others.
      const int kind = int(rng() % 5), len = 1 + int(rng() % (round % 3 == 2 ? 60 : 20));
      for (int k = 0; k < len; ++k) {
        if (kind == 3)
          codes.push_back(kKanji[rng() % kKanji.size()]);
        else if (kind == 4)
          codes.push_back(int(128 + rng() % 128));
        else
          codes.push_back(static_cast<unsigned char>(pools[kind][rng() % pools[kind].size()]));
      }
    }
    TQRCode qr;
    qr.setCodeBinary(codes);
    // Levels repeat every 4 rounds and starting versions every 3, so 12 rounds go through all
    // their combinations.
    qr.correctionLevel = TQRCodeECLevel(round % 4);
    qr.preferredVersion = round % 3 == 0 ? 1 : round % 3 == 1 ? 12 : 27;
    TZxOptions o;
    o.Formats = ZXing::BarcodeFormat::QRCode;
    o.ModulePixels = 3;
    const auto r = ZxDecodeOne(qr.Encode(), o);
    ASSERT_TRUE(r.has_value()) << "round " << round;
    // Compares bytes, not modes: a kanji character written as two plain bytes would pass here as
    // well.
    EXPECT_EQ(r->Bytes, BytesOf(codes)) << "round " << round;
  }
}

}  // namespace
