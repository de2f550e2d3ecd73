#pragma once
// Data Matrix ECC 200 encoder: bytes and settings in, a module matrix out (no quiet zone).
// The caller converts text to bytes (the system's ANSI code page) and paints the matrix.

#include <QByteArray>
#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <vector>

#include "barcodes/bit_matrix.h"
#include "barcodes/datamatrix/datamatrix_types.h"

struct TDmCodewords;
struct TDmSymbolSize;

class TDatamatrix {
 public:
  QByteArray code = QByteArrayLiteral("This is a test of the barcode DataMatrix");
  TEncoding Encoding = TEncoding::E_ASCII;
  TFormat PreferredFormat = TFormat::AUTO;
  bool ProcessTilde = false;

  // Encodes the settings. Throws EMyException when the data does not fit 144 × 144; the
  // previous size and matrix then stay. A preferred size too small for the data gives way to
  // the smallest that holds it.
  TBitMatrix Encode();
  // Sets CalculatedFormat, rows and cols as Encode does, and throws what it throws, without
  // error correction or placement.
  void Measure();

  TFormat CalculatedFormat() const { return FCalculatedFormat; }
  int rows() const { return FRows; }
  int cols() const { return FCols; }
  // Data codewords (with pads, before error correction) and the final interleaved sequence.
  const std::vector<uint8_t>& DataCodewords() const { return FDataCodewords; }
  const std::vector<uint8_t>& FinalCodewords() const { return FFinalCodewords; }

 private:
  // The data's codewords into cw and the size Encode draws them in: the one choice both
  // Encode and Measure make.
  const TDmSymbolSize& ChooseSymbol(TDmCodewords& cw) const;

  TFormat FCalculatedFormat = TFormat::AUTO;
  int FRows = 0;
  int FCols = 0;
  std::vector<uint8_t> FDataCodewords;
  std::vector<uint8_t> FFinalCodewords;
};
