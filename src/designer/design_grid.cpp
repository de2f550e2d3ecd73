#include "designer/design_grid.h"

#include <QPainter>
#include <algorithm>

#include "app/my_ini_file.h"
#include "base/delphi_rtl.h"

#include "designer/edit_geometry.h"

namespace {

int Step(int size, double zoom) { return GridStepAt(size, zoom); }
int Snap(int value, int step) { return SnapToStep(value, step); }

// A stored step below one pixel would leave no grid at all: it becomes the 1 mm the grid
// dialog gives for such sizes; a huge one is kept to the dialog's 1500 mm.
int ClampedStep(int size) { return size < 1 ? 8 : std::min(size, 12000); }

}  // namespace

void TDesignGrid::Read(const TMyIniFile& ini) {
  Visible = ini.ReadBool("Grid", "Visible", false);
  SnapToGrid = ini.ReadBool("Grid", "SnapToGrid", false);
  SizeX = ClampedStep(ini.ReadInteger("Grid", "SizeX", 16));
  SizeY = ClampedStep(ini.ReadInteger("Grid", "SizeY", 16));
}

void TDesignGrid::Write(TMyIniFile& ini) const {
  ini.WriteBool("Grid", "Visible", Visible);
  ini.WriteBool("Grid", "SnapToGrid", SnapToGrid);
  ini.WriteInteger("Grid", "SizeX", SizeX);
  ini.WriteInteger("Grid", "SizeY", SizeY);
}

int TDesignGrid::SnapX(int x, double zoom) const { return SnapToGrid ? Snap(x, Step(SizeX, zoom)) : x; }

int TDesignGrid::SnapY(int y, double zoom) const { return SnapToGrid ? Snap(y, Step(SizeY, zoom)) : y; }

void DrawGrid(QPainter& canvas, const QColor& color, const QSize& extent, double zoom, const TDesignGrid& grid) {
  if (!grid.Visible) return;
  const int sx = Step(grid.SizeX, zoom);
  const int sy = Step(grid.SizeY, zoom);
  const int columns = extent.width() / sx;
  const int rows = extent.height() / sy;
  canvas.save();
  canvas.setPen(color);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) canvas.drawPoint(sx * c, sy * r);
  canvas.restore();
}
