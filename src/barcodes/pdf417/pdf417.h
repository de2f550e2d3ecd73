#pragma once
// PDF417 encoder: text to codewords to a module matrix (one matrix row per symbol row).
// Painting with pixel sizes and shaving is the symbol drivers' job.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

#include "barcodes/bit_matrix.h"

enum TPDF417Encoding { PDF_BINARY, PDF_TEXT, PDF_NUMERIC };

class TPDF417 {
 public:
  TPDF417();

  QString Code = QStringLiteral("This is a PDF417 Barcode");  // one byte per character (low 8 bits)
  TPDF417Encoding PDFMode = PDF_BINARY;
  int PDFECLevel = 0;   // 0..8; outside that range it is clamped
  int PDFColumns = 10;  // 1..30; outside that range 1 is used
  int PDFRows = 0;      // minimum rows, 0 = computed; above 90 it is taken as 90
  bool PDFTruncated = false;
  int BarWidthPixels = 1;
  int BarHeightPixels = 7;  // 0 is taken as 6
  int HorizontalPixelShaving = 0;
  int VerticalPixelShaving = 0;
  int LeftMargin = 10;
  int TopMargin = 10;
  int offsetX = 0;
  int offsetY = 0;
  bool AutoFit = true;

  int PDFMaxRows() const { return FMaxRows; }
  void setPDFMaxRows(int rows) { FMaxRows = rows > 90 ? 90 : rows; }

  // Macro PDF417 (off while PDFMacroSegment is -1).
  int PDFMacroSegment = -1;
  int PDFMacroSegmentCount = -1;
  QString PDFMacroFileId;
  QString PDFMacroFileName;
  QString PDFMacroSender;
  QString PDFMacroAddresse;
  QString PDFMacroTimeStamp;
  int PDFMacroFileSize = 0;
  bool MacroPDFLastSegment = false;
  std::vector<int> PDFPointerNextData;
  QByteArray codeBinary;  // when set, the data itself (instead of Code)

  void resetMacroPDF();
  // Splits the data into Macro segments; PDFMacroSegmentCount gets their number.
  void prepareMacroPDF();

  // Compacts the data, adds error correction and lays out the rows.
  // Raises an error when the data does not fit the settings: never a cut symbol.
  void Encode();
  // Encode without the error correction (most of an encoding's work): RuntimeRows and
  // ModulesPerRow as Encode sets them, and its errors; Codewords then lack the correction.
  void Measure();

  // After Encode: every codeword (length descriptor first, correction last).
  const std::vector<int>& Codewords() const { return FCodewords; }
  int RuntimeRows() const { return FRuntimeRows; }
  int RuntimeColumns() const { return FColumns; }
  int RuntimeECLevel() const { return FLevel; }
  // Modules of one row: start, left indicator, data, right indicator, stop (or the truncated bar).
  int ModulesPerRow() const;
  // One matrix row per symbol row, no quiet zone.
  TBitMatrix Matrix() const;
  // Size as painted at BarWidthPixels × BarHeightPixels from the margins.
  int CurrentX() const;
  int CurrentY() const;

 private:
  QByteArray Data() const;
  std::vector<int> MacroBlock() const;
  void EncodeBinary(const QByteArray& data, int start, int macroLength);
  bool EncodeText(const QByteArray& data, int start, int macroLength);
  void EncodeNumeric(const QByteArray& data, int start, int macroLength);
  void Finish(std::vector<int> cw, int total, int macroLength, const std::vector<int>& macro);
  int ECCount() const { return 2 << FLevel; }

  int FMaxRows = 0;
  bool FPreparingMacro = false;
  bool FMeasuring = false;
  int FColumns = 1;
  int FLevel = 0;
  int FRuntimeRows = 0;
  std::vector<int> FCodewords;
};

// Numeric compaction of a digit string: "1" in front, base 900, most significant first.
std::vector<int> PDF417NumericGroup(const QByteArray& digits);
