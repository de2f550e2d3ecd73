#pragma once
// The 2 of 5 codes: interleaved (with ITF-14 and its bearer bars) and industrial.

#include <QImage>
#include <QString>

#include "base/shared_types.h"
#include "barcodes/linear/bar_pattern.h"

// Interleaved 2 of 5 at the given element widths: start, digit pairs (the first digit in
// the bars, the second in the spaces), stop. Throws EMyException for a non-digit and for
// an odd digit count (a digit cannot be left out of the symbol).
TBarElements Interleaved2of5Elements(const QString& text);
TBarPattern Interleaved2of5Pattern(const QString& text, int narrow, int wide);

// Industrial 2 of 5: start, each digit's five bars each followed by a narrow space, stop.
// Throws EMyException for a non-digit.
TBarElements Industrial2of5Elements(const QString& text);
TBarPattern Industrial2of5Pattern(const QString& text, int narrow, int wide);

// Throws EMyException unless text is 14 digits whose last is the check digit of the others.
void RequireITF14Digits(const QString& text);

// ITF-14's frame: the bars centred in 3 narrow widths more, bearer bars of
// Round(0.12 × height) rows across the top and bottom of the bitmap's height.
void PaintWithBearerBars(QImage& bitmap, const TBarPattern& bars, int narrow);

// Paints interleaved 2 of 5 with narrow width narrow (0: the smallest that gives a whole
// wide width for the ratio) over the bitmap's height. bcrDefault is 2:5 for ITF-14 and 1:3
// otherwise. With itf14 the text must be 14 digits with a valid check digit; the bitmap
// gets 3 narrow widths more, the bars centred, and bearer bars of Round(0.12 × height)
// rows across the top and bottom.
void PaintInterleaved2of5Bitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, bool itf14, int narrow = 0);

// Paints industrial 2 of 5; bcrDefault is 1:3.
void PaintIndustrial2of5Bitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, int narrow = 0);
