#pragma once
// The working bitmap of a picture object as label files keep it: a 32-bit BMP file image
// (14-byte file header with the reserved words 0x5247 and 0x3233, pixel offset 54; a 40-byte
// info header with a positive height, one plane, 32 bits, no compression; the rows from the
// bottom one up, 4 bytes per pixel: blue, green, red, alpha).

#include <QByteArray>
#include <QImage>

// The image in that layout; the bytes of each pixel are the image's ARGB32 values as they stand.
QByteArray EncodeBmp32(const QImage& image);

// Reads such an image (also one stored top-down, with a negative height) into ARGB32 with its
// alpha bytes kept, so writing it again gives the same bytes. Any other BMP, or a damaged one,
// gives a null image; callers then try the general picture readers.
QImage DecodeBmp32(const QByteArray& bytes);
