/*
 * Maps each barcode kind to its encoder and collects the outcome in one TEncodedSymbol, which the
 * two paint functions then turn into pixels. Linear kinds fill Bars, while matrix and stacked
 * kinds fill Modules. MeasureSymbol repeats the same choice by kind but takes a shorter way where
 * there is one, so a change to a kind's checks or options in EncodeSymbol has to be carried over
 * to it.
 */
#include "barcodes/encode_symbol.h"

#include <algorithm>

#include "base/check_digits.h"
#include "base/my_exception.h"
#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/code93_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "barcodes/linear/two_of_five_painter.h"
#include "barcodes/symbol_drivers/matrix_symbol_drivers.h"

namespace {

TBarElements Modules(const TBarPattern& pattern) { return TBarElements::FromModules(pattern); }

void RequireText(const QString& text, const char* symbology) {
  if (text.isEmpty()) throw EMyException(QStringLiteral("%1: no data to encode").arg(QLatin1String(symbology)));
}

// The add-ons take either length; the kind fixes which one the symbol carries.
void RequireAddOnLength(const QString& text, int digits) {
  if (text.size() != digits)
    throw EMyException(QStringLiteral("The EAN add-on \"%1\" needs %2 digits").arg(text).arg(digits));
}

}  // namespace

TEncodedSymbol EncodeSymbol(TBarcodes kind, const QString& text, const TSymbolOptions& o) {
  TEncodedSymbol s;
  // The default for every kind; the HIBC, ITF-14 and Code 128 cases replace it below.
  s.HumanReadable = text;
  switch (kind) {
    case bc3of9:
      s.Bars = Code39Elements(Code39SymbolText(text, o.FullASCII3of9));
      break;
    case bcHIBC:
      s.HumanReadable = HIBCSymbolText(text);
      // The bars are made from the completed text, so they and the readable line cannot differ.
      s.Bars = Code39Elements(s.HumanReadable);
      break;
    case bc2of5:
    case bc2of5Sum:
    case bcQuenvale:
    case bc2of5Morsk:
      s.Bars = Interleaved2of5Elements(text);
      break;
    case bcITF14:
      // The digits are checked before any bars are made, as the Interleaved 2 of 5 encoder is
      // shared with kinds that skip this check.
      RequireITF14Digits(text);
      s.Bars = Interleaved2of5Elements(text);
      s.BearerBars = true;
      s.HumanReadable = FormatITF14Text(text);
      break;
    case bcCodabar:
      s.Bars = CodabarElements(text);
      break;
    case bc2of5Industrial:
    case bc2of5IndustrialSum:
      s.Bars = Industrial2of5Elements(text);
      break;
    case bc128:
    case bcEAN128Dalkor:
      // The call that chooses the symbol values also receives the readable text to fill in;
      // MeasureSymbol passes nullptr there because it needs only the errors.
      s.Bars = Modules(Code128PatternOf(Code128PaintValues(text, o.Subset128, &s.HumanReadable)));
      break;
    case bcEAN128:
      s.Bars = Modules(Code128PatternOf(GS1128PaintValues(text)));
      break;
    case bc93:
      s.Bars = Modules(Code93Pattern(text));
      break;
    case bcEAN13:
    case bcEAN13Var:
      s.Bars = Modules(EAN13Pattern(text));
      break;
    case bcEAN8:
      s.Bars = Modules(EAN8Pattern(text));
      break;
    case bcUPCA:
      s.Bars = Modules(UPCAPattern(text));
      break;
    case bcUPCE:
      s.Bars = Modules(UPCEPattern(text));
      break;
    case bcEAN2:
    case bcEAN5:
      // Checked here because the pattern function is the same for both kinds: without this, five
      // digits given as an EAN-2 would come out as an EAN-5.
      RequireAddOnLength(text, kind == bcEAN2 ? 2 : 5);
      s.Bars = Modules(EANAddOnPattern(text));
      break;
    case bcPDF417:
      RequireText(text, "PDF417");
      s.Modules = EncodePDF417Symbol(text, o.PDF417);
      break;
    case bcDatamatrix:
      s.Modules = EncodeDatamatrixSymbol(text, o.DMFormat, o.DMEncoding);
      break;
    case bcQRCode:
      RequireText(text, "QR Code");
      s.Modules = EncodeQRCodeSymbol(text, o.QRLevel, o.QREncoding, o.QRFNC1, o.QRVersion);
      break;
    case bcDatabar:
      s.Modules = EncodeDatabarSymbol(text, o.DatabarType, o.DatabarRowSize);
      break;
    case bcRFID:
      // Leaves both Bars and Modules empty, so this kind does not end in the exception below.
      break;
    default:
      throw EMyException(QStringLiteral("No symbol for barcode kind %1").arg(int(kind)));
  }
  return s;
}

// This list must match the cases that MeasureSymbol handles itself; a kind added to one belongs in
// the other.
bool MeasuredWithoutEncoding(TBarcodes kind) {
  return kind == bcPDF417 || kind == bcDatamatrix || kind == bcQRCode || kind == bc128 || kind == bcEAN128Dalkor;
}

QSize MeasureSymbol(TBarcodes kind, const QString& text, const TSymbolOptions& o) {
  switch (kind) {
    case bcPDF417:
      // The same check as in EncodeSymbol, so that measuring an empty text fails with the same
      // message.
      RequireText(text, "PDF417");
      return MeasurePDF417Symbol(text, o.PDF417);
    case bcDatamatrix:
      return MeasureDatamatrixSymbol(text, o.DMFormat, o.DMEncoding);
    case bcQRCode:
      RequireText(text, "QR Code");
      return MeasureQRCodeSymbol(text, o.QRLevel, o.QREncoding, o.QRFNC1, o.QRVersion);
    case bc128:
    case bcEAN128Dalkor:
      // Choosing the symbol values meets every error the encoding would; the bars, which a
      // printer that draws the symbol itself never needs, are left unmade. Bars are no modules.
      Code128PaintValues(text, o.Subset128, nullptr);
      return {0, 0};
    default: {
      const TBitMatrix modules = EncodeSymbol(kind, text, o).Modules;
      return {modules.Width(), modules.Height()};
    }
  }
}

QImage PaintSymbolModules(const TBitMatrix& modules, int moduleWidth, int moduleHeight) {
  // An empty matrix still gives one white pixel, because a QImage of zero width or height is a
  // null image. Otherwise 10 x 10 modules at 3 x 2 pixels give 30 x 20.
  QImage image(std::max(modules.Width() * moduleWidth, 1), std::max(modules.Height() * moduleHeight, 1),
               QImage::Format_ARGB32);
  image.fill(Qt::white);
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < modules.Height(); ++y) {
    // A pixel in this format is one 32-bit QRgb, so the line can be filled by whole pixels: module
    // x covers moduleWidth of them from x * moduleWidth on.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * moduleHeight));
    for (int x = 0; x < modules.Width(); ++x)
      if (modules.Get(x, y)) std::fill_n(line + x * moduleWidth, moduleWidth, black);
    // The module row's other pixel lines repeat its first.
    for (int k = 1; k < moduleHeight; ++k)
      std::copy_n(line, image.width(), reinterpret_cast<QRgb*>(image.scanLine(y * moduleHeight + k)));
  }
  return image;
}

// Widths are settled first, by expanding the elements with narrow and wide; the painting functions
// then work on the finished pattern. textBand has no effect on a symbol with bearer bars.
void PaintSymbolBars(QImage& bitmap, const TEncodedSymbol& symbol, int narrow, int wide, int textBand) {
  const TBarPattern bars = symbol.Bars.Expand(narrow, wide);
  if (symbol.BearerBars)
    PaintWithBearerBars(bitmap, bars, narrow);
  else
    PaintBarPattern(bitmap, bars, 1, textBand);
}
