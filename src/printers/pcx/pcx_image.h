#pragma once
// The PCX picture format (PC Paintbrush version 5, run-length coded) as the program writes and
// reads it: 1-bit pictures for uploads into printer memory, and 1-, 8- and 24-bit pictures
// as files.
//
// Every writer sizes its output from the coded length, so a narrow, tall picture needs no
// guessed buffer. The reader checks every count against the data it was given: a damaged or
// short file raises an EKeyedException (its text in the user's language where it is shown)
// and never reads past its end.

#include <QByteArray>
#include <QImage>

// The 128-byte file header.
inline constexpr int PCXHeaderSize = 128;
// The palette block after an 8-bit picture: signature 12, then 256 RGB triples.
inline constexpr int PCXPaletteBlockSize = 769;
inline constexpr char PCXPaletteSignature = 12;
// The widest picture the reader takes.
inline constexpr int MaxPCXReadWidth = 4095;

// The run-length code of one row: runs of up to 63 equal bytes as a count byte (0xC0 + n) and
// the value; a single byte below 0xC0 stands alone. Runs never span rows.
QByteArray EncodePCXRow(const QByteArray& row);
// The same code of the size bytes at row, appended to out.
void AppendPCXRow(QByteArray& out, const uchar* row, qsizetype size);
// The same code written at `to`, which has room for 2 * size bytes; returns its end.
uchar* WritePCXRow(uchar* to, const uchar* row, qsizetype size);

// Stores a 16-bit value little-endian at position and position + 1.
void StorePCXWord(int value, QByteArray& data, int position);

// A bitmap as a 1-bit PCX for a printer upload: a dot is white (bit 1) when
// 299 R + 587 G + 114 B exceeds 127500, black otherwise (alpha is ignored); the pad bits of a
// row's last byte are white. The header's colour map holds entry 0 black and entry 1 white;
// no palette block follows. Raises EMyException for an empty bitmap or one too wide for the
// header (more than 65535 dots).
QByteArray Bitmap32ToPCXData(const QImage& bitmap);
// That threshold: whether a pixel of the bitmap converted to 32 bits prints black.
bool PCXDotPrints(QRgb pixel);

// The same 1-bit upload form for a bitmap of any pixel format.
QByteArray BitmapToPCXBuffer(const QImage& bitmap);

// A picture as a PCX file: a 1-bit image (QImage::Format_Mono/MonoLSB) as 1 bit in one plane
// with its two colours in the header's colour map; an 8-bit indexed or grey image as 8 bits in
// one plane with the palette block; anything else as 24 bits in three planes (red, green,
// blue). Raises EMyException "The bitmap is empty" for an empty picture.
QByteArray SavePCXImage(const QImage& image);

// Reads a PCX file. 1-bit pictures take their two colours from a trailing palette block when
// one is present and from the header's colour map otherwise; 8-bit pictures need the palette
// block; 3 planes of 8 bits are read as 24-bit colour. Result formats: Format_Mono,
// Format_Indexed8 and Format_RGB32. Raises EKeyedException for anything else.
QImage LoadPCXImage(const QByteArray& data);
