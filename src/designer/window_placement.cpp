#include "designer/window_placement.h"

#include "app/my_ini_file.h"
#include "base/delphi_rtl.h"

namespace {

const QString Section = QStringLiteral("MainWindowSettings");

int PerMille(int part, int whole) { return whole > 0 ? static_cast<int>(Delphi::Round(part * 1000.0 / whole)) : 0; }
int OfPerMille(int perMille, int whole) { return static_cast<int>(Delphi::Round(whole * perMille / 1000.0)); }

}  // namespace

TWindowPlacement ReadWindowPlacement(const TMyIniFile& ini) {
  TWindowPlacement placement;
  placement.MonitorIndex = ini.ReadInteger(Section, "MonitorIndex", 0);
  placement.Left = ini.ReadInteger(Section, "Left", 0);
  placement.Top = ini.ReadInteger(Section, "Top", 0);
  placement.Width = ini.ReadInteger(Section, "Width", 1000);
  placement.Height = ini.ReadInteger(Section, "Height", 1000);
  placement.Maximized = ini.ReadBool(Section, "Maximized", true);
  return placement;
}

void WriteWindowPlacement(TMyIniFile& ini, const TWindowPlacement& placement) {
  ini.WriteInteger(Section, "MonitorIndex", placement.MonitorIndex);
  ini.WriteInteger(Section, "Left", placement.Left);
  ini.WriteInteger(Section, "Top", placement.Top);
  ini.WriteInteger(Section, "Width", placement.Width);
  ini.WriteInteger(Section, "Height", placement.Height);
  ini.WriteBool(Section, "Maximized", placement.Maximized);
}

TWindowPlacement PlacementOf(const QRect& window, bool maximized, int monitorIndex, const QRect& monitor) {
  TWindowPlacement placement;
  placement.MonitorIndex = monitorIndex;
  placement.Left = PerMille(window.left() - monitor.left(), monitor.width());
  placement.Top = PerMille(window.top() - monitor.top(), monitor.height());
  placement.Width = PerMille(window.width(), monitor.width());
  placement.Height = PerMille(window.height(), monitor.height());
  placement.Maximized = maximized;
  return placement;
}

QRect GeometryOf(const TWindowPlacement& placement, const QList<QRect>& monitors, int* monitorUsed) {
  int index = placement.MonitorIndex;
  if (index < 0 || index >= monitors.size()) index = 0;
  if (monitorUsed) *monitorUsed = index;
  const QRect monitor = monitors.isEmpty() ? QRect(0, 0, 1024, 768) : monitors.at(index);
  return QRect(monitor.left() + OfPerMille(placement.Left, monitor.width()),
               monitor.top() + OfPerMille(placement.Top, monitor.height()),
               OfPerMille(placement.Width, monitor.width()), OfPerMille(placement.Height, monitor.height()));
}
