#include "barcodes/databar/rss_barcode_1d.h"

#include <cmath>

void TRSSBarcode1D::paintBarcode() {
  codeText.clear();
  Layout = TModuleRows();
  HumanText.clear();
  // A zero bar height follows the symbol length (which DataBar kinds leave at 0 here).
  if (BarHeight == 0) BarHeight = int(std::nearbyint(l * h));
  CurrentX = LeftMargin + offsetX;
  CurrentY = TopMargin + offsetY;
  if (ProcessTilde) {
    code = ProcessTildeText(code);
    secondaryCode = ProcessTildeText(secondaryCode);
  }
}

int TRSSBarcode1D::TextLineHeight() { return 14; }

int UPCEANCheckDigit(const QString& digits) {
  int sum = 0, weight = 3;
  for (int i = digits.size() - 1; i >= 0; --i, weight = 4 - weight) sum += (digits[i].unicode() - '0') * weight;
  return (10 - sum % 10) % 10;
}

QString ProcessTildeText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != u'~') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'~') {
      out += u'~';
      ++i;
      continue;
    }
    if (i + 4 < text.size()) {
      bool ok = false;
      const int v = text.mid(i + 2, 3).toInt(&ok);
      if (ok) {
        out += QChar(v > 255 ? 255 : v);
        i += 4;
        continue;
      }
    }
    if (i + 4 >= text.size()) continue;  // not enough characters after it: the tilde alone is dropped
    out += text[i];
  }
  return out;
}

QString GTINHumanText(const QString& code) {
  // Leading zeros add nothing to the check digit's sum, so it is the code's own; the digit is
  // always one of 0..9.
  const qsizetype zeros = code.size() < 13 ? 13 - code.size() : 0;
  QString text;
  text.reserve(4 + zeros + code.size() + 1);
  text += QLatin1String("(01)");
  text.append(QString(zeros, u'0'));
  text += code;
  text += QChar(char16_t(u'0' + UPCEANCheckDigit(code)));
  return text;
}
