/*
 * Runs the setup shared by the symbologies, then lays out the EAN/UPC and GS1-128 kinds itself.
 * For other values of barType it stops after the setup, so a derived encoder calls the base
 * paintBarcode first and then builds its own rows from the members left here. The remaining
 * functions serve those painters with composite rows, the check digit, tilde escapes and the GTIN
 * text.
 */
#include "barcodes/databar/rss_barcode_1d.h"

#include <algorithm>
#include <cmath>

#include "base/my_exception.h"

#include "barcodes/databar/composite.h"

void TRSSBarcode1D::paintBarcode() {
  // Results are cleared before anything can throw, so a failed call leaves no rows or text of an
  // earlier symbol.
  codeText.clear();
  Layout = TModuleRows();
  HumanText.clear();
  TextPieces.clear();
  // The symbol length, which a zero bar height follows (DataBar kinds leave it as it is).
  const int chars = int(code.size());
  switch (barType) {
    case J4LSYMBOL_UPCA:
      l = x * (7 * (chars + (checkCharacter ? 1 : 0)) + 11);
      break;
    case J4LSYMBOL_EAN13:
    case J4LSYMBOL_EAN8:
      l = x * (7 * chars + 11);
      break;
    case J4LSYMBOL_UPCE:
      l = 51 * x;
      break;
    case J4LSYMBOL_EAN128:
      // Set C packs two digits into one 11-module symbol, hence 5.5 modules a character.
      l = Code128Set == u"C" ? int(std::nearbyint(((chars + (checkCharacter ? 1 : 0)) * 5.5 + 35) * x))
                             : ((chars - (checkCharacter ? 0 : 1)) * 11 + 46) * x;
      break;
    default:
      break;
  }
  if (BarHeight == 0) BarHeight = int(std::nearbyint(l * h));
  CurrentX = LeftMargin + offsetX;
  CurrentY = TopMargin + offsetY;
  if (guardBarHeight == 0) guardBarHeight = TextLineHeight() - 1;
  if (ProcessTilde) {
    code = ProcessTildeText(code);
    secondaryCode = ProcessTildeText(secondaryCode);
  }
  switch (barType) {
    case J4LSYMBOL_UPCA:
    case J4LSYMBOL_EAN13:
    case J4LSYMBOL_EAN8:
    case J4LSYMBOL_UPCE:
      PaintUPCEANLinear();
      break;
    case J4LSYMBOL_EAN128:
      PaintGS1128Linear();
      break;
    default:
      break;
  }
}

std::pair<int, int> TRSSBarcode1D::PaintComponent(int left, int top, int columns) {
  if (secondaryCode.isEmpty()) return {0, 0};
  return AddComponentRows(CompositeComponentMatrix(secondaryCode, columns), left, top);
}

std::pair<int, int> TRSSBarcode1D::AddComponentRows(const TBarMatrix& cc, int left, int top) {
  // Must precede the return, which reads cc[0].
  if (cc.empty())
    throw EMyException(QString::fromStdString("The composite component data does not fit any component size"));
  for (size_t r = 0; r < cc.size(); ++r) Layout.Add(left, top + int(r) * BarHeight2D, BarHeight2D, cc[r]);
  return {int(cc[0].size()), int(cc.size())};
}

int TRSSBarcode1D::TextLineHeight() { return 14; }

int UPCEANCheckDigit(QStringView digits) {
  int sum = 0, weight = 3;
  // The weight alternates 3, 1 from the last digit; "1234567" sums to 60, and the outer % 10 turns
  // the resulting 10 into 0. Characters are not checked to be digits.
  for (qsizetype i = digits.size() - 1; i >= 0; --i, weight = 4 - weight) sum += (digits[i].unicode() - '0') * weight;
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
      // The character at i + 1 is skipped unread: "~d065" becomes "A".
      const int v = text.mid(i + 2, 3).toInt(&ok);
      if (ok) {
        out += QChar(v > 255 ? 255 : v);
        i += 4;
        continue;
      }
    }
    if (i + 4 >= text.size()) continue;  // not enough characters after it: the tilde alone is dropped
    // With no number there, the tilde stays and the next characters are read as ordinary text.
    out += text[i];
  }
  return out;
}

QString GTINHumanText(const QString& code) {
  // Leading zeros add nothing to the check digit's sum, so it is the code's own; the digit is
  // always one of 0..9. Written into a string of its final size: one allocation.
  const qsizetype zeros = code.size() < 13 ? 13 - code.size() : 0;
  // The size must match the writes below exactly, as the buffer starts uninitialized: "1234567"
  // takes 4 + 6 + 7 + 1 = 18.
  QString text(4 + zeros + code.size() + 1, Qt::Uninitialized);
  QChar* out = text.data();
  for (char c : {'(', '0', '1', ')'}) *out++ = QLatin1Char(c);
  out = std::fill_n(out, zeros, QLatin1Char('0'));
  out = std::copy(code.cbegin(), code.cend(), out);
  *out = QChar(char16_t(u'0' + UPCEANCheckDigit(code)));
  return text;
}
