#pragma once
// The fixed tables of QR Code model 2, versions 1 to 40.

#include <vector>
#include <cstddef>

#include "barcodes/qr/qr_code_types.h"

namespace QRTables {

constexpr int MinVersion = 1;
constexpr int MaxVersion = 40;

inline int SymbolSide(int version) { return 17 + 4 * version; }

// All codewords (data and error correction) a version holds.
int TotalCodewords(int version);
// Data codewords of a version at a level.
int DataCodewords(int version, TQRCodeECLevel level);
// Error correction codewords in each block, and the number of blocks.
int EccCodewordsPerBlock(int version, TQRCodeECLevel level);
int BlockCount(int version, TQRCodeECLevel level);

// Centres of the alignment patterns on either axis; empty for version 1.
std::vector<int> AlignmentCentres(int version);

// Width of the character count indicator of a mode (numeric, alphanumeric, byte, kanji).
enum TQRMode { qmNumeric, qmAlpha, qmByte, qmKanji };
int CharCountBits(TQRMode mode, int version);
int ModeIndicator(TQRMode mode);

// Value of an alphanumeric character, -1 for a character outside the 45.
int AlphaValue(int c);

}  // namespace QRTables
