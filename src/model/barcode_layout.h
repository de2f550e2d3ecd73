#pragma once
// Laying an encoded symbol out in a barcode object's bitmap: the bars or modules stretched
// over the object, the human-readable line in Arial under them (the EAN/UPC digits in their
// groups). Sizes come from the object; the symbol from EncodeSymbol.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "barcodes/encode_symbol.h"

namespace BarcodeLayout {

// How the bars of a linear symbol are laid out: the object's size, the narrow width in
// printer dots at the label's resolution (N) and the zoom (Z) the human-readable digits
// follow, and the dots per module and per wide element of the work image.
struct TBarsLayout {
  int Width = 0;
  int Height = 0;
  double N = 1;
  double Z = 1;
  int Narrow = 1;
  int Wide = 1;
  bool HumanReadable = true;
};

// EAN-13, EAN-8, UPC-A, UPC-E and the add-ons: the digits in groups under the bars, the guard
// bars reaching down between them.
void DrawEANFamily(QImage& bitmap, TBarcodes kind, const TEncodedSymbol& symbol, const QString& text, TBarsLayout l);

// The other linear kinds: the bars over the object, readable in font under them.
void DrawLinear(QImage& bitmap, const TEncodedSymbol& symbol, const QString& readable, const QFont& font,
                TBarsLayout l);

// A picture of modules drawn stretched over a white width × height, as DrawModules draws the
// modules' picture (any picture: the one-bit route probes the stretch with it).
QImage StretchOverWhite(const QImage& work, int width, int height);

// Matrix and stacked symbols: the modules at moduleWidth × moduleHeight pixels, stretched
// over width × height.
void DrawModules(QImage& bitmap, const TBitMatrix& modules, int moduleWidth, int moduleHeight, int width, int height);

// An RFID tag has no symbol: its data is shown as text at zoom z.
void DrawRFID(QImage& bitmap, const QString& text, double z);

// Points at 96 pixels per inch, as the human-readable fonts are sized.
QFont ArialOfPoints(int points);

// A white 32-bit image of at least 1 × 1 pixels.
QImage WhiteImage(int width, int height);

// work drawn over target (nothing for an empty target or work).
void DrawStretched(QPainter& painter, const QRect& target, const QImage& work);

}  // namespace BarcodeLayout
