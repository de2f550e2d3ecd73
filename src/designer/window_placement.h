#pragma once
// Where the main window stands, kept in [MainWindowSettings] of the program INI as the
// monitor's number and per-mille parts of that monitor, so it survives a change of
// resolution or a missing monitor.

#include <QList>
#include <QRect>

class TMyIniFile;

struct TWindowPlacement {
  int MonitorIndex = 0;
  int Left = 0;  // per mille of the monitor's width or height
  int Top = 0;
  int Width = 1000;
  int Height = 1000;
  bool Maximized = true;
};

TWindowPlacement ReadWindowPlacement(const TMyIniFile& ini);
void WriteWindowPlacement(TMyIniFile& ini, const TWindowPlacement& placement);

// The placement of a window with this geometry on the monitor of that number.
TWindowPlacement PlacementOf(const QRect& window, bool maximized, int monitorIndex, const QRect& monitor);
// The window geometry a placement gives on these monitors; a monitor number that no longer
// exists gives the first monitor. monitorUsed receives the number taken.
QRect GeometryOf(const TWindowPlacement& placement, const QList<QRect>& monitors, int* monitorUsed = nullptr);
