#pragma once
// QR Code model 2 encoder: a text (or character codes) and settings in, a module matrix out.
// Painting is the caller's: the matrix has no quiet zone.

#include <QString>
#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <vector>

#include "barcodes/bit_matrix.h"
#include "barcodes/qr/qr_code_types.h"

class TQRCode {
 public:
  QString code;                        // text to encode
  TQRCodeEncoding encoding = qreAUTO;  // qreAUTO_SW is taken as qreAUTO
  TQRCodeECLevel correctionLevel = qrecLEVEL_L;
  TQRCodeFNC1Mode fnc1Mode = qrFNC1NO;
  int applicationIndicator = 0;  // low 8 bits written after FNC1 in second position
  int eci = -1;                  // ECI designator; negative: none
  bool structuredAppend = false;
  int structuredAppendIndex = 1;    // 1-16
  int structuredAppendCounter = 1;  // 1-16
  bool ProcessTilde = false;
  int preferredVersion = 1;     // the fixed version, or the smallest one tried
  bool autoConfigurate = true;  // choose the version

  // Character codes (bytes, or Shift JIS codes for kanji) to encode instead of `code`;
  // tilde escapes are then not processed.
  void setCodeBinary(const std::vector<int>& codes);

  // Encodes the settings. Throws EMyException when the data cannot be carried as given: a
  // character that is neither a byte nor a kanji code, data beyond version 40 at the level,
  // a fixed version too small, a preferred version above 40. A fixed mode that meets a
  // character outside its set encodes the whole text in automatic modes instead.
  TBitMatrix Encode();
  // The version Encode chooses for the settings, found without error correction, placement or
  // masking (which is nearly all of an encoding's work), and the same errors. The symbol is
  // 17 + 4 × version modules square.
  int Measure();

  int selectedVersion() const { return FSelectedVersion; }
  int selectedMask() const { return FSelectedMask; }
  // Data codewords (with pads) and the interleaved final sequence of the last encoding.
  const std::vector<uint8_t>& DataCodewords() const { return FDataCodewords; }
  const std::vector<uint8_t>& FinalCodewords() const { return FFinalCodewords; }
  // Length in bits of the data stream (before terminator and pads) of the last encoding.
  int StreamBits() const { return FStreamBits; }

 private:
  // Reads the input and builds its data stream into bits for the version chosen, which it
  // returns; throws what Encode throws for data it cannot carry. Encode and Measure share it,
  // so a measurement is the encoder's own choice.
  int ChooseVersion(class TBitString& bits);
  void BuildStream(int version, class TBitString& bits) const;
  void MakeCodewords(const class TBitString& bits, int version);

  std::vector<int> FCodeBinary;
  bool FUseBinary = false;
  // Filled from the input for each encoding.
  std::vector<int> FChars;
  std::vector<int> FControlChars;
  bool FAutoModes = true;

  int FSelectedVersion = -1;
  int FSelectedMask = -1;
  int FStreamBits = 0;
  std::vector<uint8_t> FDataCodewords;
  std::vector<uint8_t> FFinalCodewords;
};
