#pragma once
// Code 39 (with its full ASCII form) and HIBC, which is Code 39 with a modulo-43 check
// character.

#include <QImage>
#include <QString>

#include "barcodes/linear/bar_pattern.h"

// The Code 39 value of a character: "0"-"9" 0-9, "A"-"Z" 10-35, "-" 36, "." 37, space 38,
// "$" 39, "/" 40, "+" 41, "%" 42, "*" 43; -1 for any other character.
int Code39Value(QChar c);

// The modulo-43 check character of text (characters without a value count 0).
QChar Code39CheckChar(const QString& text);

// Each character below 128 as its full ASCII pair ("%U" for NUL, "$A" for 1, "+A" for
// "a" ...); characters from 128 on take the entry of the space, as printers do.
QString Code39FullASCII(const QString& text);

// The text the symbol carries: with fullASCII its full ASCII form. Throws EMyException for
// a character Code 39 cannot carry (lower case or "*" without full ASCII, anything from
// 128 on with it).
QString Code39SymbolText(const QString& text, bool fullASCII);

// HIBC data followed by its check character.
QString HIBCSymbolText(const QString& text);

// Start, the characters, stop, each followed by a narrow gap except the stop: 9 elements
// per character. Throws EMyException for a character outside the 43 of the table.
TBarElements Code39Elements(const QString& text);
TBarPattern Code39Pattern(const QString& text, int narrow = 1, int wide = 3);

// Paints Code39Pattern at one dot per unit: width 16 × L + 31 with the default widths.
void PaintCode39Bitmap(QImage& bitmap, const QString& text, int narrow = 1, int wide = 3);
