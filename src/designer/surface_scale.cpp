/*
 * Both conversion directions derive from one zoom-proportional factor, so they differ only by
 * rounding.
 */
#include "designer/surface_scale.h"

#include "base/delphi_rtl.h"

double PixelsPerMMAt(double zoom) { return zoom * SurfacePixelsPerMMAtZoom1; }

double PixelSizeInTenthMMAt(double zoom) { return 10.0 / PixelsPerMMAt(zoom); }

int MMtoPixelsAt(double zoom, int tenthMM) {
  return static_cast<int>(Delphi::Round(PixelsPerMMAt(zoom) * tenthMM / 10.0));
}

int PixelsToMMAt(double zoom, double pixels) {
  // At zoom 1, 3 tenths give 2 pixels, which return as 2 (2.5 rounded to even).
  return static_cast<int>(Delphi::Round(pixels * PixelSizeInTenthMMAt(zoom)));
}
