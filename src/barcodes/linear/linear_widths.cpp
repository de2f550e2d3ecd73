// clang-format off: tables and enumerations laid out by hand
#include "barcodes/linear/linear_widths.h"

#include "base/delphi_rtl.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/code93_painter.h"

namespace {

// These kinds default to a wide bar of 2.5 narrow widths where the other ratio kinds use 3, so
// their smallest default narrow width is 2, not 1.
bool HalfWideDefault(TBarcodes kind) { return kind == bcQuenvale || kind == bcITF14 || kind == bc2of5Morsk; }

}  // namespace

TBarCodeRatio RatioCodeFromRatio(int narrow, int wide) {
  if (narrow == 0) return bcrDefault;
  // Scaling to thousandths gives thirds a whole code: widths 3 and 8 make 2666.7, rounded to 2667
  // and so bcr3to8, while 4 and 9 make 2250 and fall to bcrDefault.
  switch (Delphi::Round(1000.0 * wide / narrow)) {
    case 2000:
      return bcr1to2;
    case 2333:
      return bcr3to7;
    case 2500:
      return bcr2to5;
    case 2667:
      return bcr3to8;
    case 3000:
      return bcr1to3;
    default:
      return bcrDefault;
  }
}

bool HasBarRatio(TBarcodes kind) {
  switch (kind) {
    case bc3of9:
    case bc2of5:
    case bc2of5Sum:
    case bcQuenvale:
    case bcCodabar:
    case bcITF14:
    case bc2of5Morsk:
    case bcHIBC:
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      return true;
    default:
      return false;
  }
}

// Integer division drops fractions of a dot: narrow 2 at bcr3to7 gives 14 / 3 = 4, whereas narrow
// 3, the MinNarrowBarWidth for that ratio, gives an exact 7.
int WideBarWidth(int narrow, int ratio, TBarcodes kind, int thickBar) {
  if (kind == bcPDF417) return thickBar;
  if (!HasBarRatio(kind)) return narrow;
  switch (ratio) {
    case bcr1to2:
      return 2 * narrow;
    case bcr3to7:
      return 7 * narrow / 3;
    case bcr2to5:
      return 5 * narrow / 2;
    case bcr3to8:
      return 8 * narrow / 3;
    case bcr1to3:
      return 3 * narrow;
    case bcrDefault:
      return HalfWideDefault(kind) ? 5 * narrow / 2 : 3 * narrow;
    default:
      return narrow;
  }
}

int MinNarrowBarWidth(int ratio, TBarcodes kind) {
  if (!HasBarRatio(kind)) return 1;
  switch (ratio) {
    case bcr2to5:
      return 2;
    case bcr3to7:
    case bcr3to8:
      return 3;
    case bcrDefault:
      return HalfWideDefault(kind) ? 2 : 1;
    default:
      return 1;
  }
}

int BarcodeWidth(TBarcodes kind, const QString& text, int n, int ratio) {
  if (text.isEmpty()) return 0;
  const int w = WideBarWidth(n, ratio, kind);
  const int L = int(text.size());
  switch (kind) {
    case bc3of9:
      return (3 * w + 7 * n) * (L + 2);
    case bcHIBC:
      return (3 * w + 7 * n) * (L + 3);
    case bc2of5:
    case bc2of5Sum:
    case bc2of5Morsk:
    case bcQuenvale:
      // The start is four narrow elements, the stop one wide and two narrow. Two digits at n = 1
      // and w = 3 take 2 × 9 + 3 + 6 = 27 dots.
      return L * (2 * w + 3 * n) + w + 6 * n;
    case bcITF14:
      return L * (2 * w + 3 * n) + w + 6 * n + 3 * n;
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      // A digit is five bars, two of them wide, and five narrow spaces; start and stop together
      // add four wide and seven narrow elements.
      return (2 * w + 8 * n) * L + 4 * w + 7 * n;
    case bcCodabar: {
      const QString s = CodabarSymbolText(text);
      int width = n * (int(s.size()) - 1);
      for (QChar c : s) width += CodabarIsShortChar(c) ? 2 * w + 5 * n : 3 * w + 4 * n;
      return width;
    }
    case bc128:
    case bcEAN128Dalkor:
      return (11 * L + 35) * n;
    case bcEAN128: {
      QString marked;
      return (11 * BuildCode128Subsets(text, true, marked) + 46) * n;
    }
    case bc93: {
      // The 37 modules are start, two check characters and stop at 9 each, plus the closing bar; a
      // character outside the basic set takes two symbol characters.
      int width = 37;
      for (QChar c : text) width += Code93IsBasicChar(c) ? 9 : 18;
      return width * n;
    }
    case bcEAN13:
    case bcEAN13Var:
      return 105 * n;
    case bcEAN8:
    case bcUPCE:
      return 67 * n;
    case bcUPCA:
      return 111 * n;
    case bcEAN2:
      return 20 * n;
    case bcEAN5:
      return 47 * n;
    case bcDatamatrix:
      return (L + 17) * n;
    case bcRFID:
      return (L / 2 + 20) * n;
    default:
      return 0;
  }
}
// clang-format on
