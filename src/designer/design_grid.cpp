#include "designer/design_grid.h"

#include <QPainter>
#include <algorithm>

#include "app/my_ini_file.h"
#include "base/delphi_rtl.h"

namespace {

int Step(int size, double zoom) { return std::max(1, static_cast<int>(Delphi::Round(size * zoom))); }

int Snap(int value, int step) {
  const int below = (value / step) * step;
  return value - below > step / 2 ? below + step : below;
}

}  // namespace

void TDesignGrid::Read(const TMyIniFile& ini) {
  Visible = ini.ReadBool("Grid", "Visible", false);
  SnapToGrid = ini.ReadBool("Grid", "SnapToGrid", false);
  SizeX = ini.ReadInteger("Grid", "SizeX", 16);
  SizeY = ini.ReadInteger("Grid", "SizeY", 16);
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
