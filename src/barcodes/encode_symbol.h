#pragma once
// One encoding of a barcode object's symbol: the bars of a linear symbol or the modules of a
// matrix or stacked one, and the text its human-readable line shows. Encoding knows nothing
// of dots, zoom or fonts: the barcode object lays the result out at the widths it draws
// with, so one encoding serves measuring, the screen and the printer.

#include <QImage>
#include <QSize>
#include <QString>

#include "base/shared_types.h"
#include "barcodes/bit_matrix.h"
#include "barcodes/linear/bar_pattern.h"
#include "barcodes/linear/barcode_kinds.h"
#include "barcodes/qr/qr_code_types.h"
#include "barcodes/symbol_drivers/symbol_drivers.h"

// The barcode object's settings that change what a symbol encodes. Each kind reads only its
// own; the rest may hold anything.
struct TSymbolOptions {
  TSubset128 Subset128 = ssB;  // Code 128
  bool FullASCII3of9 = false;  // Code 39
  TPDF417Settings PDF417;
  int DMFormat = 0;    // Data Matrix: the ordinal of the object's TDMPreferredFormat
  int DMEncoding = 0;  // and of its TDMEncodingMode
  TQRCodeECLevel QRLevel = qrecLEVEL_Q;
  TQRCodeEncoding QREncoding = qreAUTO;
  TQRCodeFNC1Mode QRFNC1 = qrFNC1NO;
  int QRVersion = 1;  // the smallest version tried: the object's QRCodeMaskNo
  int DatabarType = 0;
  int DatabarRowSize = 4;
  bool operator==(const TSymbolOptions&) const = default;
};

struct TEncodedSymbol {
  // Linear kinds: bars and spaces from the first bar.
  TBarElements Bars;
  bool BearerBars = false;  // ITF-14: framed by bearer bars
  // Matrix and stacked kinds: the modules, (0,0) top left; GS1 DataBar one row per pixel
  // line (its rows have heights of their own).
  TBitMatrix Modules;
  // The text as given, except where the symbol shows another: Code 128 without its markers,
  // HIBC with its check character, ITF-14 in its digit groups.
  QString HumanReadable;
};

// text is what the symbol carries: the object's text with its check digits; Code 128 its
// stored text with the program's markers; GS1-128 the raw GS1 data ("&G" after variable-length
// elements); Data Matrix, QR Code and DataBar the text in their encoders' GS1 forms. Throws
// EMyException (or the encoder's own error) for data the kind cannot carry and for an empty
// QR Code or PDF417 text; an empty Data Matrix or DataBar text, or a DataBar type without a
// symbol, gives no modules. RFID tags have no symbol: only the text comes back.
TEncodedSymbol EncodeSymbol(TBarcodes kind, const QString& text, const TSymbolOptions& options);

// The width and height of EncodeSymbol(kind, text, options).Modules, and the errors it throws
// for the value. QR Code, Data Matrix and PDF417 stop once their size is chosen, before the
// error correction, placement and masking that are nearly all of an encoding's work, and Code
// 128 checks its values without making its bars (see MeasuredWithoutEncoding); the other kinds
// are encoded.
QSize MeasureSymbol(TBarcodes kind, const QString& text, const TSymbolOptions& options);
// Whether MeasureSymbol finds the kind's size without encoding it.
bool MeasuredWithoutEncoding(TBarcodes kind);

// The modules as a white 32-bit image with black modules of moduleWidth × moduleHeight
// pixels (at least 1 × 1 pixels in all).
QImage PaintSymbolModules(const TBitMatrix& modules, int moduleWidth, int moduleHeight);

// The bars into bitmap as PaintBarPattern does (1-bit, bitmap's height), each module or
// narrow element `narrow` dots and each wide element `wide` dots; ITF-14 within its frame.
void PaintSymbolBars(QImage& bitmap, const TEncodedSymbol& symbol, int narrow, int wide, int textBand);
