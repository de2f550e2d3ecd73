#pragma once
// The strip a barcode keeps free for its human-readable line when the printer draws the bars
// and the driver writes the line itself (EPL2, Easy Plug): how tall the strip is for each kind,
// the box left for the bars and the strip the line goes into. The numbers are the same for
// both languages, read in each one's unit (dots for EPL2, tenths of a millimetre for Easy
// Plug). Pure functions.

#include "barcodes/linear/barcode_kinds.h"
#include "base/shared_types.h"
#include "printers/drivers/field_placement.h"

// The height taken off the bars for the human-readable line of a kind and narrow module
// width; 0 for the kinds whose line the printer does not draw under the bars.
int HumanReadableAllowance(TBarcodes kind, int thinBar);

// The box of the bars: the object's box shrunk by allowance on the side its text lies on
// (fo0 the bottom, fo90 the left, fo180 the top, fo270 the right).
TFieldBox BarsBox(const TFieldBox& box, TFontOrientation orientation, int allowance);

// The strip of the box the human-readable line is written into: allowance deep, on the
// side BarsBox took it from.
TFieldBox TextStripBox(const TFieldBox& box, TFontOrientation orientation, int allowance);
