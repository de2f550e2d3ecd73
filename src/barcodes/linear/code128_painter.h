#pragma once
// Code 128 and GS1-128 painters over the Code 128 encoder and its symbol patterns.
//
// Texts carry the program's markers: "&G" FNC1 in every set; "&D" to set C, "&E" to set B,
// "&F" to set A. With a chosen set (ssA, ssB, ssC) the text is drawn from that set with its
// markers as functions; a marker for the set in force changes nothing. With ssAuto the
// encoder chooses the sets and only "&G" is a marker: the rest is data.

#include <QImage>
#include <QString>
#include <vector>

#include "base/shared_types.h"
#include "barcodes/linear/bar_pattern.h"

// The symbol values from start to stop, check value included. humanReadable, when given,
// receives the data characters (no function or switch characters). Throws EMyException for
// a character the set in force cannot carry (a lower-case letter in set A, a control
// character in set B, a lone digit or a non-digit in set C, anything above 255) and for a
// text that gives no symbol character.
std::vector<int> Code128PaintValues(const QString& text, TSubset128 subset, QString* humanReadable = nullptr);

TBarPattern Code128PatternOf(const std::vector<int>& values);

// Paints the symbol (11 modules per symbol character, 13 for the stop) at moduleWidth dots
// per module and returns its human-readable text.
QString PaintCode128Bitmap(QImage& bitmap, const QString& text, TSubset128 subset, int moduleWidth = 1);

// GS1-128 of raw GS1 data ("&G" after variable-length elements): the set C layout of the
// data with a leading FNC1. Throws EMyException for empty data and like Code128PaintValues.
std::vector<int> GS1128PaintValues(const QString& gs1Data);
void PaintGS1128Bitmap(QImage& bitmap, const QString& gs1Data, int moduleWidth = 1);
