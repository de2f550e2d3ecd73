#pragma once
// The design grid: dots on the surface every SizeX x SizeY pixels (at zoom 1) and the
// snapping of surface coordinates to them. One grid serves every label window; the main
// window reads it from [Grid] of the program INI and writes it back when it closes.

#include <QColor>
#include <QSize>

class QPainter;
class TMyIniFile;

struct TDesignGrid {
  bool Visible = false;
  bool SnapToGrid = false;
  int SizeX = 16;  // pixels at zoom 1 (2 mm)
  int SizeY = 16;

  void Read(const TMyIniFile& ini);
  void Write(TMyIniFile& ini) const;
  // A coordinate rounded to the nearest grid line at the zoom (a half step rounds down,
  // negative values toward zero); unchanged when snapping is off.
  int SnapX(int x, double zoom) const;
  int SnapY(int y, double zoom) const;
};

// One pixel per grid point inside the extent, none on the top row and left column; nothing
// when the grid is hidden.
void DrawGrid(QPainter& canvas, const QColor& color, const QSize& extent, double zoom, const TDesignGrid& grid);
