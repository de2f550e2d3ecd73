#pragma once
// The resident fonts of ZPL II printers as the printer-font texts use them: the font
// letter, the default cell size in dots and the height of the screen font that shows them.

#include "base/shared_types.h"
#include "model/printer_fonts.h"

#include <QString>

struct TZPLFont {
  char Letter;              // 0 for a font ZPL II does not have
  int Height200, Width200;  // default size at 203 dpi
  int Height, Width;        // default size at the other resolutions
};

const TZPLFont& ZPLFont(TPrinterFonts font);
// "" for a font without a letter.
QString ZPLFontLetter(TPrinterFonts font);
// The screen font's height (negative: a character height) for a text of that font.
int ZPLScreenFontHeight(TPrinterFonts font, int fontHeight, double zoom);
