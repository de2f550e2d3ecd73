#pragma once
// The screen font that stands in for a resident printer font when no printer driver
// supplies one: Liberation Sans for the sans-serif faces, Liberation Serif for the serif
// faces, DejaVu Sans Mono for the fixed-pitch bitmap fonts (the "Vlo-cit" stand-in). The
// metric twins make measured sizes the same on every machine.

#include "model/printer_fonts.h"

#include <QFont>

// A font of fontHeight points drawn at dpi dots per inch; a fontWidth that is not 0 and
// differs from the height narrows or widens the characters in proportion.
QFont StandInScreenFont(TPrinterFonts font, int fontHeight, int fontWidth, double dpi);
