#pragma once
// One-bit bitmaps held as packed rows (QImage::Format_Mono: eight dots a byte, the leftmost
// dot in the high bit): the conversion to one bit by grey level and the exact quarter turns.
// Both work on whole rows of bytes: a label's graphics pass through them for every label a
// print sends, and going pixel by pixel through QImage::pixel/setPixel cost most of a print's
// time in the languages that send their barcodes as pictures.

#include <QImage>

// The bitmap as one bit per pixel: black (1) where its grey level (Qt's conversion to
// Format_Grayscale8) is below 128, white (0) elsewhere; colour table white, black; the bits
// past the last pixel of a row are 0. Exactly what testing the whole bitmap converted to grey
// gives: rows of opaque black and white only (drawn barcodes, and texts and shapes away from
// their edges) are packed directly, and every other row goes through Qt's grey conversion.
QImage MonoByGreyLevel(const QImage& bitmap);

// A one-bit bitmap (Format_Mono or Format_MonoLSB) turned clockwise by 90, 180 or 270 degrees
// (taken modulo 360), every pixel moved exactly; 0 returns it as it is. The result is
// Format_Mono with the same colour table and 0 in the bits past each row's last pixel.
QImage TurnMonoBitmap(const QImage& mono, int degrees);
