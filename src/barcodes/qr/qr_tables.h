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

// The 15 bits of format information for the level's two format bits (L 01, M 00, Q 11, H 10)
// and a mask (0-7), BCH-coded and XORed with 101010000010010; bit 0 is written first.
int FormatInformation(int formatBits, int mask);
// The 18 bits of version information (versions 7 and up), BCH-coded.
int VersionInformation(int version);

// Width of the character count indicator of a mode (numeric, alphanumeric, byte, kanji).
enum TQRMode { qmNumeric, qmAlpha, qmByte, qmKanji };
int CharCountBits(TQRMode mode, int version);
int ModeIndicator(TQRMode mode);

// Value of an alphanumeric character, -1 for a character outside the 45.
int AlphaValue(int c);

}  // namespace QRTables
