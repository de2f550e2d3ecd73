#pragma once
// Reduction of a picture to black and white for labels printed without colour.

#include "model/picture/picture_types.h"

#include <QImage>

// The picture in black (0x000000) and white (0xFFFFFF) only, 32 bits per pixel. Each pixel's
// grey level (ITU-R BT.601 weights, alpha ignored) goes to the nearer of the two; with error
// diffusion the difference is spread over the pixels not yet visited by the mode's kernel,
// so areas keep their mean grey level. Rows run left to right, top to bottom.
QImage ReduceToBlackAndWhite(const QImage& picture, TDitherMode mode);

// True when every pixel, alpha ignored, is exactly black or exactly white.
bool IsBlackAndWhite(const QImage& picture);
