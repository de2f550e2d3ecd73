/*
 * Turns processed text into Data Matrix codewords by moving one read position through the text and
 * appending to one output list. DmEncode builds a TEncoder for a single run, and the requested
 * encodation selects plain ASCII steps, one fixed encodation with function characters in ASCII
 * between its segments, or the automatic mode. The automatic mode asks DmLookAhead for the
 * cheapest encodation at the current position and writes latches and unlatches only when the
 * choice takes effect. Codewords must be appended strictly in order, because Base256 codewords are
 * randomised by their position in the output.
 */
#include "barcodes/datamatrix/dm_encodation.h"

#include <cstddef>

#include <string>

#include "base/char_classes.h"

namespace {

constexpr uint8_t kLatchC40 = 230, kLatchBase256 = 231, kUpperShift = 235, kLatchText = 239, kUnlatch = 254;

// C40 (or Text, whose letters swap case) values of one character: 1 to 4.
int C40Values(int c, bool text, int* out) {
  // A character above 127 begins with two upper shift values and is then coded as its lower half:
  // 233 in C40 becomes 105 and gives 1, 30, 2, 9, which fills the four places of C40Run's buffer.
  int n = 0;
  if (c >= 128) {
    out[n++] = 1;   // shift 2
    out[n++] = 30;  // upper shift
    c -= 128;
  }
  // The case swap follows the upper shift, so it covers the upper half too: 233 in Text gives 1,
  // 30, 22.
  if (text && c >= 'A' && c <= 'Z')
    c += 32;
  else if (text && c >= 'a' && c <= 'z')
    c -= 32;
  if (c == ' ') {
    out[n++] = 3;
  } else if (IsDigit(c)) {
    out[n++] = c - '0' + 4;
  } else if (c >= 'A' && c <= 'Z') {
    out[n++] = c - 'A' + 14;
  } else if (c < 32) {
    out[n++] = 0;
    out[n++] = c;
  } else if (c <= 47) {
    out[n++] = 1;
    out[n++] = c - 33;
  } else if (c <= 64) {
    out[n++] = 1;
    out[n++] = c - 58 + 15;
  } else if (c <= 95) {
    out[n++] = 1;
    out[n++] = c - 91 + 22;
  } else {
    out[n++] = 2;
    out[n++] = c - 96;
  }
  return n;
}

bool C40Single(int c, bool text) {
  if (c == ' ' || IsDigit(c)) return true;
  return text ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z');
}

class TEncoder {
 public:
  explicit TEncoder(const TDmText& text) : T(text) { Out.Codewords.reserve(size_t(text.Size()) + 8); }

  // Moves the result out at the end, so one encoder serves one run.
  TDmCodewords Run(TEncoding encoding) {
    switch (encoding) {
      case TEncoding::E_ASCII:
        while (Pos < T.Size()) AsciiStep();
        break;
      case TEncoding::E_C40:
      case TEncoding::E_TEXT:
      case TEncoding::E_BASE256:
        FixedRun(encoding);
        break;
      case TEncoding::E_NONE:
        for (int c : T.Chars) Out.Codewords.push_back(uint8_t(c));
        break;
      case TEncoding::E_AUTO:
        Auto();
        break;
    }
    return std::move(Out);
  }

 private:
  void Put(int cw) { Out.Codewords.push_back(uint8_t(cw)); }

  // One character in ASCII, or two digits in one codeword.
  void AsciiStep() {
    const int c = T.Chars[size_t(Pos)];
    if (T.Marked[size_t(Pos)]) {
      // The stored number is already a codeword, so it goes out without the + 1 that data
      // characters get.
      Put(c);
      for (char p : T.Params[size_t(Pos)]) Put(static_cast<unsigned char>(p));
      ++Pos;
      return;
    }
    // The digits 4 and 2 become the single codeword 172. A marked character is never drawn into a
    // pair, since it has to be written with its parameters.
    if (IsDigit(c) && Pos + 1 < T.Size() && IsDigit(T.Chars[size_t(Pos) + 1]) && !T.Marked[size_t(Pos) + 1]) {
      Put(130 + (c - '0') * 10 + (T.Chars[size_t(Pos) + 1] - '0'));
      Pos += 2;
      return;
    }
    if (c >= 128) {
      Put(kUpperShift);
      Put(c - 127);
    } else {
      Put(c + 1);
    }
    ++Pos;
  }

  // Characters from Pos in C40 or Text: until their values fill whole triples (step), or all
  // up to `end`. A function character ends the run. Returns false when the run ended the
  // segment (data end or function character) and the unlatch was written.
  bool C40Run(bool text, int end, bool step) {
    std::vector<int>& values = FValues;
    std::vector<int>& counts = FCounts;  // values per character taken
    values.clear();
    counts.clear();
    int v[4];
    while (Pos < end && !T.Marked[size_t(Pos)]) {
      const int n = C40Values(T.Chars[size_t(Pos)], text, v);
      values.insert(values.end(), v, v + n);
      counts.push_back(n);
      ++Pos;
      if (step && values.size() % 3 == 0) break;
    }
    // In a step, stopping on a whole triple with unmarked data still ahead keeps the segment open.
    // The test for the end comes first, so that Marked is not read past the data.
    const bool segmentEnds = !step || Pos >= end || T.Marked[size_t(Pos)];
    if (!segmentEnds) {
      PutTriples(values);
      return true;
    }
    // End of the segment: whole triples only. One value left over goes back with the
    // characters it belongs to, which are written in ASCII after the unlatch.
    int giveBack = 0;
    // For ABCD there are four values: D goes back and 14, 15, 16 stay. Taking away a character of
    // three values leaves the remainder at 1, so the loop goes on, at the latest until the list is
    // empty.
    while (values.size() % 3 == 1) {
      values.resize(values.size() - size_t(counts.back()));
      counts.pop_back();
      ++giveBack;
    }
    Out.C49rest = giveBack > 0 ? 1 : int(values.size() % 3);
    if (values.size() % 3 == 2) values.push_back(0);
    PutTriples(values);
    // The index is taken before the unlatch is appended, so it points at the unlatch itself.
    Out.FinalUnlatch = int(Out.Codewords.size());
    Put(kUnlatch);
    Pos -= giveBack;
    const size_t before = Out.Codewords.size();
    // Each step here consumes exactly one character. More than one goes back only when the later
    // ones have three values, which means they are above 127, so no digit pair can form among
    // them.
    for (int k = 0; k < giveBack; ++k) AsciiStep();
    Out.TrailingAscii = int(Out.Codewords.size() - before);
    Out.EndsInC40Text = Pos >= T.Size();
    return false;
  }

  void PutTriples(const std::vector<int>& values) {
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
      // ABC has the values 14, 15, 16, packed as 23017 and written as 89, 233. Values reach 39 at
      // most, so the packed number is at most 64000 and the first codeword at most 250, which
      // keeps it distinct from the unlatch 254.
      const int packed = 1600 * values[i] + 40 * values[i + 1] + values[i + 2] + 1;
      Put(packed / 256);
      Put(packed % 256);
    }
  }

  // A Base256 field from Pos; in a step it ends where the look-ahead leaves Base256.
  void Base256Field(int end, bool step) {
    const int start = Pos;
    while (Pos < end && !T.Marked[size_t(Pos)]) {
      ++Pos;
      if (step && DmLookAhead(T, Pos, TEncoding::E_BASE256) != TEncoding::E_BASE256) break;
    }
    const int length = Pos - start;
    Put(kLatchBase256);  // the latch itself is not randomised
    if (length < 250) {
      // The size plus one is the position, counted from 1, of the codeword about to be written.
      Put(DmRandomize255(length, int(Out.Codewords.size()) + 1));
    } else {
      // Longer fields carry their length in two codewords: 600 gives 251 and 100 before
      // randomising.
      Put(DmRandomize255(length / 250 + 249, int(Out.Codewords.size()) + 1));
      Put(DmRandomize255(length % 250, int(Out.Codewords.size()) + 1));
    }
    for (int i = start; i < Pos; ++i) Put(DmRandomize255(T.Chars[size_t(i)], int(Out.Codewords.size()) + 1));
  }

  // A fixed encodation; function characters go in ASCII between its segments.
  void FixedRun(TEncoding encoding) {
    while (Pos < T.Size()) {
      if (T.Marked[size_t(Pos)]) {
        AsciiStep();
        continue;
      }
      Out.EndsInC40Text = false;
      if (encoding == TEncoding::E_BASE256) {
        Base256Field(T.Size(), false);
      } else {
        Put(encoding == TEncoding::E_C40 ? kLatchC40 : kLatchText);
        C40Run(encoding == TEncoding::E_TEXT, T.Size(), false);
      }
    }
  }

  void Auto() {
    // inForce is the encodation chosen for the next characters, previous the one the written
    // codewords are still in. Keeping them apart delays the unlatch: if C40 is left for ASCII and
    // the look-ahead at once picks C40 again, neither an unlatch nor a latch is written.
    TEncoding inForce = TEncoding::E_ASCII, previous = TEncoding::E_ASCII;
    auto unlatchFromC40Text = [&] {
      if (previous == TEncoding::E_C40 || previous == TEncoding::E_TEXT) Put(kUnlatch);
    };
    while (Pos < T.Size()) {
      switch (inForce) {
        case TEncoding::E_ASCII: {
          const bool twoLeft = Pos + 1 < T.Size();
          const bool digitAhead = twoLeft && (IsDigit(T.Chars[size_t(Pos)]) || IsDigit(T.Chars[size_t(Pos) + 1]));
          if (digitAhead) {
            unlatchFromC40Text();
            previous = TEncoding::E_ASCII;
            const int start = Pos;
            AsciiStep();
            // Both characters of the examined pair go out in ASCII. When the first step took just
            // one, as in A1, the second takes the digit, along with a further digit if one
            // follows.
            if (Pos == start + 1) AsciiStep();
            break;
          }
          const TEncoding next = DmLookAhead(T, Pos, TEncoding::E_ASCII);
          if (next != TEncoding::E_ASCII) {
            inForce = next;
            break;
          }
          unlatchFromC40Text();
          previous = TEncoding::E_ASCII;
          AsciiStep();
          break;
        }
        case TEncoding::E_C40:
        case TEncoding::E_TEXT: {
          const bool text = inForce == TEncoding::E_TEXT;
          const TEncoding other = text ? TEncoding::E_C40 : TEncoding::E_TEXT;
          if (previous == other) Put(kUnlatch);
          if (previous != inForce) Put(text ? kLatchText : kLatchC40);
          previous = inForce;
          if (!C40Run(text, T.Size(), true)) {
            previous = TEncoding::E_ASCII;  // the run ended with an unlatch
            inForce = TEncoding::E_ASCII;
            break;
          }
          inForce = DmLookAhead(T, Pos, inForce);
          break;
        }
        case TEncoding::E_BASE256:
          unlatchFromC40Text();
          previous = TEncoding::E_BASE256;
          Base256Field(T.Size(), true);
          inForce = Pos < T.Size() ? DmLookAhead(T, Pos, TEncoding::E_BASE256) : TEncoding::E_ASCII;
          if (inForce == TEncoding::E_BASE256) inForce = TEncoding::E_ASCII;  // a field ended at a function character
          break;
        default:
          inForce = TEncoding::E_ASCII;
          break;
      }
    }
  }

  // Held by reference, so the text must outlive the encoder.
  const TDmText& T;
  int Pos = 0;
  TDmCodewords Out;
  // C40Run's buffers, kept from run to run of one encoding.
  std::vector<int> FValues, FCounts;
};

// Counts in hundredths, so that 0.66 and 1.33 add up exactly.
int Round100(int x) { return (x + 50) / 100 * 100; }

}  // namespace

uint8_t DmRandomize255(int value, int position) {
  // At position 1 the offset is 150, so 5 becomes 155 and 200 becomes 350 - 256 = 94.
  const int pseudo = ((149 * position) % 255) + 1;
  const int r = value + pseudo;
  return uint8_t(r <= 255 ? r : r - 256);
}

uint8_t DmRandomize253(int value, int position) {
  // The offset runs from 1 to 253, and values of 0 to 254 give results of 1 to 254, never 0. At
  // position 1, 129 becomes 279 - 254 = 25.
  const int pseudo = ((149 * position) % 253) + 1;
  const int r = value + pseudo;
  return uint8_t(r <= 254 ? r : r - 254);
}

// Adds up what the coming characters would cost in each encodation, starting with the cost of
// switching to it. For abcdef from ASCII, the sixth character brings ASCII to 600 and Text to 496;
// Text is then ahead by more than 100 and is chosen.
TEncoding DmLookAhead(const TDmText& t, int pos, TEncoding inForce) {
  int a, c, x, b;  // ASCII, C40, Text, Base256
  if (inForce == TEncoding::E_ASCII) {
    a = 0, c = 100, x = 100, b = 125;
  } else {
    a = 100, c = 200, x = 200, b = 225;
    if (inForce == TEncoding::E_C40)
      c = 0;
    else if (inForce == TEncoding::E_TEXT)
      x = 0;
    else
      b = 0;
  }
  for (int p = pos, k = 1; p < t.Size(); ++p, ++k) {
    // A function character met before a decision settles on ASCII, whatever the costs so far.
    if (t.Marked[size_t(p)]) return TEncoding::E_ASCII;
    const int ch = t.Chars[size_t(p)];
    if (IsDigit(ch))
      a += 50;
    else if (ch >= 128)
      a = Round100(a) + 200;
    else
      a = Round100(a) + 100;
    c += C40Single(ch, false) ? 66 : ch >= 128 ? 266 : 133;
    x += C40Single(ch, true) ? 66 : ch >= 128 ? 266 : 133;
    b += 100;
    // Nothing is decided before five characters are counted, unless the data ends or a function
    // character comes first.
    if (k < 5) continue;
    if (a + 100 <= c && a + 100 <= x && a + 100 <= b) return TEncoding::E_ASCII;
    if (b + 100 <= a || (b + 100 < c && b + 100 < x)) return TEncoding::E_BASE256;
    if (x + 100 < a && x + 100 < c && x + 100 < b) return TEncoding::E_TEXT;
    if (c + 100 < a && c + 100 < x && c + 100 < b) return TEncoding::E_C40;
  }
  a = Round100(a), c = Round100(c), x = Round100(x), b = Round100(b);
  if (a <= c && a <= x && a <= b) return TEncoding::E_ASCII;
  if (x < a && x < c && x < b) return TEncoding::E_TEXT;
  if (b < a && b < c && b < x) return TEncoding::E_BASE256;
  // C40 also takes a tie with Text, for example when the remaining characters cost the same in
  // both.
  return TEncoding::E_C40;
}

TDmCodewords DmEncode(const TDmText& text, TEncoding encoding) { return TEncoder(text).Run(encoding); }
