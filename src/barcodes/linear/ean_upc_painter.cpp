/*
 * Builds EAN-13, EAN-8, UPC-A, UPC-E and add-on symbols from digit strings and paints them. The
 * main kinds first pass through their Digits function, which checks length and digits and adds or
 * verifies the check digit, so the pattern code can index its tables without further tests. Glyph
 * derives all three digit shapes from one table, and the choice of shape carries the digits that
 * have no bars of their own. Guards are marked apart from data bars so that they can run down
 * through the text band.
 */
#include "barcodes/linear/ean_upc_painter.h"

#include "base/check_digits.h"
#include "base/my_exception.h"

namespace {

// Left-hand odd-parity patterns, leftmost module in bit 6. The right-hand pattern is its
// complement and the even-parity pattern the right-hand one read backwards.
const uint8_t kOdd[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};

enum TParity { pOdd, pEven, pRight };

// EAN-13: the parity of digits 2..7 by the leading digit, a set bit even parity (bit 5 for
// digit 2). UPC-E number system 0: the parity of its six digits by the check digit, a set
// bit even parity; number system 1 is the inverse.
const uint8_t kEAN13Parity[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
const uint8_t kUPCEParity[10] = {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25};
// Five-digit add-on: the parity of its digits by the check value, a set bit even parity.
const uint8_t kAddOn5Parity[10] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

// digit must be 0 to 9. For 0 the odd shape is 0001101, the right-hand one 1110010 and the even
// one 0100111.
uint8_t Glyph(int digit, TParity parity) {
  const uint8_t right = uint8_t(~kOdd[digit] & 0x7F);
  if (parity == pOdd) return kOdd[digit];
  if (parity == pRight) return right;
  uint8_t rev = 0;
  for (int b = 0; b < 7; ++b)
    if (right & (1 << b)) rev |= uint8_t(1 << (6 - b));
  return rev;
}

// c must already be known as a digit, since it indexes the table unchecked. bar selects whether
// the dark modules stop above the text band or run through it.
void AppendDigit(TBarPattern& p, QChar c, TParity parity, TBarModule bar = bmBar) {
  const uint8_t g = Glyph(c.unicode() - u'0', parity);
  for (int b = 6; b >= 0; --b) p.Append((g >> b) & 1 ? bar : bmLight, 1);
}

void AppendGuard(TBarPattern& p, const char* modules) {
  for (; *modules; ++modules) p.Append(*modules == '1' ? bmGuard : bmLight, 1);
}

// Accepts only "0" to "9", not the digits of other scripts, because later code subtracts "0" to
// get a table index. An empty string passes, so callers test the length themselves.
bool AllEanDigits(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

[[noreturn]] void BadData(const char* what, const QString& text, const char* need) {
  throw EMyException(QStringLiteral("%1 cannot encode \"%2\": %3").arg(QLatin1String(what), text, QLatin1String(need)));
}

// The data digits plus the check digit of check(data); text is either the data alone or
// the data with its check digit.
template <typename CheckOf>
QString WithCheck(const QString& text, int dataLength, const char* what, CheckOf check) {
  if ((text.size() != dataLength && text.size() != dataLength + 1) || !AllEanDigits(text))
    BadData(what, text,
            dataLength == 12   ? "12 or 13 digits needed"
            : dataLength == 11 ? "11 or 12 digits needed"
                               : "7 or 8 digits needed");
  const QString data = text.left(dataLength);
  const QString digit = check(data);
  // Must precede the comparison below, which reads the first character of digit.
  if (digit.isEmpty()) BadData(what, text, "no check digit can be formed");
  // A check digit that is given has to agree with the computed one; it is never silently replaced.
  if (text.size() == dataLength + 1 && text.back() != digit.front()) BadData(what, text, "wrong check digit");
  return data + digit;
}

QString EANCheck(const QString& data) { return CalcEANCheckDigit(data); }

}  // namespace

uint8_t EANDigitModules(int digit, TEANDigitSet set) {
  // Any set other than edsOdd and edsEven gives the right-hand shape. The digit is not
  // range-checked.
  return Glyph(digit, set == edsOdd ? pOdd : set == edsEven ? pEven : pRight);
}
uint8_t EAN13LeftParity(int leadingDigit) { return kEAN13Parity[leadingDigit]; }
uint8_t UPCEParity(int checkDigit) { return kUPCEParity[checkDigit]; }

// Returns the six middle digits, without number system or check digit, or an empty string when the
// number has too few zeros to shorten. The last digit returned tells UPCEToUPCA where the zeros
// go. The first rule that fits wins.
QString UPCAToUPCE(const QString& upca) {
  if (upca.size() < 11 || !AllEanDigits(upca.left(11))) return {};
  const QString m = upca.mid(1, 5), p = upca.mid(6, 5);
  // Last digit 0 to 2: 0 12000 00345 becomes 123450, the final 0 being the third digit of the
  // first group.
  if ((m.endsWith(QLatin1String("000")) || m.endsWith(QLatin1String("100")) || m.endsWith(QLatin1String("200"))) &&
      p.startsWith(QLatin1String("00")))
    return m.left(2) + p.right(3) + m.at(2);
  // Last digit 3: 0 12300 00045 becomes 123453.
  if (m.endsWith(QLatin1String("00")) && p.startsWith(QLatin1String("000"))) return m.left(3) + p.right(2) + u'3';
  // Last digit 4: 0 12340 00005 becomes 123454.
  if (m.endsWith(u'0') && p.startsWith(QLatin1String("0000"))) return m.left(4) + p.right(1) + u'4';
  // The last digit stands for itself here, so it must be 5 or more; a smaller one would be
  // expanded by another rule. 0 12345 00006 becomes 123456.
  if (p.startsWith(QLatin1String("0000")) && p.back() >= u'5') return m + p.right(1);
  return {};
}

// Expects the number system digit in front of the six digits and ignores anything after the
// seventh character. The result has 11 digits and no check digit: 0123453 gives 01230000045.
QString UPCEToUPCA(const QString& upce) {
  if (upce.size() < 7 || !AllEanDigits(upce.left(7))) return {};
  const QString d = upce.mid(1, 6);
  const QChar ns = upce.front();
  const QChar last = d.back();
  if (last <= u'2') return ns + d.left(2) + last + QStringLiteral("0000") + d.mid(2, 3);
  if (last == u'3') return ns + d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
  if (last == u'4') return ns + d.left(4) + QStringLiteral("00000") + d.mid(4, 1);
  return ns + d.left(5) + QStringLiteral("0000") + last;
}

QString EAN13Digits(const QString& text) {
  // Empty text is drawn as thirteen zeros; the other kinds throw for it.
  return WithCheck(text.isEmpty() ? QStringLiteral("0000000000000") : text, 12, "EAN-13", EANCheck);
}
QString EAN8Digits(const QString& text) { return WithCheck(text, 7, "EAN-8", EANCheck); }
QString UPCADigits(const QString& text) { return WithCheck(text, 11, "UPC-A", EANCheck); }
QString UPCEDigits(const QString& text) {
  // Empty text is let through so that WithCheck reports the missing digits.
  if (!text.isEmpty() && text.front() != u'0' && text.front() != u'1')
    BadData("UPC-E", text, "the number system must be 0 or 1");
  // The check digit is that of the expanded UPC-A number, not of the seven digits as written.
  return WithCheck(text, 7, "UPC-E", [](const QString& data) { return CalcEANCheckDigit(UPCEToUPCA(data)); });
}

TBarPattern EAN13Pattern(const QString& text) {
  const QString s = EAN13Digits(text);
  // The leading digit gets no bars; it is carried by the parity of the next six. For 4 the entry
  // 0x13 is 010011: odd, even, odd, odd, even, even.
  const uint8_t parity = kEAN13Parity[s.at(0).unicode() - u'0'];
  TBarPattern p;
  p.Modules.reserve(95);
  AppendGuard(p, "101");
  for (int k = 1; k <= 6; ++k) AppendDigit(p, s.at(k), (parity >> (6 - k)) & 1 ? pEven : pOdd);
  AppendGuard(p, "01010");
  for (int k = 7; k <= 12; ++k) AppendDigit(p, s.at(k), pRight);
  AppendGuard(p, "101");
  return p;
}

TBarPattern EAN8Pattern(const QString& text) {
  const QString s = EAN8Digits(text);
  TBarPattern p;
  p.Modules.reserve(67);
  AppendGuard(p, "101");
  for (int k = 0; k < 4; ++k) AppendDigit(p, s.at(k), pOdd);
  AppendGuard(p, "01010");
  for (int k = 4; k < 8; ++k) AppendDigit(p, s.at(k), pRight);
  AppendGuard(p, "101");
  return p;
}

TBarPattern UPCAPattern(const QString& text) {
  const QString s = UPCADigits(text);
  TBarPattern p;
  p.Modules.reserve(95);
  AppendGuard(p, "101");
  // The first and last digits use guard bars, so they reach the bottom together with the guards.
  AppendDigit(p, s.at(0), pOdd, bmGuard);
  for (int k = 1; k < 6; ++k) AppendDigit(p, s.at(k), pOdd);
  AppendGuard(p, "01010");
  for (int k = 6; k < 11; ++k) AppendDigit(p, s.at(k), pRight);
  AppendDigit(p, s.at(11), pRight, bmGuard);
  AppendGuard(p, "101");
  return p;
}

TBarPattern UPCEPattern(const QString& text) {
  const QString s = UPCEDigits(text);
  uint8_t parity = kUPCEParity[s.at(7).unicode() - u'0'];
  // The mask keeps the six parity bits. Check digit 0 gives 111000 in number system 0 and 000111
  // in system 1.
  if (s.front() == u'1') parity = uint8_t(~parity & 0x3F);
  TBarPattern p;
  p.Modules.reserve(51);
  AppendGuard(p, "101");
  // Only the six middle digits are drawn; their parity carries both the number system and the
  // check digit.
  for (int k = 1; k <= 6; ++k) AppendDigit(p, s.at(k), (parity >> (6 - k)) & 1 ? pEven : pOdd);
  AppendGuard(p, "010101");
  return p;
}

TBarPattern EANAddOnPattern(const QString& text) {
  if ((text.size() != 2 && text.size() != 5) || !AllEanDigits(text))
    BadData("EAN add-on", text, "2 or 5 digits needed");
  uint8_t parity;  // bit (L - 1) for the first digit, a set bit even parity
  if (text.size() == 2) {
    const int value = text.toInt();
    // The remainder's two bits are the parities: "05" leaves 1, so the first digit is odd and the
    // second even.
    parity = uint8_t(value % 4);
  } else {
    int sum = 0;
    // Weights are 3, 9, 3, 9, 3. "52495" sums to 141, so entry 1 (10100) applies: even, odd, even,
    // odd, odd.
    for (int k = 0; k < 5; ++k) sum += (text.at(k).unicode() - u'0') * (k % 2 == 0 ? 3 : 9);
    parity = kAddOn5Parity[sum % 10];
  }
  const int n = int(text.size());
  TBarPattern p;
  p.Modules.reserve(size_t(9 * n + 2));
  p.AppendElements({1, 1, 2});
  for (int k = 0; k < n; ++k) {
    // The list starts with a bar, so the zero width skips it and leaves a light module and a bar
    // as separator.
    if (k > 0) p.AppendElements({0, 1, 1});
    AppendDigit(p, text.at(k), (parity >> (n - 1 - k)) & 1 ? pEven : pOdd);
  }
  return p;
}

void PaintEAN13Bitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth) {
  // The pattern is complete before PaintBarPattern replaces the image, so a text that throws
  // leaves bitmap as it was. The height of bitmap on entry sets the height of the symbol.
  PaintBarPattern(bitmap, EAN13Pattern(text), moduleWidth, textBand);
}
void PaintEAN8Bitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth) {
  PaintBarPattern(bitmap, EAN8Pattern(text), moduleWidth, textBand);
}
void PaintUPCABitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth) {
  PaintBarPattern(bitmap, UPCAPattern(text), moduleWidth, textBand);
}
void PaintUPCEBitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth) {
  PaintBarPattern(bitmap, UPCEPattern(text), moduleWidth, textBand);
}
void PaintEANAddOnBitmap(QImage& bitmap, int textBand, const QString& text, int moduleWidth) {
  // Add-on patterns hold no guard modules, so the whole text band stays light below them.
  PaintBarPattern(bitmap, EANAddOnPattern(text), moduleWidth, textBand);
}
