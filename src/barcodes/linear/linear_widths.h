#pragma once
// Narrow and wide bar widths of the two-width symbologies, and the width of a whole
// linear symbol in dots, used for fitting barcodes to a printer's resolution.

#include <QString>

#include "base/shared_types.h"
#include "barcodes/linear/barcode_kinds.h"

// The ratio code of two widths: Round(1000 × wide / narrow) 2000, 2333, 2500, 2667, 3000
// give bcr1to2 .. bcr1to3, anything else bcrDefault.
TBarCodeRatio RatioCodeFromRatio(int narrow, int wide);

// True for the kinds whose wide bars follow the ratio code.
bool HasBarRatio(TBarcodes kind);

// The wide width that goes with narrow width n; thickBar is what PDF417 keeps.
int WideBarWidth(int narrow, int ratio, TBarcodes kind, int thickBar = 0);

// The smallest narrow width whose wide width is a whole number of dots.
int MinNarrowBarWidth(int ratio, TBarcodes kind);

// Width in dots of the whole symbol of text at narrow width n; 0 for an empty text and
// for the kinds that are not linear. Sizes follow what the painters draw: Code 93 with its
// two check characters, the five-digit add-on with its 47 modules, Codabar with the start
// and stop characters the painter adds when the text has none.
int BarcodeWidth(TBarcodes kind, const QString& text, int narrow, int ratio);
