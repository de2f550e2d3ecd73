#pragma once
// Enumerations and small types of the object models.
//
// THAlignment, TVAlignment and TSide are declared opaque in app/shared_types.h (the INI
// reads and validators need them before this subsystem exists); their enumerators live
// here. Ordinals are stored in label files: never reorder.

#include "base/shared_types.h"

#include <cstdint>

// Only "none" and "centre on the label" have a meaning; the stored range is 0..3 and the
// ordinals 2 and 3 are kept as read.
enum THAlignment : int { haNone, haCenter };
enum TVAlignment : int { vaNone, vaCenter };

enum TSide : int { sdFront, sdBack };

// The state of a counter's time-reset rule.
enum TCounterResetFlag : int { rfZero, rfAfterUserEdit, rfAfterUserEditReadyToReset, rfShouldDoReset };

// A Pascal date-time: days since 1899-12-30, the fraction is the time of day
// (app/delphi_rtl.h converts).
using TDateTime = double;

// Raster operations that combine an object's bitmap with the label image (the codes the
// label files and drivers know them by).
enum TRasterOp : std::uint32_t {
  ropSrcAnd = 0x8800C6,     // source AND destination
  ropSrcInvert = 0x660046,  // source XOR destination
  ropDSna = 0x220326,       // destination AND NOT source
  ropDSxn = 0x990066        // destination XNOR source
};
