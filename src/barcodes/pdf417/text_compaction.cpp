#include "barcodes/pdf417/text_compaction.h"

namespace {
// Values in the mixed and punctuation submodes; -1 = not in that submode.
int MixedValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case '&':
      return 10;
    case ',':
      return 13;
    case ':':
      return 14;
    case '#':
      return 15;
    case '-':
      return 16;
    case '.':
      return 17;
    case '$':
      return 18;
    case '/':
      return 19;
    case '+':
      return 20;
    case '%':
      return 21;
    case '*':
      return 22;
    case '=':
      return 23;
    case '^':
      return 24;
    case ' ':
      return 26;
    default:
      return -1;
  }
}

int PunctuationValue(unsigned char c) {
  static const char punct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
  for (int i = 0; punct[i]; ++i)
    if (static_cast<unsigned char>(punct[i]) == c) return i;
  return -1;
}
}  // namespace

bool PDF417TextEncodable(const QByteArray& data, int from) {
  for (int i = from; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 32 || c > 126) return false;
  }
  return true;
}

bool TPDF417TextCompactor::Add(unsigned char c, std::vector<int>& values) {
  if (c < 32 || c > 126) return false;
  if (c >= 'A' && c <= 'Z') {
    const int v = c - 'A';
    if (FCurrent == smAlpha) {
      values.push_back(v);
    } else if (FCurrent == smLower) {
      values.insert(values.end(), {27, v});  // shift to alpha for one character
    } else {
      values.insert(values.end(), {28, v});  // latch back to alpha
      FCurrent = smAlpha;
    }
    return true;
  }
  if (c >= 'a' && c <= 'z') {
    const int v = c - 'a';
    if (FCurrent != smLower) {
      values.push_back(27);
      FCurrent = smLower;
    }
    values.push_back(v);
    return true;
  }
  const int mixed = MixedValue(c);
  if (mixed >= 0) {
    if (FCurrent != smMixed) {
      values.push_back(28);
      FCurrent = smMixed;
    }
    values.push_back(mixed);
    return true;
  }
  values.insert(values.end(), {29, PunctuationValue(c)});
  return true;
}

std::vector<int> PDF417PairValues(std::vector<int> values) {
  if (values.size() % 2) values.push_back(29);
  std::vector<int> out;
  out.reserve(values.size() / 2);
  for (size_t i = 0; i < values.size(); i += 2) out.push_back(30 * values[i] + values[i + 1]);
  return out;
}
