#pragma once
// The 2D components of GS1 composite symbols: CC-A, CC-B (MicroPDF417 rows) and CC-C
// (PDF417 rows). Each compacts its GS1 data (the general-purpose compaction of rss_util.h),
// adds error correction and returns its module rows (0 space, 1 bar), to be drawn above the
// linear symbol.

#include <QString>

#include "barcodes/databar/module_rows.h"

class TJ4LCC {
 public:
  virtual ~TJ4LCC() = default;
  QString Code;
  int PDFRows = 0;
  int PDFColumns = 10;
  int moduleWidth = 1;
  int CurrentX = 0, CurrentY = 0;
  // The component's rows; empty when nothing fits.
  virtual TBarMatrix paintPDF417() = 0;

  // Writes "b"/"w" letters with digit widths (each times moduleWidth) into `row` from `column`.
  // Returns the cells written. A width "w" is not a width: it raises an error.
  int PutPattern(std::vector<int8_t>& row, const QString& colours, int column, const QString& widths) const;
  static QString WidthsFromBits(uint32_t pattern17);

 protected:
  QByteArray Data() const;
};

class TJ4LCC_A : public TJ4LCC {
 public:
  TBarMatrix paintPDF417() override;  // falls back to CC-B when the data needs it
  int SelectedVariant = -1;           // 0..16 after painting (2, 3, 4 columns in turn)
};

class TJ4LCC_B : public TJ4LCC {
 public:
  TBarMatrix paintPDF417() override;
  int SelectedVariant = -1;  // MicroPDF417 variant index after painting
  int SizeIndex = -1;        // when set, the CC-B size index of the column count (skips compaction sizing)
};

class TJ4LCC_C : public TJ4LCC {
 public:
  TJ4LCC_C() { Code = QStringLiteral("This is a PDF417 Barcode"); }
  bool AutoFit = true;
  int PDFMaxRows = 0;
  int FRuntimeRows = 0;
  int PDFECLevel = 0;
  TBarMatrix paintPDF417() override;
};

// CC-A of `columns` (2..4) data columns, or CC-B when the data needs it; empty when neither fits.
TBarMatrix CompositeComponentMatrix(const QString& data, int columns);
