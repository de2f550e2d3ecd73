#pragma once
// PDF417 and GS1 DataBar from the label's texts to their modules, without a quiet zone.
// An encoder's error reaches the caller.

#include <QSize>
#include <QString>

#include "barcodes/bit_matrix.h"
#include "barcodes/pdf417/pdf417.h"

struct TPDF417Settings {
  int Columns = 10, Rows = 0, ECLevel = 0;
  TPDF417Encoding Mode = PDF_BINARY;
  bool Truncated = false;
  bool operator==(const TPDF417Settings&) const = default;
};

// One matrix row per symbol row; the text's numeric mnemonics reach the encoder as characters.
TBitMatrix EncodePDF417Symbol(const QString& text, const TPDF417Settings& s);
// Width and height of EncodePDF417Symbol's matrix, and its errors, without error correction.
QSize MeasurePDF417Symbol(const QString& text, const TPDF417Settings& s);

// DataBar type: 0 omnidirectional, 1 stacked, 2 truncated, 3 stacked omnidirectional,
// 4 Limited, 5 Expanded, 6 Expanded Stacked (rowSize div 2 pairs per row). The rows of a
// DataBar symbol have heights of their own, so the matrix has one row per pixel line at one
// pixel per module: stacked and truncated symbols are 13 lines high, Limited 10. An empty
// text and an unknown type have no modules.
TBitMatrix EncodeDatabarSymbol(const QString& text, int type, int rowSize);
