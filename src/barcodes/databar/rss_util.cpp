/*
 * Turns a GS1 element string into a padded bit stream and works out the symbol size that holds it.
 * pack first writes a header through doLinMethods or doMethods, which may compress leading fields
 * and sets where the rest starts and in which mode. It then runs one encoder per mode until mode
 * 5, and insertPad fills what is left. The steps share one TJ4LEncodeT, and putBits alone advances
 * its bit position. getUnusedBitCnt is asked again near the end because the last digit and the
 * padding depend on the room left. The input should have passed Check2DData, which pack does not
 * call itself.
 */
#include "barcodes/databar/rss_util.h"

#include <array>
#include <cstring>
#include <string_view>

#include "base/char_classes.h"

namespace {
enum : uint8_t { kNum = 1, kFnc1 = 2, kAlnum = 4, kIso = 8, kEnd = 128 };

// The classes of every byte, looked up: the compaction asks for them at every character.
constexpr std::array<uint8_t, 256> kCharClasses = [] {
  // Bytes that get no class below stay 0, which is how Check2DData recognises a character that
  // cannot be encoded.
  std::array<uint8_t, 256> classes{};
  auto in = [](std::string_view set, int c) { return set.find(char(c)) != std::string_view::npos; };
  for (int c = 1; c < 256; ++c) {
    if (c == '#')
      classes[size_t(c)] = kNum | kFnc1 | kAlnum | kIso;
    else if (c >= '0' && c <= '9')
      classes[size_t(c)] = kNum | kAlnum | kIso;
    else if ((c >= 'A' && c <= 'Z') || in("*,-./^", c))
      classes[size_t(c)] = kAlnum | kIso;
    else if ((c >= 'a' && c <= 'z') || in(" !\"%&'()+:;<=>?_", c))
      classes[size_t(c)] = kIso;
  }
  // The terminator has a class of its own, sharing no bit with the others, so the look-ahead loops
  // that test for kNum or kAlnum stop at the end of the data.
  classes[0] = kEnd;
  return classes;
}();

uint8_t CharClass(unsigned char c) { return kCharClasses[c]; }

// The run of digits from a position, at most `n` of them.
int Atoi(const QByteArray& s, int from, int n) {
  int v = 0;
  for (int i = from; i < from + n && i < s.size() && IsDigit(s[i]); ++i) v = v * 10 + (s[i] - '0');
  return v;
}

bool DigitsAt(const QByteArray& s, int from, int n) {
  for (int i = from; i < from + n; ++i)
    if (i >= s.size() || !IsDigit(s[i])) return false;
  return true;
}

// Packs YYMMDD into 16 bits as (year * 12 + month - 1) * 32 + day. For example 250131 gives (25 *
// 12 + 0) * 32 + 31 = 9631. The highest real date, 991231, gives 38399.
int PackedDate(const QByteArray& s, int at) {
  return (Atoi(s, at, 2) * 12 + Atoi(s, at + 2, 2) - 1) * 32 + Atoi(s, at + 4, 2);
}

constexpr char kAI90Letters[] = "BDHIJKLNPQRSTVWZ";
}  // namespace

int TJ4LRSSUtil::Check2DData(const QByteArray& data) {
  const char* bytes = data.constData();
  for (int i = 0; i < data.size(); ++i)
    if (CharClass(static_cast<unsigned char>(bytes[i])) == 0 || bytes[i] == 0) return i + 1;
  return 0;
}

void TJ4LRSSUtil::putBits(TJ4LEncodeT& e, int value, int length) {
  // These limits are the buffer sizes pack allocates, in bits: 1033 * 8 and 148 * 8. Change both
  // places together.
  const int limit = FLinFlag == -1 ? 8264 : 1184;
  if (e.iBit + length > limit) {
    e.iBit += length;  // still counted, so the size check refuses the data
    return;
  }
  if (length <= 0) return;
  // Up to 24 bits plus an offset of at most 7 fit the 32-bit word used below; longer fields could
  // make its shift negative, so they go bit by bit.
  if (length > 24) {
    for (int i = length - 1; i >= 0; --i, ++e.iBit)
      if (value & (1 << i)) e.bitField[size_t(e.iBit / 8)] |= uint8_t(0x80 >> (e.iBit % 8));
    return;
  }
  // The low `length` bits of value, most significant first, OR-ed into the bytes they fall in
  // at once rather than bit by bit (a field is at most 20 bits, so 32 bits hold it with its
  // offset in the first byte).
  const uint32_t bits = (uint32_t(value) & ((1u << length) - 1)) << (32 - length - e.iBit % 8);
  // With iBit 6 and the five bits 10110, byte 0 receives 10 in its lowest bits and byte 1 receives
  // 110 in its highest. The OR relies on the buffer starting out zeroed.
  const size_t first = size_t(e.iBit / 8), last = size_t((e.iBit + length - 1) / 8);
  for (size_t b = first; b <= last; ++b) e.bitField[b] |= uint8_t(bits >> (24 - 8 * (b - first)));
  e.iBit += length;
}

// Returns the spare bits in the smallest fitting size, or -1, and leaves the size itself in
// getUnusedBitCntResult. With linFlag -1 it also overwrites eccCnt, colCnt and rowCnt, so a later
// call starts from the column count this one chose.
int TJ4LRSSUtil::getUnusedBitCnt(int bits, int linFlag) {
  if (linFlag == 1) {
    if (bits > 252) return getUnusedBitCntResult = -1, -1;
    int chars = (bits + 11) / 12;
    if (chars < 3) chars = 3;
    // Adds a character when the data characters plus one more would leave a single character in
    // the last row. With rowWidth 4, 40 bits need 4 characters, (4 + 4 + 1) % 4 is 1, so 5 are
    // used and 20 bits are spare.
    if (rowWidth > 0 && (chars + rowWidth + 1) % rowWidth == 1) ++chars;
    getUnusedBitCntResult = chars;
    return chars * 12 - bits;
  }
  if (linFlag == 0) {
    // The first capacity that is large enough wins, so CCSizes has to be in ascending order; a
    // zero entry ends the list early.
    for (size_t i = 0; i < CCSizes.size() && CCSizes[i] != 0; ++i)
      if (CCSizes[i] >= bits) {
        getUnusedBitCntResult = int(i);
        return CCSizes[i] - bits;
      }
    getUnusedBitCntResult = -1;
    return -1;
  }
  const int bytes = (bits + 7) / 8;
  // Six bytes take five codewords and each leftover byte takes one: 155 bits are 20 bytes, hence 5
  // * 3 + 2 = 17 codewords.
  const int codewords = 5 * (bytes / 6) + bytes % 6;
  int ecc;
  if (codewords + 8 <= 48)
    ecc = 8;
  else if (codewords + 16 <= 176)
    ecc = 16;
  else if (codewords + 32 <= 352)
    ecc = 32;
  else if (codewords + 64 <= 927)
    ecc = 64;
  else
    return getUnusedBitCntResult = -1, -1;
  int columns = colCnt < 1 ? 1 : colCnt, rows = 0;
  for (;;) {
    // The 3 counts codewords needed besides data and error correction. Following the 17 codewords
    // with 8 for correction, 28 in 4 columns make 7 rows; the room is 17 codewords or 160 bits, so
    // 5 of the 155-bit example are spare.
    rows = (codewords + ecc + 3 + columns - 1) / columns;
    if (rows < 3) rows = 3;
    if (rows > 90) return getUnusedBitCntResult = -1, -1;
    // A symbol too wide for its height loses a column and the rows are worked out again, until the
    // proportion holds or one column is left.
    if (columns > 1 && columns + 4 > 4 * rows) {
      --columns;
      continue;
    }
    break;
  }
  if (rows == 3) columns = std::max(4, (codewords + ecc + 3 + 2) / 3);
  eccCnt = ecc;
  colCnt = columns;
  rowCnt = rows;
  const int room = columns * rows - ecc - 3;
  const int roomBits = room / 5 * 48 + room % 5 * 8;
  getUnusedBitCntResult = bytes;
  return roomBits - bits;
}

int TJ4LRSSUtil::pack(QByteArray data, std::vector<uint8_t>& bits, int linFlag) {
  FLinFlag = linFlag;
  TJ4LEncodeT e;
  e.str = std::move(data);
  // The terminator lets the encoders read one character ahead of any character that is not itself
  // the end.
  e.str.append('\0');
  e.bitField.assign(linFlag == -1 ? 1033 : 148, 0);
  e.iBit = linFlag == 1 ? 1 : 0;
  e.mode = 1;
  if (linFlag == 1)
    doLinMethods(e);
  else
    doMethods(e);
  // An encoder may switch mode without consuming a character, so the loop is bounded. Giving up
  // here leaves the caller's bits untouched, whereas a failure in insertPad still hands over the
  // stream.
  int guard = 0;
  while (e.mode != 5) {
    if (++guard > 100000) return -1;
    switch (e.mode) {
      case 1:
        encodeNumeric(e);
        break;
      case 2:
        encodeAlphanumeric(e);
        break;
      case 3:
        encodeISO(e);
        break;
      case 4:
        encodeAlpha(e);
        break;
      default:
        return -1;
    }
  }
  const int result = insertPad(e);
  bits = std::move(e.bitField);
  return result;
}

void TJ4LRSSUtil::doLinMethods(TJ4LEncodeT& e) {
  const QByteArray& s = e.str;
  const int len = int(s.size()) - 1;
  e.mode = 1;
  if (len <= 15 || !s.startsWith("01") || !DigitsAt(s, 2, 14)) {
    putBits(e, 0, 4);
    e.iStr = 0;
    return;
  }
  // Writes the twelve digits after the first GTIN digit as four groups of three, 10 bits each. The
  // check digit at s[15] is not written, and the first digit is implied to be 9 wherever this is
  // called.
  auto gtin12 = [&] {
    for (int i = 0; i < 4; ++i) putBits(e, Atoi(s, 3 + 3 * i, 3), 10);
  };
  const bool nine = s[2] == '9';
  const int w = Atoi(s, 20, 6);
  if (len == 26 && nine && DigitsAt(s, 20, 6)) {
    const QByteArray ai = s.mid(16, 4);
    if (ai == "3103" && w <= 32767) {
      putBits(e, 0b0100, 4);
      gtin12();
      putBits(e, w, 15);
      e.mode = 5;
      return;
    }
    if ((ai == "3202" && w <= 9999) || (ai == "3203" && w <= 22767)) {
      putBits(e, 0b0101, 4);
      gtin12();
      // The two AIs share one 15-bit field: 3202 uses 0 to 9999 and 3203 is shifted above it. A
      // 3203 weight of 001500 becomes 11500, and the limit 22767 becomes 32767, the largest 15-bit
      // value.
      putBits(e, ai == "3202" ? w : w + 10000, 15);
      e.mode = 5;
      return;
    }
  }
  if (nine && len > 20 && s.mid(16, 3) == "392" && s[19] >= '0' && s[19] <= '3') {
    putBits(e, 0b0110000, 7);
    gtin12();
    putBits(e, s[19] - '0', 2);
    e.iStr = 20;
    return;
  }
  if (nine && len > 23 && s.mid(16, 3) == "393" && s[19] >= '0' && s[19] <= '3' && DigitsAt(s, 20, 3)) {
    putBits(e, 0b0110100, 7);
    gtin12();
    putBits(e, s[19] - '0', 2);
    putBits(e, Atoi(s, 20, 3), 10);
    e.iStr = 23;
    return;
  }
  const bool weight = nine && s[16] == '3' && (s[17] == '1' || s[17] == '2') && s[18] == '0' && IsDigit(s[19]) &&
                      DigitsAt(s, 20, 6) && w <= 99999;
  if (weight && len == 26) {
    putBits(e, s[17] == '1' ? 0b0111000 : 0b0111001, 7);
    gtin12();
    // The last AI digit goes in front of the weight: 3102 with 001750 gives 201750. The w <= 99999
    // test keeps the two from overlapping, and 999999 still fits 20 bits.
    putBits(e, (s[19] - '0') * 100000 + w, 20);
    // One above the highest packed date, 38399, so it stands for no date.
    putBits(e, 38400, 16);
    e.mode = 5;
    return;
  }
  if (weight && len == 34 && s[26] == '1' && (s[27] == '1' || s[27] == '3' || s[27] == '5' || s[27] == '7') &&
      DigitsAt(s, 28, 6)) {
    // The date AIs 11, 13, 15 and 17 add 0, 2, 4 or 6, and a 32xx weight adds 1. A 320x weight
    // with AI 17 therefore gives 0111111.
    putBits(e, 0b0111000 + (s[27] - '1') + (s[17] == '2' ? 1 : 0), 7);
    gtin12();
    putBits(e, (s[19] - '0') * 100000 + w, 20);
    putBits(e, PackedDate(s, 28), 16);
    e.mode = 5;
    return;
  }
  putBits(e, 0b100, 3);
  putBits(e, s[2] - '0', 4);
  for (int i = 0; i < 4; ++i) putBits(e, Atoi(s, 3 + 3 * i, 3), 10);
  e.iStr = 16;
}

void TJ4LRSSUtil::doMethods(TJ4LEncodeT& e) {
  QByteArray& s = e.str;
  const int len = int(s.size()) - 1;
  e.mode = 1;
  if (len > 7 && (s.startsWith("11") || s.startsWith("17")) && DigitsAt(s, 2, 6)) {
    putBits(e, 0b10, 2);
    putBits(e, PackedDate(s, 2), 16);
    putBits(e, s[1] == '7' ? 1 : 0, 1);
    if (len >= 10 && s[8] == '1' && s[9] == '0' && (len == 10 || s[10] != '#')) {
      e.iStr = 10;
    } else {
      // The last date digit is already packed, so its place is reused for an FNC1 that starts the
      // remaining data. When AI 10 follows instead, the branch above skips its two digits, as the
      // header implies them.
      s[7] = '#';
      e.iStr = 7;
    }
    return;
  }
  if (len > 2 && s.startsWith("90")) {
    int p = 2, num = 0, digits = 0;
    while (digits < 3 && IsDigit(s[p])) {
      num = num * 10 + (s[p] - '0');
      ++p;
      ++digits;
    }
    if (s[p] >= 'A' && s[p] <= 'Z') {
      const char letter = s[p++];
      int end = p;
      while (s[end] != 0 && s[end] != '#' && s[end] != '^') ++end;
      int letters = 0, nums = 0;
      bool onlyAlnum = true, earlyNonDigit = false;
      for (int i = p; i < end; ++i) {
        if (s[i] >= 'A' && s[i] <= 'Z')
          ++letters;
        else if (IsDigit(s[i]))
          ++nums;
        else
          onlyAlnum = false;
        if (i - p < 4 && !IsDigit(s[i])) earlyNonDigit = true;
      }
      putBits(e, 0b11, 2);
      int mode;
      // Letters must outnumber digits for the letter mode. Otherwise a non-digit among the first
      // four characters selects alphanumeric, and anything else numeric.
      if (onlyAlnum && letters > nums) {
        putBits(e, 0b11, 2);
        mode = 4;
      } else if (earlyNonDigit) {
        putBits(e, 0, 1);
        mode = 2;
      } else {
        putBits(e, 0b10, 2);
        mode = 1;
      }
      // AI 21 or 8004 after the value is implied by two flag bits; its digits are not encoded.
      if (s[end] == '#' && s.mid(end + 1, 2) == "21") {
        putBits(e, 0b10, 2);
        s.remove(end + 1, 2);
      } else if (s[end] == '#' && s.mid(end + 1, 4) == "8004") {
        putBits(e, 0b11, 2);
        s.remove(end + 1, 4);
      } else {
        putBits(e, 0, 1);
      }
      const char* at = std::strchr(kAI90Letters, letter);
      // The short form takes 9 bits: 12 followed by D is 12 in five bits and index 1 in four. The
      // value 31 is reserved to announce the long form, hence the limit of 30.
      if (num <= 30 && at) {
        putBits(e, num, 5);
        putBits(e, int(at - kAI90Letters), 4);
      } else {
        putBits(e, 0b11111, 5);
        putBits(e, num, 10);
        putBits(e, letter - 'A', 5);
      }
      e.iStr = p;
      e.mode = mode;
      return;
    }
  }
  putBits(e, 0, 1);
  e.iStr = 0;
}

void TJ4LRSSUtil::encodeNumeric(TJ4LEncodeT& e) {
  const QByteArray& s = e.str;
  const char c = s[e.iStr];
  if (c == 0) {
    int room = getUnusedBitCnt(e.iBit, FLinFlag);
    if (room > 4) room = 4;
    if (room > 0) putBits(e, 0, room);
    e.mode = 5;
    return;
  }
  const char next = s[e.iStr + 1];
  if (IsDigit(c) && next == 0) {
    const int room = getUnusedBitCnt(e.iBit, FLinFlag);
    // With 4 to 6 bits left the last digit is written as digit + 1 in four bits, 7 as 1000.
    // Otherwise it is paired with an FNC1 in seven bits, 7 as 11 * 7 + 10 + 8 = 95.
    if (room >= 4 && room <= 6) {
      putBits(e, c - '0' + 1, 4);
      if (room > 4) putBits(e, 0, room - 4);
    } else {
      putBits(e, 11 * (c - '0') + 10 + 8, 7);
      if (room >= 8 && room <= 11)
        putBits(e, 0, room - 7);
      else if (room != 7)
        putBits(e, 0, 4);
    }
    ++e.iStr;
    e.mode = 5;
    return;
  }
  // Two FNC1 are excluded because they would give 128, which does not fit seven bits. Other pairs
  // lie between 8 and 127, so none begins with the four zeros that switch to alphanumeric below.
  if ((CharClass(uchar(c)) & kNum) && (CharClass(uchar(next)) & kNum) && !(c == '#' && next == '#')) {
    const int a = c == '#' ? 10 : c - '0', b = next == '#' ? 10 : next - '0';
    putBits(e, 11 * a + b + 8, 7);
    e.iStr += 2;
    return;
  }
  putBits(e, 0, 4);
  e.mode = 2;
}

void TJ4LRSSUtil::encodeAlphanumeric(TJ4LEncodeT& e) {
  const QByteArray& s = e.str;
  const unsigned char c = uchar(s[e.iStr]);
  if (c == 0) {
    e.mode = 5;
    return;
  }
  if (!(CharClass(c) & kAlnum)) {
    putBits(e, 0b00100, 5);
    e.mode = 3;
    return;
  }
  if ((CharClass(c) & kNum) && c != '#' && s[e.iStr + 1] != '#') {
    int run = 0;
    while (run < 6 && (CharClass(uchar(s[e.iStr + run])) & kNum)) ++run;
    const bool toEnd = s[e.iStr + run] == 0 && run >= 4;
    // Going back to numeric takes six numeric characters in a row, or at least four that run to
    // the end of the data.
    if (run >= 6 || toEnd) {
      putBits(e, 0b000, 3);
      e.mode = 1;
      return;
    }
  }
  ++e.iStr;
  // FNC1 puts the reader back in numeric mode, so the encoder must follow without writing a
  // switch.
  if (c == '#') {
    putBits(e, 0b01111, 5);
    e.mode = 1;
  } else if (IsDigit(char(c))) {
    putBits(e, c - '0' + 5, 5);
  } else if (c >= 'A' && c <= 'Z') {
    putBits(e, c - 'A' + 32, 6);
  } else if (c == '^') {
    putBits(e, 63, 6);
    e.mode = 1;
  } else {
    putBits(e, 58 + int(std::strchr("*,-./", c) - "*,-./"), 6);
  }
}

void TJ4LRSSUtil::encodeISO(TJ4LEncodeT& e) {
  const QByteArray& s = e.str;
  const unsigned char c = uchar(s[e.iStr]);
  if (c == 0) {
    e.mode = 5;
    return;
  }
  if ((CharClass(c) & kAlnum) && c != '#') {
    int looked = 0, numeric = 0;
    bool leading = true, outside = false;
    for (; looked < 10; ++looked) {
      const unsigned char d = uchar(s[e.iStr + looked]);
      if (d == 0) break;
      if (!(CharClass(d) & kAlnum)) {
        outside = true;
        break;
      }
      if (leading && (CharClass(d) & kNum))
        ++numeric;
      else
        leading = false;
    }
    // ISO mode is left only if the next ten characters, or those up to the end, all fit
    // alphanumeric. More than three leading numeric ones select numeric; near the end,
    // alphanumeric needs at least five characters remaining.
    if (!outside) {
      if (looked < 10) {  // the end of the data came first
        if (numeric > 3) {
          putBits(e, 0b000, 3);
          e.mode = 1;
          return;
        }
        if (looked >= 5) {
          putBits(e, 0b00100, 5);
          e.mode = 2;
          return;
        }
      } else {
        putBits(e, numeric > 3 ? 0b000 : 0b00100, numeric > 3 ? 3 : 5);
        e.mode = numeric > 3 ? 1 : 2;
        return;
      }
    }
  }
  ++e.iStr;
  static const char punct[] = "!\"%&'()*+,-./:;<=>?_ ";
  if (c == '#') {
    putBits(e, 0b01111, 5);
    e.mode = 1;
  } else if (IsDigit(char(c))) {
    putBits(e, c - '0' + 5, 5);
  } else if (c >= 'A' && c <= 'Z') {
    putBits(e, c - 'A' + 64, 7);
  } else if (c >= 'a' && c <= 'z') {
    putBits(e, c - 'a' + 90, 7);
  } else if (c == '^') {
    putBits(e, 253, 8);
    e.mode = 1;
  } else {
    // Punctuation takes 232 to 252, the space being last, so the order of punct is part of the
    // encoding.
    putBits(e, 232 + int(std::strchr(punct, c) - punct), 8);
  }
}

void TJ4LRSSUtil::encodeAlpha(TJ4LEncodeT& e) {
  const unsigned char c = uchar(e.str[e.iStr]);
  if (c == 0) {
    const int room = getUnusedBitCnt(e.iBit, FLinFlag);
    // The switch back to numeric is cut to the room left: 3 spare bits receive 111. encodeNumeric
    // then sees the terminator and finishes.
    if (room > 0) putBits(e, 0b11111 >> std::max(0, 5 - room), std::min(5, room));
    e.mode = 1;
    return;
  }
  ++e.iStr;
  if (c >= 'A' && c <= 'Z') {
    putBits(e, c - 'A', 5);
  } else if (IsDigit(char(c))) {
    putBits(e, c - '0' + 4, 6);
  } else {  // "#": back to numeric
    putBits(e, 0b11111, 5);
    e.mode = 1;
  }
}

int TJ4LRSSUtil::insertPad(TJ4LEncodeT& e) {
  int room = getUnusedBitCnt(e.iBit, FLinFlag);
  if (room < 0) return -1;
  const int result = getUnusedBitCntResult;
  while (room > 4) {
    putBits(e, 0b00100, 5);
    room -= 5;
  }
  // The last pad keeps only its leading bits: with 7 bits to fill, a whole 00100 is followed by
  // 00.
  if (room > 0) putBits(e, 0b00100 >> (5 - room), room);
  return FLinFlag == -1 ? (e.iBit + 7) / 8 : result;
}
