#include "production/records/record_window_layout.h"

#include <algorithm>
#include <cmath>

QList<double> ColumnShares(const QList<int>& widths) {
  QList<double> shares;
  if (widths.isEmpty()) return shares;
  const bool anyZero = std::any_of(widths.begin(), widths.end(), [](int w) { return w == 0; });
  double sum = 0;
  for (int w : widths) sum += w;
  for (int w : widths) shares << ((anyZero || sum <= 0) ? 1.0 / widths.size() : w / sum);
  return shares;
}

QList<int> ColumnPanelWidths(int available, const QList<double>& shares) {
  QList<int> widths;
  int used = 0;
  for (qsizetype i = 0; i + 1 < shares.size(); ++i) {
    const int w = int(std::trunc(available * shares[i]));
    widths << w;
    used += w;
  }
  if (!shares.isEmpty()) widths << qMax(0, available - used);
  return widths;
}

QList<double> SharesOfWidths(const QList<int>& widths) {
  QList<double> shares;
  double sum = 0;
  for (int w : widths) sum += w;
  for (int w : widths) shares << (sum > 0 ? w / sum : 1.0 / widths.size());
  return shares;
}

QList<QRect> LastColumnButtonRects(int count, int columns, int rows, QSize panel) {
  QList<QRect> rects;
  if (count <= 0) return rects;
  columns = qMax(1, columns);
  const int lines = rows > 0 ? rows : (count - 1) / columns + 1;
  const int h = panel.height() / lines;
  const int w = panel.width() / columns;
  for (int n = 0; n < count; ++n)
    rects << QRect((w - 10) * (n % columns) + 5, (n / columns) * (h - 10 + 5) + 2, w - 10, h - 10);
  return rects;
}

int SearchFieldTag(int column) { return column; }

int ListTag(int column, int tabOrderSetting) {
  if (tabOrderSetting == 2) return 0;
  return 9 + column + (tabOrderSetting == 1 ? 100 : 0);
}

QList<int> TabOrder(const QList<TTabStop>& stops) {
  QList<int> order;
  for (int i = 0; i < stops.size(); ++i)
    if (stops[i].Tag > 0 && stops[i].Reachable) order << i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stops[a].Tag < stops[b].Tag; });
  return order;
}

int NextTabPosition(int current, int count, bool backwards) {
  if (count <= 0) return -1;
  if (backwards) return current <= 0 ? count - 1 : current - 1;
  return current + 1 >= count ? 0 : current + 1;
}

bool IsCompactDialog(const QList<TColumnChoice>& columns) {
  if (columns.isEmpty()) return true;
  const TColumnChoice& first = columns.first();
  if (first.InUse && !first.Locked) return false;
  for (qsizetype i = 1; i < columns.size(); ++i)
    if (columns[i].InUse && !columns[i].Hidden && !columns[i].Locked) return false;
  return true;
}

std::optional<int> StepCount(const QString& text, int delta, int maximum) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  int next = qMax(1, value + delta);
  if (maximum > 0) next = qMin(next, maximum);
  return next;
}
