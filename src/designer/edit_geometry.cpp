#include "designer/edit_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "base/delphi_rtl.h"
#include "designer/design_grid.h"

int GridStepAt(int size, double zoom) { return std::max(1, static_cast<int>(Delphi::Round(size * zoom))); }

int SnapToStep(int value, int step) {
  step = std::max(1, step);
  const int below = (value / step) * step;
  return value - below > step / 2 ? below + step : below;
}

std::array<QPoint, 8> FrameHandlePositions(const QRect& frame, int handleSize) {
  const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
  const int d = handleSize / 2;
  std::array<QPoint, 8> p;
  p[hkNW] = {l - d, t - d};
  p[hkN] = {l + w / 2 - d, t - d};
  p[hkNE] = {l + w - d - 1, t - d};
  p[hkE] = {l + w - d - 1, t + h / 2 - d};
  p[hkSE] = {l + w - d - 1, t + h - d - 1};
  p[hkS] = {l + w / 2 - d, t + h - d - 1};
  p[hkSW] = {l - d, t + h - d - 1};
  p[hkW] = {l - d, t + h / 2 - d};
  return p;
}

THandleKind FastHandleAt(const QPoint& point, const QSize& size) {
  const int w = size.width(), h = size.height(), w2 = w / 2, h2 = h / 2;
  struct Area {
    THandleKind kind;
    int l, t, r, b;
  };
  // Earlier rows win where the areas overlap on a small object.
  const Area areas[] = {
      {hkNW, 0, 0, 7, 7},
      {hkN, w2 - 3, 0, w2 + 4, 7},
      {hkNE, w - 6, 0, w + 1, 7},
      {hkE, w - 6, h2 - 3, w + 1, h2 + 4},
      {hkSE, w - 6, h - 6, w + 1, h + 1},
      {hkS, w2 - 3, h - 6, w2 + 4, h + 1},
      {hkSW, 0, h - 6, 7, h + 1},
      {hkW, 0, h2 - 3, 7, h2 + 4},
  };
  for (const Area& a : areas)
    if (point.x() >= a.l && point.x() < a.r && point.y() >= a.t && point.y() < a.b) return a.kind;
  return hkNone;
}

bool LeftDeadZone(const TEditEngine& engine, const QPoint& press, const QPoint& mouse) {
  return std::abs(mouse.x() - press.x()) >= engine.DeadZone || std::abs(mouse.y() - press.y()) >= engine.DeadZone;
}

QPoint MovedTopLeft(const TEditEngine& engine, const QPoint& start, const QPoint& delta, bool ctrl,
                    const TDesignGrid& grid, double zoom) {
  const bool snap = engine.SnapsMoves && grid.SnapToGrid;
  int left = start.x() + delta.x();
  int top = start.y() + delta.y();
  if (snap) left = grid.SnapX(left, zoom), top = grid.SnapY(top, zoom);
  if (engine.CtrlAxisLock && ctrl) {
    // The longer distance wins; equal distances go vertical.
    if (std::abs(delta.y()) < std::abs(delta.x()))
      top = start.y();
    else
      left = start.x();
  }
  return {left, top};
}

QRect RubberBand(const QPoint& origin, const QPoint& release) {
  int l = std::min(origin.x(), release.x()), r = std::max(origin.x(), release.x());
  int t = std::min(origin.y(), release.y()), b = std::max(origin.y(), release.y());
  if (r - l < 5) l = r = origin.x();
  if (b - t < 5) t = b = origin.y();
  // Stored as edges: a collapsed band has no width or height.
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

QRect DrawnShapeRect(const QRect& band, double zoom, const QSize& surface) {
  const double pixelsPerMM = zoom * 8;
  int l = band.left(), t = band.top();
  int r = band.left() + band.width(), b = band.top() + band.height();
  if (band.width() <= 0) r = std::min(l + static_cast<int>(Delphi::Round(zoom * pixelsPerMM * 10)), surface.width());
  if (band.height() <= 0) b = std::min(t + static_cast<int>(Delphi::Round(zoom * pixelsPerMM * 6)), surface.height());
  return QRect(l, t, r - l, b - t);
}

int KeyboardStep(double zoom, bool shift, int dx, int dy, const std::vector<QRect>& selected, const QSize& surface) {
  int step = shift ? 7 : static_cast<int>(Delphi::Round(zoom));
  if (step == 0) step = 1;
  for (const QRect& r : selected) {
    int room = step;
    if (dx < 0) room = r.left();
    if (dy < 0) room = r.top();
    if (dx > 0) room = surface.width() - r.left() - r.width();
    if (dy > 0) room = surface.height() - r.top() - r.height();
    step = std::min(step, room);
  }
  return step < 1 ? 0 : step;
}

namespace {

// One axis of a rectangle, so that alignment and spacing are written once.
int& Pos(TMMRect& r, bool h) { return h ? r.Left : r.Top; }
int Pos(const TMMRect& r, bool h) { return h ? r.Left : r.Top; }
int Len(const TMMRect& r, bool h) { return h ? r.Width : r.Height; }

void AlignAxis(std::vector<TMMRect>& out, const std::vector<TMMRect>& in, int how, bool h, int labelLength) {
  if (how == 0 || how == 5 || in.empty()) return;
  int smallest = 10000, greatestEnd = 0, widest = -1, centre = 0;
  int smallestAll = Pos(in[0], h), greatestAll = Pos(in[0], h) + Len(in[0], h);
  for (const TMMRect& r : in) {
    smallest = std::min(smallest, Pos(r, h));
    greatestEnd = std::max(greatestEnd, Pos(r, h) + Len(r, h));
    smallestAll = std::min(smallestAll, Pos(r, h));
    greatestAll = std::max(greatestAll, Pos(r, h) + Len(r, h));
    if (Len(r, h) > widest) widest = Len(r, h), centre = Pos(r, h) + Len(r, h) / 2;
  }
  const int offset = (labelLength - (greatestAll - smallestAll)) / 2 - smallestAll;
  for (std::size_t i = 0; i < in.size(); ++i) {
    int& p = Pos(out[i], h);
    switch (how) {
      case 1:
        p = smallest;
        break;
      case 2:
        p = centre - Len(in[i], h) / 2;
        break;
      case 3:
        p = greatestEnd - Len(in[i], h);
        break;
      case 4:
        p = Pos(in[i], h) + offset;
        break;
    }
  }
}

}  // namespace

std::vector<TMMRect> AlignRects(const std::vector<TMMRect>& rects, int horizontal, int vertical, const QSize& labelMM) {
  if (rects.empty() || (rects.size() == 1 && horizontal != 4 && vertical != 4)) return rects;
  std::vector<TMMRect> out = horizontal == 5 ? SpaceEqually(rects, true) : rects;
  if (vertical == 5) out = SpaceEqually(out, false);
  const std::vector<TMMRect> spaced = out;
  AlignAxis(out, spaced, horizontal, true, labelMM.width());
  AlignAxis(out, spaced, vertical, false, labelMM.height());
  return out;
}

std::vector<TMMRect> SpaceEqually(const std::vector<TMMRect>& rects, bool h) {
  std::vector<TMMRect> out = rects;
  if (rects.size() < 2) return out;
  std::vector<std::size_t> order(rects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Pos(rects[a], h) < Pos(rects[b], h); });
  int total = 0;
  for (const TMMRect& r : rects) total += Len(r, h);
  const TMMRect& first = rects[order.front()];
  const TMMRect& last = rects[order.back()];
  const int gap = (Pos(last, h) + Len(last, h) - Pos(first, h) - total) / static_cast<int>(rects.size() - 1);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const TMMRect& previous = out[order[k - 1]];
    Pos(out[order[k]], h) = Pos(previous, h) + Len(previous, h) + gap;
  }
  return out;
}

int CorrectMoveAll(int delta, const std::vector<TMMRect>& rects, bool h, const QSize& labelMM) {
  const int labelLength = h ? labelMM.width() : labelMM.height();
  for (const TMMRect& r : rects) {
    if (delta < 0)
      delta = -std::min(-delta, Pos(r, h));
    else
      delta = std::min(delta, labelLength - Pos(r, h) - Len(r, h));
  }
  return delta;
}

QPoint MoveAllApplied(int dx, int dy, const std::vector<TMMRect>& moving, const QSize& labelMM) {
  if (moving.empty()) return {0, 0};
  for (const TMMRect& r : moving) {
    if (dx < 0 && r.Left < -dx) dx = -r.Left;
    const int room = labelMM.height() - r.Top - r.Height;
    if (dy > 0 && room < dy) dy = room;
  }
  return {dx, dy};
}
