#pragma once
// Code 93 with its full ASCII form and its two check characters C and K.

#include <QImage>
#include <QString>

#include "barcodes/linear/bar_pattern.h"

// True for the 43 characters with a symbol of their own ("0"-"9", "A"-"Z", "-", ".", space,
// "$", "/", "+", "%"); the other characters 0..127 take a shift symbol and a letter.
bool Code93IsBasicChar(QChar c);

// The symbol values of text: each basic character its value 0..42, any other character
// below 128 a shift value (43 "($)", 44 "(%)", 45 "(/)", 46 "(+)") and a letter, then the
// check values C and K. Throws EMyException for a character from 128 on.
std::vector<int> Code93Values(const QString& text);

// Start, the values, stop and the termination bar: 9 modules per symbol, 9 × n + 19 in all
// for n values.
TBarPattern Code93Pattern(const QString& text);

void PaintCode93Bitmap(QImage& bitmap, const QString& text, int moduleWidth = 1);
