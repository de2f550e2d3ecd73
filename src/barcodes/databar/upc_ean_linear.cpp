// UPC-A, EAN-13, EAN-8 and UPC-E as GS1 linear symbols: one module row (guard cells 2, data
// cells 1, add-on cells 3), the guards' extension below it, and optionally a CC-A/CC-B with
// its three-row separator above.
#include "barcodes/databar/rss_barcode_1d.h"

#include "base/my_exception.h"

#include "barcodes/linear/ean_upc_painter.h"

namespace {

const char* KindName(TRSSSymbology kind) {
  switch (kind) {
    case J4LSYMBOL_UPCA:
      return "UPC-A";
    case J4LSYMBOL_EAN8:
      return "EAN-8";
    case J4LSYMBOL_UPCE:
      return "UPC-E";
    default:
      return "EAN-13";
  }
}

void RequireDigits(const QString& text, const char* what) {
  for (QChar c : text)
    if (c.unicode() < u'0' || c.unicode() > u'9')
      throw EMyException(QStringLiteral("%1 cannot encode \"%2\": digits only").arg(QLatin1String(what), text));
}

void PutGuard(std::vector<int8_t>& row, const char* colours) {
  const QString c = QLatin1String(colours);
  PutBarPattern(row, c, int(row.size()), QString(c.size(), u'1'), 2);
}

void PutDigit(std::vector<int8_t>& row, QChar digit, TEANDigitSet set) {
  const uint8_t g = EANDigitModules(digit.unicode() - u'0', set);
  for (int b = 6; b >= 0; --b) row.push_back(int8_t((g >> b) & 1));
}

// Digits [from, to) of `s`, the set of each taken from `parity` (bit 5 for the first, set =
// even) or all right-hand when `right`.
void PutDigits(std::vector<int8_t>& row, const QString& s, int from, int to, uint8_t parity, bool right) {
  for (int k = from; k < to; ++k)
    PutDigit(row, s.at(k), right ? edsRight : ((parity >> (5 - (k - from))) & 1) ? edsEven : edsOdd);
}

}  // namespace

void TRSSBarcode1D::PaintUPCEANLinear() {
  const char* what = KindName(barType);
  RequireDigits(code, what);
  // The carried digits: the check digit appended to a code of the data length, then padded
  // with "0" or cut to the full length. UPC-E is taken as its UPC-A number.
  const bool upc = barType == J4LSYMBOL_UPCA || barType == J4LSYMBOL_UPCE;
  const int full = upc ? 12 : barType == J4LSYMBOL_EAN13 ? 13 : 8;
  QString digits = code;
  if (checkCharacter && digits.size() == full - 1) digits += QChar(char16_t(u'0' + UPCEANCheckDigit(digits)));
  digits = digits.leftJustified(full, u'0', true);

  std::vector<int8_t> row;
  row.reserve(160);
  QString shown = digits;  // the digits under the bars
  PutGuard(row, "bwb");
  if (barType == J4LSYMBOL_EAN13) {
    PutDigits(row, digits, 1, 7, EAN13LeftParity(digits.at(0).unicode() - u'0'), false);
    PutGuard(row, "wbwbw");
    PutDigits(row, digits, 7, 13, 0, true);
    PutGuard(row, "bwb");
  } else if (barType == J4LSYMBOL_UPCE) {
    const QString six = UPCAToUPCE(digits);
    if (six.isEmpty())
      throw EMyException(
          QStringLiteral("UPC-E cannot encode \"%1\": the UPC-A number has no zero-suppressed form").arg(digits));
    uint8_t parity = UPCEParity(digits.at(11).unicode() - u'0');
    if (UPCESytem != u"1") parity = uint8_t(~parity & 0x3F);
    PutDigits(row, six, 0, 6, parity, false);
    PutGuard(row, "wbwbwb");
    shown = digits.at(0) + six;
  } else {
    const int half = full / 2;
    PutDigits(row, digits, 0, half, 0, false);
    PutGuard(row, "wbwbw");
    PutDigits(row, digits, half, full, 0, true);
    PutGuard(row, "bwb");
  }
  const int width = int(row.size());  // the symbol without its add-on
  QString addOn;
  if (UPCEANSupplement2 || UPCEANSupplement5) {
    const int n = UPCEANSupplement5 ? 5 : 2;
    addOn = supplement.rightJustified(n, u'0', true);
    row.resize(size_t(width + std::max(0, supSeparation)), 0);
    for (uint8_t m : EANAddOnPattern(addOn).Modules) row.push_back(m ? 3 : 0);
  }
  codeText = digits;

  int top = TopMargin + offsetY, left = 0;
  if (!secondaryCode.isEmpty()) {
    const int columns = barType == J4LSYMBOL_EAN8 ? 3 : barType == J4LSYMBOL_UPCE ? 2 : 4;
    const auto [ccWidth, ccRows] = PaintComponent(0, top, columns);
    top += ccRows * BarHeight2D;
    // Three rows two cells wider than the symbol, their right edge at the component's: the
    // outer guard bars continued, stepped one cell out in the middle row.
    const int sepLeft = ccWidth - (width + 2);
    for (int r = 0; r < 3; ++r) {
      std::vector<int8_t> sep(size_t(width + 2), 0);
      sep[r == 1 ? 0 : 1] = 1;
      sep[size_t(r == 1 ? width + 1 : width)] = 1;
      Layout.Add(sepLeft, top + 2 * x * r, 2 * x, std::move(sep));
    }
    top += 6 * x;
    left = ccWidth - width - 1;
  }
  std::vector<int8_t> guards;
  if (guardBars && guardBarHeight > 0) {
    guards.assign(size_t(width), 0);
    for (int c = 0; c < width; ++c) guards[size_t(c)] = row[size_t(c)] == 2 ? 2 : 0;
  }
  Layout.Add(left, top, BarHeight, std::move(row));
  const int barsBottom = top + BarHeight;
  if (!guards.empty()) Layout.Add(left, barsBottom, guardBarHeight, std::move(guards));
  CurrentX = LeftMargin + Layout.Columns() * x;
  CurrentY = barsBottom + TextLineHeight();

  // The digits: split between the guards (and beside the symbol) when the guards reach down.
  TextTop = TextTopBelow(barsBottom);
  TextRight = CurrentX;
  if (!humanReadableCode.isEmpty() || !guardBars) {
    HumanText = humanReadableCode.isEmpty() ? shown : humanReadableCode;
  } else {
    auto piece = [&](const QString& text, int from, int to) {
      TextPieces.push_back({text, left + from, left + to, TextTop});
    };
    if (barType == J4LSYMBOL_EAN13) {
      piece(digits.left(1), -8, -1);
      piece(digits.mid(1, 6), 3, 45);
      piece(digits.mid(7, 6), 50, 92);
    } else if (barType == J4LSYMBOL_UPCA) {
      piece(digits.left(1), -8, -1);
      piece(digits.mid(1, 5), 3, 45);
      piece(digits.mid(6, 5), 50, 92);
      piece(digits.right(1), width + 1, width + 8);
    } else if (barType == J4LSYMBOL_EAN8) {
      piece(digits.left(4), 3, 31);
      piece(digits.mid(4, 4), 36, 64);
    } else {
      if (EANUPCPrintFlag) piece(shown.left(1), -8, -1);
      piece(shown.mid(1), 3, 45);
    }
  }
  if (!addOn.isEmpty()) {
    // The add-on's digits stand above its bars.
    const int from = width + std::max(0, supSeparation);
    TextPieces.push_back({codeSup.isEmpty() ? addOn : codeSup, left + from, left + from + (UPCEANSupplement5 ? 47 : 20),
                          top - TextLineHeight() + suplementTopMargin});
  }
}
