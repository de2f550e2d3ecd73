#pragma once
// Character classes of QR Code, the automatic choice of modes and the writing of segments.

#include <vector>
#include <cstddef>

#include "barcodes/qr/qr_bit_string.h"
#include "base/char_classes.h"
#include "barcodes/qr/qr_tables.h"

namespace QRSegments {

// Inside a GS1 (FNC1) symbol "%" in alphanumeric mode stands for FNC1, so a data "%" is
// kept out of that mode there.
struct TQRCharClasses {
  bool Fnc1 = false;
  static bool IsByte(int c) { return c >= 0 && c <= 255; }
  // Shift JIS double-byte codes of the kanji mode; a trail byte below 0x40 has no kanji value.
  static bool IsKanji(int c) {
    return ((c >= 0x8140 && c <= 0x9FFC) || (c >= 0xE040 && c <= 0xEBBF)) && (c & 0xFF) >= 0x40;
  }
  bool IsAlnum(int c) const { return QRTables::AlphaValue(c) >= 0 && !(Fnc1 && c == '%'); }
  bool IsLetter(int c) const { return IsAlnum(c) && !IsDigit(c); }
  bool IsByteOnly(int c) const { return IsByte(c) && !IsAlnum(c); }
  bool Fits(QRTables::TQRMode mode, int c) const;
};

// One mode per character, by the look-ahead rules of the version's group (1-8, 9-26, 27-40).
// Every character must be a byte value or a kanji code.
std::vector<QRTables::TQRMode> AssignModes(const int* chars, int count, int version, const TQRCharClasses& classes);

// Writes characters as segments of one mode (several when the count indicator overflows).
void WriteSegment(TBitString& bits, QRTables::TQRMode mode, const int* chars, int count, int version);

// Writes characters in automatic modes: each run of equal modes is one segment.
void WriteAuto(TBitString& bits, const int* chars, int count, int version, const TQRCharClasses& classes);

}  // namespace QRSegments
