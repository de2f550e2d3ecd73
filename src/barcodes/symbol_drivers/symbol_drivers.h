#pragma once
// Measuring and painting PDF417 and GS1 DataBar for label bitmaps: each call makes its own
// encoder, and an encoder's error reaches the caller (nothing is painted then).

#include <QImage>
#include <QSize>
#include <QString>

#include "barcodes/pdf417/pdf417.h"

struct TPDF417Settings {
  int Columns = 10, Rows = 0, ECLevel = 0;
  TPDF417Encoding Mode = PDF_BINARY;
  int RowHeight = 7, ModuleWidth = 1;
  bool Truncated = false;
};

QSize GetPDF417Size(const QString& text, const TPDF417Settings& s);
void PaintPDF417Bitmap(QImage& bitmap, const QString& text, const TPDF417Settings& s);

// DataBar type: 0 omnidirectional, 1 stacked, 2 truncated, 3 stacked omnidirectional,
// 4 Limited, 5 Expanded, 6 Expanded Stacked (rowSize div 2 pairs per row).
QSize MeasureDatabar(const QString& text, int type, int rowSize);
QSize GetDatabarSize(const QString& text, int type, int moduleHeight, int rowSize);
void PaintDatabarBitmap(QImage& bitmap, const QString& text, int type, int rowSize);
