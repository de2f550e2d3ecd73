#pragma once
// Codabar: digits and "-$:/.+" between a start and a stop character A, B, C or D.

#include <QImage>
#include <QString>

#include "base/shared_types.h"
#include "barcodes/linear/bar_pattern.h"

// True for the characters drawn with two wide elements ("0"-"9", "-", "$"); the others
// have three.
bool CodabarIsShortChar(QChar c);

// The characters the symbol carries: text as it stands when it begins and ends with a
// start/stop letter (A-D, either case, taken as upper case), else "A" + text + "A".
QString CodabarSymbolText(const QString& text);

// Seven elements per character, a narrow gap between characters. Throws EMyException for a
// character outside the Codabar set or a start/stop letter inside the data.
TBarElements CodabarElements(const QString& text);
TBarPattern CodabarPattern(const QString& text, int narrow, int wide);

// Paints at narrow width narrow (0: the smallest that gives a whole wide width) and the
// ratio's wide width.
void PaintCodabarBitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, int narrow = 0);
