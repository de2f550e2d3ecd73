/*
 * Converts raw bytes into the character list that the encoder reads, either unchanged or with
 * tilde sequences resolved in one pass from left to right. Function characters are stored as
 * finished codewords, with any parameters beside them.
 */
#include "barcodes/datamatrix/dm_tilde.h"

#include <cstddef>

#include <algorithm>

namespace {

// On failure value may hold part of a number, so it counts only when the result is true.
bool DmTildeDigits(const QByteArray& s, int from, int count, int& value) {
  if (from + count > s.size()) return false;
  value = 0;
  for (int i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// The first codeword's range shows how many follow: up to 127 none, 128 to 191 one, from 192 two.
// For example, 26 gives 27, and 1000 gives 131, 112.
std::string EciParams(int n) {
  std::string p;
  if (n <= 126) {
    p += char(n + 1);
  } else if (n <= 16382) {
    p += char((n - 127) / 254 + 128);
    p += char((n - 127) % 254 + 1);
  } else {
    const int m = n - 16383;
    p += char(m / 64516 + 192);
    p += char((m / 254) % 254 + 1);
    p += char(m % 254 + 1);
  }
  return p;
}

}  // namespace

TDmText TDmText::Plain(const QByteArray& bytes) {
  TDmText t;
  t.Chars.reserve(size_t(bytes.size()));
  t.Marked.reserve(size_t(bytes.size()));
  t.Params.reserve(size_t(bytes.size()));
  for (char c : bytes) t.Add(static_cast<unsigned char>(c));
  return t;
}

TDmText DmProcessTilde(const QByteArray& s) {
  TDmText t;
  for (int i = 0; i < s.size(); ++i) {
    const int c = static_cast<unsigned char>(s[i]);
    if (c != '~') {
      t.Add(c);
      continue;
    }
    if (i + 1 >= s.size()) break;  // a final tilde is dropped
    const char n = s[i + 1];
    int value = 0;
    if (n >= '@' && n <= 'Z') {
      t.Add(n - 64);
      ++i;
    } else if (n == '~') {
      t.Add('~');
      ++i;
    } else if (n == '1') {
      // The position counts characters already produced, not source bytes, so earlier sequences
      // count as one each.
      const int at = t.Size();
      if (at == 0 || at == 1 || at == 4 || at == 5)
        t.Add(232, true);
      else
        t.Add(29);
      ++i;
    } else if (n == '2' && i + 5 < s.size()) {
      // The three bytes are copied as they stand; a tilde among them is not interpreted.
      t.Add(233, true, std::string(s.constData() + i + 2, 3));
      i += 4;
    } else if ((n == '3' || n == '5' || n == '6') && t.Size() == 0) {
      t.Add(n == '3' ? 234 : n == '5' ? 236 : 237, true);
      ++i;
    } else if (n == '7' && DmTildeDigits(s, i + 2, 6, value)) {
      t.Add(241, true, EciParams(value));
      i += 7;
    } else if (n == 'd' && DmTildeDigits(s, i + 2, 3, value)) {
      t.Add(std::min(value, 255));
      i += 4;
    }
    // Otherwise the tilde is dropped and the next character is read as data.
  }
  return t;
}
