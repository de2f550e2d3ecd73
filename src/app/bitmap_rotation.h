#pragma once
// Turning 32-bit bitmaps: exact quarter turns of the pixels, any other angle about the
// centre into the rotated bounds on white.

#include <QImage>

// The bitmap turned clockwise by angle degrees (rounded; taken modulo 360). 0 returns it as
// it is; 90, 180 and 270 move pixels exactly; other angles are drawn smoothly transformed
// onto white. colorSupport is kept for the callers' signature and changes nothing.
QImage RotateBitmap32(const QImage& bitmap, bool colorSupport, double angle);
