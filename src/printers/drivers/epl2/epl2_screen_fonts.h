#pragma once
// The screen fonts that stand for the EPL2 printer fonts on the design surface: face, height
// and width by font and resolution class, scaled by the text's zoom. Pure functions.

#include "model/printer_fonts.h"
#include "printers/screen_fonts.h"

// The font of the table for a printer font; fontHeight, zoom are the text's, scale the
// drawing scale.
TScreenFontSpec Epl2ScreenFontSpec(TPrinterFonts font, TDPI dpiType, int fontHeight, double zoom, double scale);
