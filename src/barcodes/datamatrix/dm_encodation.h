#pragma once
// Data Matrix data codewords from processed text: ASCII, C40, Text, Base256 and the automatic
// choice between them.

#include <cstdint>
#include <cstddef>
#include <vector>

#include "barcodes/datamatrix/datamatrix_types.h"
#include "barcodes/datamatrix/dm_tilde.h"

struct TDmCodewords {
  std::vector<uint8_t> Codewords;
  // Set when C40 or Text was in force at the end of the data: where the final unlatch is,
  // how many C40/Text values were pending (0-2) and how many ASCII codewords follow it.
  bool EndsInC40Text = false;
  int C49rest = 0;
  int FinalUnlatch = -1;
  int TrailingAscii = 0;
};

TDmCodewords DmEncode(const TDmText& text, TEncoding encoding);

// The encodation the look-ahead picks at a position with an encodation in force
// (E_ASCII, E_C40, E_TEXT or E_BASE256).
TEncoding DmLookAhead(const TDmText& text, int pos, TEncoding inForce);

// The 255-state randomising of Base256 codewords and the 253-state randomising of pads, at a
// codeword position counted from 1.
uint8_t DmRandomize255(int value, int position);
uint8_t DmRandomize253(int value, int position);
