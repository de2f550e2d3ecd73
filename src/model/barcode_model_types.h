#pragma once
// Enumerations of the barcode objects that label files store by ordinal: never reorder.
// The barcode kinds themselves (TBarcodes) live with the linear painters.

#include "base/check_digits.h"  // TRFIDLockState
#include "base/shared_types.h"
#include "barcodes/linear/barcode_kinds.h"

// Data Matrix sizes: automatic, the 24 squares, then the six rectangles (codes 0..30).
enum TDMPreferredFormat : int {
  dmfAuto,
  dmf10x10,
  dmf12x12,
  dmf14x14,
  dmf16x16,
  dmf18x18,
  dmf20x20,
  dmf22x22,
  dmf24x24,
  dmf26x26,
  dmf32x32,
  dmf36x36,
  dmf40x40,
  dmf44x44,
  dmf48x48,
  dmf52x52,
  dmf64x64,
  dmf72x72,
  dmf80x80,
  dmf88x88,
  dmf96x96,
  dmf104x104,
  dmf120x120,
  dmf132x132,
  dmf144x144,
  dmf8x18,
  dmf8x32,
  dmf12x26,
  dmf12x36,
  dmf16x36,
  dmf16x48
};

enum TRFIDMemoryBank : int { rmbReserved, rmbEPC, rmbTID, rmbUser };
enum TRFIDDataFormat : int { rdfASCII, rdfHex };
enum TRFIDHexConversion : int { rhcANSI, rhcUTF8, rhcUTF16 };
enum TRFIDDataSource : int { rdsFixed, rdsComponent, rdsDatabase };
