#include "barcodes/code128/code128_encoder.h"

#include "base/char_classes.h"

namespace {

// Function characters a caller may put into the text itself.
bool IsTextFunction(char16_t c) { return c == c128FNC1 || c == c128FNC2 || c == c128FNC3; }

bool IsEncodable(char16_t c) { return c <= 255 || IsTextFunction(c); }

// Membership of an input character in set A or B. Only data and the text's own function
// characters count: the switch, shift and start codes in the tables are the encoder's.
bool InSet(const TCode128State& s, TCode128Set set, char16_t c) {
  if (c > 255 && !IsTextFunction(c)) return false;
  return s.Values[set][c] >= 0;
}

bool IsExtended(char16_t c) { return c >= 128 && c <= 255; }

bool StartsWithFourDigits(const QString& t, qsizetype i) {
  if (t.size() - i < 4) return false;
  for (qsizetype k = i; k < i + 4; ++k)
    if (!IsDigit(t.at(k).unicode())) return false;
  return true;
}

// Set A pays off once control characters make up half of the plain characters read so far
// (counted from the front, extended characters left out) and there are at least four.
bool PrefersSetA(const QString& t, qsizetype i) {
  int controls = 0, extended = 0;
  for (qsizetype k = 1; i + k - 1 < t.size(); ++k) {
    const char16_t c = t.at(i + k - 1).unicode();
    if (c < 32) {
      ++controls;
    } else if (c >= 128) {
      ++extended;
    } else if (controls >= 4 && k - extended == 2 * controls) {
      return true;
    }
  }
  return false;
}

TCode128Set Other(TCode128Set set) { return set == csA ? csB : csA; }

bool CanStartRun(const TCode128State& s, TCode128Set set, char16_t c) { return InSet(s, set, c) || IsExtended(c); }

}  // namespace

void Code128Init(TCode128State& state) {
  static const char* const kNames[10] = {"&A", "&B", "&C", "&D", "&E", "&F", "&G", "A", "B", "C"};
  for (int i = 0; i < 10; ++i) state.Names[i] = QString::fromLatin1(kNames[i]);

  auto& a = state.Tables[csA];
  auto& b = state.Tables[csB];
  auto& c = state.Tables[csC];
  for (int v = 0; v < 64; ++v) a[v] = char16_t(v + 32);
  for (int v = 64; v < 96; ++v) a[v] = char16_t(v - 64);
  for (int v = 0; v < 96; ++v) b[v] = char16_t(v + 32);
  for (int v = 0; v < 100; ++v) c[v] = char16_t(v);
  const char16_t common[3] = {c128FNC3, c128FNC2, c128Shift};  // values 96..98 of A and B
  for (int k = 0; k < 3; ++k) a[96 + k] = b[96 + k] = common[k];
  a[99] = b[99] = c128CodeC;
  a[100] = c128CodeB;
  b[100] = c128FNC4;
  c[100] = c128CodeB;
  a[101] = c128FNC4;
  b[101] = c128CodeA;
  c[101] = c128CodeA;
  for (auto* t : {&a, &b, &c}) {
    (*t)[102] = c128FNC1;
    (*t)[103] = c128StartA;
    (*t)[104] = c128StartB;
    (*t)[105] = c128StartC;
  }

  for (int set = 0; set < 3; ++set) {
    state.Values[set].fill(-1);
    // Set C's values 0..99 are digit pairs, not characters; its reverse table holds codes only.
    for (int v = set == csC ? 100 : 0; v < 106; ++v) state.Values[set][state.Tables[set][v]] = short(v);
  }
}

void Code128Done(TCode128State& state) { state = TCode128State{}; }

const TCode128State& Code128Tables() {
  static const TCode128State tables = [] {
    TCode128State s;
    Code128Init(s);
    return s;
  }();
  return tables;
}

TCode128Symbols Code128Encode(const TCode128State& s, const QString& text) {
  TCode128Symbols out;
  TCode128Set current = csNone;
  const qsizetype n = text.size();
  out.reserve(size_t(n) + 8);
  qsizetype i = 0;
  auto at = [&](qsizetype k) { return text.at(k).unicode(); };
  // Set A needs at least four control characters ahead; without them in the whole text the
  // look-ahead is skipped.
  int controls = 0;
  for (qsizetype k = 0; k < n && controls < 4; ++k) controls += at(k) < 32 ? 1 : 0;
  const bool mayPreferA = controls >= 4;
  auto prefersSetA = [&](qsizetype k) { return mayPreferA && PrefersSetA(text, k); };

  while (i < n) {
    if (StartsWithFourDigits(text, i)) {
      TCode128Symbols run;
      bool hasFNC1 = false;
      qsizetype j = i;
      for (;;) {
        if (j + 1 < n && IsDigit(at(j)) && IsDigit(at(j + 1))) {
          run += at(j);
          run += at(j + 1);
          j += 2;
        } else if (j < n && at(j) == c128FNC1) {
          run += c128FNC1;
          hasFNC1 = true;
          ++j;
        } else {
          break;
        }
      }
      const bool oddDigitFollows = j < n && IsDigit(at(j));
      if (current == csNone) {
        out += c128StartC;
        out += run;
      } else if (current == csC) {
        out += run;
      } else if (oddDigitFollows && !hasFNC1) {
        // Pair from the second digit on, so the lone digit at the end joins set C too.
        out += run.front();
        out += c128CodeC;
        out.append(run, 1);
        out += at(j);
        ++j;
      } else {
        // With an FNC1 inside the run a one-digit shift would split a pair around it; the
        // lone digit is left for the next run instead.
        out += c128CodeC;
        out += run;
      }
      i = j;
      current = csC;
      continue;
    }

    TCode128Set set = prefersSetA(i) ? csA : csB;
    if (!CanStartRun(s, set, at(i))) {
      if (CanStartRun(s, Other(set), at(i))) {
        set = Other(set);
      } else {
        ++i;  // no Code 128 form (Code128InvalidChar reports it); never loop on it
        continue;
      }
    }
    if (set != current) {
      if (current == csNone)
        out += set == csA ? c128StartA : c128StartB;
      else
        out += set == csA ? c128CodeA : c128CodeB;
      current = set;
    }

    const TCode128Set other = Other(set);
    bool shiftNext = false;
    while (i < n) {
      const char16_t c = at(i);
      if (!(InSet(s, set, c) || shiftNext || IsExtended(c))) break;
      if (shiftNext) {
        out += c128Shift;
        out += c;
        shiftNext = false;
      } else if (IsExtended(c)) {
        // FNC4 adds 128 to the next data character; when that character lies in the other
        // set a shift must come between, or it would be read in the wrong set.
        const char16_t base = char16_t(c - 128);
        out += c128FNC4;
        if (!InSet(s, set, base)) out += c128Shift;
        out += base;
      } else {
        out += c;
      }
      ++i;
      if (StartsWithFourDigits(text, i)) break;
      if (prefersSetA(i) != (set == csA)) break;
      if (i < n && !InSet(s, set, at(i)) && InSet(s, other, at(i))) shiftNext = true;
    }
  }
  return out;
}

QString Code128ToText(const TCode128State& s, const TCode128Symbols& symbols) {
  QString out;
  TCode128Set current = csNone;
  auto nameOf = [&](char16_t code) -> QString {
    if (current == csNone) return {};
    const int v = s.Values[current][code];
    return v >= 96 ? s.Names[v - 96] : QString();
  };
  for (char16_t c : symbols) {
    switch (c) {
      case c128StartA:
      case c128StartB:
      case c128StartC:
        current = TCode128Set(c - c128StartA);
        out += s.Names[7 + current];
        break;
      case c128CodeA:
      case c128CodeB:
      case c128CodeC:
        out += nameOf(c);
        current = TCode128Set(c - c128CodeA);
        break;
      case c128FNC1:
      case c128FNC2:
      case c128FNC3:
      case c128FNC4:
      case c128Shift:
        out += nameOf(c);
        break;
      default:
        out += QChar(c);
    }
  }
  return out;
}

qsizetype Code128InvalidChar(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!IsEncodable(text.at(i).unicode())) return i;
  return -1;
}

QString Code128AutoText(const QString& text) {
  const TCode128State& tables = Code128Tables();
  return Code128ToText(tables, Code128Encode(tables, text));
}
