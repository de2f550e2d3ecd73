#pragma once
// The dots of a graphic as the drivers' one-bit encoders send them (PCX, the DPL, Easy Plug and
// ZPL II hexadecimal images): rows packed eight dots a byte, the leftmost dot in the high bit,
// 1 where the dot prints and 0 in the bits past a row's last dot. Each encoder keeps its own rule
// for which colour prints; working on packed rows, a one-bit bitmap (what
// TThermalPrinter::ObjectGraphic gives in TGraphicDepth::Mono) is mapped a byte at a time, and
// the hexadecimal forms are written through a table rather than by formatting each byte.

#include <QByteArray>
#include <QImage>

// Whether a pixel of the bitmap, converted to the encoder's 32-bit format, prints.
using TDotPrints = bool (*)(QRgb pixel);

// The bitmap's printing dots as a Format_Mono image (colour table white, black; its bits are the
// rows above): every pixel as the bitmap converted to `via` (Format_RGB32 or Format_ARGB32) holds
// it, tested by `prints`. The same dots as converting the whole bitmap and testing each pixel; a
// one-bit bitmap is mapped by what the rule says of its two colours. Null for a null bitmap.
QImage PrintingDots(const QImage& bitmap, QImage::Format via, TDotPrints prints);

// Writes two upper-case hexadecimal digits for each of the count bytes at `to`, which has room
// for them; returns the end of what it wrote.
char* WriteHexBytes(char* to, const uchar* bytes, qsizetype count);

// Appends two upper-case hexadecimal digits for each of the count bytes.
void AppendHexBytes(QByteArray& out, const uchar* bytes, qsizetype count);
