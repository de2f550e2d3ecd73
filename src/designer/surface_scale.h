#pragma once
// The scale between the label's tenths of a millimetre and the pixels of the design
// surface: 8 pixels per millimetre at zoom 1, rounded halves to even.

#include <QList>

// The zoom factors the View menu offers, smallest first.
inline const QList<double> ZoomSteps = {0.25, 0.5, 0.75, 1.0, 2.0, 4.0};

inline constexpr double SurfacePixelsPerMMAtZoom1 = 8.0;
// The designer's screen resolution at zoom 1 in dots per inch (8 pixels per mm x 25.4).
inline constexpr double SurfaceDPIAtZoom1 = 203.2;

double PixelsPerMMAt(double zoom);
double PixelSizeInTenthMMAt(double zoom);
// Tenths of a millimetre to surface pixels.
int MMtoPixelsAt(double zoom, int tenthMM);
// Surface pixels to tenths of a millimetre.
int PixelsToMMAt(double zoom, double pixels);
