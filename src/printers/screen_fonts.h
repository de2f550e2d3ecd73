#pragma once
// Screen fonts that imitate printer-resident fonts. The label files and the printer tables
// name Windows faces; one table turns each into a face installed here (metric twins where
// they exist, so measured sizes are the same on every machine).

#include "base/shared_types.h"
#include "model/printer_fonts.h"
#include "model/screen_face_names.h"  // ScreenFaceName, the one face-name table

#include <QFont>
#include <QString>

// A font described the way the printer tables give it: a face of the table above, a
// height in pixels (negative: the character height, positive: the cell height), an average
// character width in pixels (0: the face's own), a weight (400 normal, 700 bold) and fixed
// pitch. The escapement is not part of a QFont: the caller turns what it draws.
QFont MakeScreenFont(const QString& face, int height, int width, int weight, bool fixedPitch);

// A font as the printer tables describe it (the arguments of MakeScreenFont).
struct TScreenFontSpec {
  QString Face;
  int Height = 0;
  int Width = 0;
  int Weight = 400;
  bool FixedPitch = true;
  bool operator==(const TScreenFontSpec&) const = default;
};

// The default screen font of a printer font (the base driver's mapping): face and size by
// the font and the resolution class; fontHeight and zoom are the text object's, scale the
// drawing scale.
TScreenFontSpec DefaultPrinterFontSpec(TPrinterFonts font, TDPI dpiType, int fontHeight, double zoom, double scale);

// The font with its average character width set so that text drawn in it is
// fontWidth / fontHeight as wide as the font's height would make it, measured on text. An
// empty text returns the font unchanged.
QFont GetFontWithCharWidth(const QString& text, int fontWidth, int fontHeight, const QFont& font);
