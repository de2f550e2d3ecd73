/*
 * Splits a text into QR Code modes and writes the resulting segments as bits. AssignModes walks
 * the characters with a small state machine that looks ahead a number of characters set by the
 * version. WriteAuto joins neighbours of equal mode and hands each run to WriteSegment, which
 * writes mode indicator, count and packed data. The version sets both the thresholds and the count
 * width, so a stream built for one version may not suit another.
 */
#include "barcodes/qr/qr_segments.h"

#include <cstddef>

#include <algorithm>

namespace QRSegments {

using QRTables::TQRMode;

bool TQRCharClasses::Fits(TQRMode mode, int c) const {
  switch (mode) {
    case QRTables::qmNumeric:
      return IsDigit(c);
    case QRTables::qmAlpha:
      return IsAlnum(c);
    case QRTables::qmByte:
      return IsByte(c);
    case QRTables::qmKanji:
      return IsKanji(c);
  }
  return false;
}

namespace {

// Thresholds by version group: see the rules in AssignModes.
struct TThresholds {
  int DigitsBeforeByte, DigitsBeforeLetter, LettersBeforeByte, ByteToNumeric, ByteToAlpha, AlphaToNumeric;
};
// Rows are for versions 1-8, 9-26 and 27-40, values in the order of the fields above.
constexpr TThresholds kGroups[3] = {{4, 6, 6, 6, 11, 13}, {4, 7, 7, 8, 15, 15}, {5, 8, 8, 9, 16, 17}};

enum TState { stUndecided, stNumeric, stAlpha, stByte, stKanji };

class TRunTest {
 public:
  TRunTest(const int* chars, int count) : FChars(chars), FCount(count) {}
  // True when all t characters from pos satisfy pred. Otherwise named is the index of the
  // first that does not, or -1 when the text ends first.
  template <typename Pred>
  bool Run(int pos, int t, Pred pred, int& named) const {
    named = -1;
    for (int k = 0; k < t; ++k) {
      // Running out of text fails the test but leaves named at -1, so callers can tell it from a
      // character that broke the run.
      if (pos + k >= FCount) return false;
      if (!pred(FChars[pos + k])) {
        named = pos + k;
        return false;
      }
    }
    return true;
  }

 private:
  const int* FChars;
  int FCount;
};

}  // namespace

std::vector<TQRMode> AssignModes(const int* chars, int count, int version, const TQRCharClasses& cls) {
  const TThresholds& th = kGroups[version <= 8 ? 0 : version <= 26 ? 1 : 2];
  const TRunTest test(chars, count);
  auto digit = [](int c) { return IsDigit(c); };
  auto letter = [&cls](int c) { return cls.IsLetter(c); };
  std::vector<TQRMode> modes(size_t(count), QRTables::qmByte);
  TState state = stUndecided;
  int named = -1;
  for (int p = 0; p < count; ++p) {
    const int c = chars[p];
    if (state == stUndecided) {
      if (cls.IsKanji(c)) {
        state = stKanji;
      } else if (cls.IsByteOnly(c)) {
        state = stByte;
      } else if (cls.IsLetter(c)) {
        test.Run(p, th.LettersBeforeByte, letter, named);
        state = named >= 0 && cls.IsByte(chars[named]) ? stByte : stAlpha;
      } else {  // a digit
        // In version 1, "12a" starts in byte mode, as fewer than 4 digits precede the "a".
        // "12345A" passes that test but has fewer than 6 digits before a letter, so it starts
        // alphanumeric; "12" alone stays numeric.
        test.Run(p, th.DigitsBeforeByte, digit, named);
        if (named >= 0 && cls.IsByteOnly(chars[named])) {
          state = stByte;
        } else {
          test.Run(p, th.DigitsBeforeLetter, digit, named);
          state = named >= 0 && cls.IsLetter(chars[named]) ? stAlpha : stNumeric;
        }
      }
    }
    // Indexed by TState, so the order must follow that enum; the state is decided by now, which
    // leaves the first entry unread.
    static constexpr TQRMode kModeOf[] = {QRTables::qmByte, QRTables::qmNumeric, QRTables::qmAlpha, QRTables::qmByte,
                                          QRTables::qmKanji};
    modes[size_t(p)] = kModeOf[state];
    if (p + 1 >= count) break;

    const int next = chars[p + 1];
    switch (state) {
      case stKanji:
        // The next character is judged as at the start of a text; another kanji simply returns to
        // this state.
        state = stUndecided;
        break;
      // Byte mode can carry digits and letters too, so it is left for them only when the run ahead
      // is long enough to repay a new segment header. In version 1, "a" followed by 5 digits stays
      // in byte mode, by 6 turns numeric.
      case stByte:
        if (cls.IsKanji(next))
          state = stKanji;
        else if (test.Run(p + 1, th.ByteToNumeric, digit, named))
          state = stNumeric;
        else if (test.Run(p + 1, th.ByteToAlpha, letter, named))
          state = stAlpha;
        break;
      case stAlpha:
        if (cls.IsKanji(next))
          state = stKanji;
        else if (cls.IsByteOnly(next))
          state = stByte;
        else if (test.Run(p + 1, th.AlphaToNumeric, digit, named))
          state = stNumeric;
        break;
      // Numeric mode holds nothing but digits, so any other character forces a change without
      // look-ahead.
      case stNumeric:
        if (cls.IsKanji(next))
          state = stKanji;
        else if (cls.IsByteOnly(next))
          state = stByte;
        else if (cls.IsLetter(next))
          state = stAlpha;
        break;
      case stUndecided:
        break;
    }
  }
  return modes;
}

void WriteSegment(TBitString& bits, TQRMode mode, const int* chars, int count, int version) {
  const int countBits = QRTables::CharCountBits(mode, version);
  const int maxCount = (1 << countBits) - 1;
  // Runs at least once, so a count of 0 still writes a header with an empty segment. With an 8-bit
  // count, 300 bytes become segments of 255 and 45.
  do {
    const int n = std::min(count, maxCount);
    bits.addBits(uint32_t(QRTables::ModeIndicator(mode)), 4);
    bits.addBits(uint32_t(n), countBits);
    switch (mode) {
      case QRTables::qmNumeric:
        for (int i = 0; i < n; i += 3) {
          const int len = std::min(3, n - i);
          int value = 0;
          for (int k = 0; k < len; ++k) value = value * 10 + (chars[i + k] - '0');
          // Three digits take 10 bits, two take 7, one takes 4: "12345" is 123 in 10 bits, then 45
          // in 7.
          bits.addBits(uint32_t(value), len * 3 + 1);
        }
        break;
      case QRTables::qmAlpha:
        for (int i = 0; i < n; i += 2) {
          if (i + 1 < n)
            bits.addBits(uint32_t(QRTables::AlphaValue(chars[i]) * 45 + QRTables::AlphaValue(chars[i + 1])), 11);
          else
            bits.addBits(uint32_t(QRTables::AlphaValue(chars[i])), 6);
        }
        break;
      case QRTables::qmByte:
        for (int i = 0; i < n; ++i) bits.addBits(uint32_t(chars[i]) & 0xFFu, 8);
        break;
      case QRTables::qmKanji:
        for (int i = 0; i < n; ++i) {
          // Removing the offset joins the two kanji ranges into one. A trail byte of 0x40 or more
          // keeps the subtraction from borrowing and leaves a low byte below 0xC0, so codes stay
          // distinct: 0x8260 gives 0x0120, then 1 × 192 + 32 = 224. The highest code, 0xEBBF,
          // gives 8191, which just fills 13 bits.
          const int v = chars[i] - (chars[i] <= 0x9FFC ? 0x8140 : 0xC140);
          bits.addBits(uint32_t((v >> 8) * 0xC0 + (v & 0xFF)), 13);
        }
        break;
    }
    chars += n;
    count -= n;
  } while (count > 0);
}

void WriteAuto(TBitString& bits, const int* chars, int count, int version, const TQRCharClasses& classes) {
  const std::vector<TQRMode> modes = AssignModes(chars, count, version, classes);
  // An empty text writes nothing here, unlike a direct call of WriteSegment.
  for (int start = 0; start < count;) {
    int end = start + 1;
    while (end < count && modes[size_t(end)] == modes[size_t(start)]) ++end;
    WriteSegment(bits, modes[size_t(start)], chars + start, end - start, version);
    start = end;
  }
}

}  // namespace QRSegments
