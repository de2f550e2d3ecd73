/*
 * Turns mouse movement, arrow keys and alignment choices into new positions and sizes, using only
 * the arguments passed in. Nothing is remembered between calls, so during a resize the caller
 * keeps the delta and outline and hands them back at the next mouse step. There, ResizeMouseBounds
 * gives the range the mouse is clamped to, AccumulateResizeDelta adds the step to the running
 * delta, and ResizedOutline applies that delta to the bounds the object had at the start.
 * StraightenedOutline then repairs an outline whose edges have crossed. Alignment and spacing work
 * on one axis at a time through Pos and Len.
 */
#include "designer/edit_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/delphi_rtl.h"
#include "designer/design_grid.h"

// A grid size of 8 at zoom 0.05 gives 0.4, which rounds to 0 and is raised to 1.
int GridStepAt(int size, double zoom) { return std::max(1, static_cast<int>(Delphi::Round(size * zoom))); }

// With step 5, 7 lies 2 above 5 and stays at 5, while 8 lies 3 above and goes to 10. Division
// truncates toward zero, so -9 becomes -5.
int SnapToStep(int value, int step) {
  step = std::max(1, step);
  const int below = (value / step) * step;
  return value - below > step / 2 ? below + step : below;
}

// The far edges subtract one more pixel because the last pixel of a frame is at left + width - 1.
// For left 10, width 20 and handle size 5, the right handles start at 27 and cover 27 to 31,
// centred on pixel 29.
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

// Right and bottom limits are exclusive: on an object 40 pixels wide the top middle area takes x
// from 17 to 23. On a 10 x 10 object the point (5, 3) lies in both the hkNW and hkN areas and
// gives hkNW.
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

// The axes are tested separately, not as a distance: with a dead zone of 5, an offset of (4, 4)
// does not start a move but (5, 0) does.
bool LeftDeadZone(const TEditEngine& engine, const QPoint& press, const QPoint& mouse) {
  return std::abs(mouse.x() - press.x()) >= engine.DeadZone || std::abs(mouse.y() - press.y()) >= engine.DeadZone;
}

// The grid is applied to the resulting position, not to the offset, so an object that starts off
// the grid lands on it. The axis lock comes after snapping and puts back the exact start
// coordinate; in the other order, snapping could still shift the locked axis.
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

// The proportional side is recomputed from the whole accumulated delta at each step, so rounding
// errors do not add up over a long drag.
QPoint AccumulateResizeDelta(THandleKind kind, const QPoint& delta, const QPoint& step, bool ctrl, bool keepAspect,
                             double ratio) {
  int dx = delta.x(), dy = delta.y();
  // Without a usable ratio (no height) nothing can be kept in proportion.
  const bool ratioKnown = ratio > 0 && std::isfinite(ratio);
  const auto heightFor = [&](int width) { return ratioKnown ? static_cast<int>(Delphi::Round(width / ratio)) : dy; };
  switch (kind) {
    case hkNE:
    case hkSW:
      dx += step.x();
      // These two corners change width and height with deltas of opposite sign. With ratio 2,
      // pulling hkNE right by 10 gives dy = -5, which raises the top edge by 5. The vertical mouse
      // step is ignored while proportions are kept.
      if ((ctrl || keepAspect) && ratioKnown)
        dy = -heightFor(dx);
      else
        dy += step.y();
      break;
    case hkE:
    case hkW:
      dx += step.x();
      // Without a kept aspect ratio dy is passed through unchanged, so vertical mouse movement has
      // no effect on a side handle.
      if (keepAspect && ratioKnown) dy = heightFor(dx);
      break;
    case hkSE:
    case hkNW:
      dx += step.x();
      if ((ctrl || keepAspect) && ratioKnown)
        dy = heightFor(dx);
      else
        dy += step.y();
      break;
    case hkN:
    case hkS:
      dy += step.y();
      if (keepAspect && ratioKnown) dx = static_cast<int>(Delphi::Round(ratio * dy));
      break;
    default:
      break;
  }
  return {dx, dy};
}

// New edges are computed from start, not from the previous outline, because delta covers the whole
// drag. Members the handle does not drag are copied from outline when edges snap.
QRect ResizedOutline(const TEditEngine& engine, THandleKind kind, const QRect& start, const QRect& outline,
                     const QPoint& delta, const TDesignGrid& grid, double zoom) {
  const int l0 = start.left(), t0 = start.top(), w0 = start.width(), h0 = start.height();
  const int lt = outline.left(), tt = outline.top(), wt = outline.width(), ht = outline.height();
  const int dx = delta.x(), dy = delta.y();
  const auto sx = [&](int x) { return grid.SnapX(x, zoom); };
  const auto sy = [&](int y) { return grid.SnapY(y, zoom); };
  if (engine.SnapsResizedEdges && grid.SnapToGrid) {
    // Every dragged edge lands on a grid line; proportions are not kept.
    switch (kind) {
      case hkN: {
        // The height is what remains down to the original bottom edge, so that edge stays put. For
        // top 20, height 30 and a snapped top of 15, the height is 30 + 20 - 15 = 35 and the
        // bottom is still at 50. The left edge is handled the same way below.
        const int top = sy(t0 + dy);
        return QRect(lt, top, wt, h0 + t0 - top);
      }
      case hkNE: {
        const int right = sx(l0 + w0 + dx), top = sy(t0 + dy);
        return QRect(lt, top, right - l0, h0 + t0 - top);
      }
      case hkE:
        return QRect(lt, tt, sx(l0 + w0 + dx) - l0, ht);
      case hkSE:
        return QRect(lt, tt, sx(l0 + w0 + dx) - l0, sy(t0 + h0 + dy) - t0);
      case hkS:
        return QRect(lt, tt, wt, sy(t0 + h0 + dy) - t0);
      case hkSW: {
        const int left = sx(l0 + dx);
        return QRect(left, tt, w0 + l0 - left, sy(t0 + h0 + dy) - t0);
      }
      case hkW: {
        const int left = sx(l0 + dx);
        return QRect(left, tt, w0 + l0 - left, ht);
      }
      case hkNW: {
        const int left = sx(l0 + dx), top = sy(t0 + dy);
        return QRect(left, top, w0 + l0 - left, h0 + t0 - top);
      }
      default:
        return outline;
    }
  }
  // The deltas apply as they are; a moved left or top edge follows the grid when snapping
  // is on (only the fast-frame engine gets here with snapping on).
  switch (kind) {
    // Dragging the top up makes dy negative, and under a kept ratio dx too, so subtracting both
    // enlarges the outline. The same signs hold for hkW and hkNW.
    case hkN:
      return QRect(lt, sy(t0 + dy), w0 - dx, h0 - dy);
    case hkNE:
      return QRect(lt, sy(t0 + dy), w0 + dx, h0 - dy);
    // One formula serves all three handles, since the delta of the axis a side handle does not
    // drag stays 0 unless the aspect ratio is kept, given a delta that began at 0.
    case hkE:
    case hkSE:
    case hkS:
      return QRect(lt, tt, w0 + dx, h0 + dy);
    case hkSW:
      return QRect(sx(l0 + dx), tt, w0 - dx, h0 + dy);
    case hkW:
      return QRect(sx(l0 + dx), tt, w0 - dx, h0 - dy);
    case hkNW:
      return QRect(sx(l0 + dx), sy(t0 + dy), w0 - dx, h0 - dy);
    default:
      return outline;
  }
}

// A negative size means the dragged edge went past the fixed one. Left 50 with width -10 becomes
// left 39 with width 12, covering pixels 39 to 50. Widths 0 and 1 keep their left edge and become
// 2.
QRect StraightenedOutline(const QRect& outline) {
  int l = outline.left(), t = outline.top(), w = outline.width(), h = outline.height();
  if (w < 0) l = l + w - 1, w = -w + 2;
  if (w < 2) w = 2;
  if (h < 0) t = t + h - 1, h = -h + 2;
  if (h < 2) h = 2;
  return QRect(l, t, w, h);
}

// The inner maximum keeps the upper limit from falling below the lower one, which std::clamp does
// not allow. An axis with equal limits, as side handles have, therefore pins the mouse to that
// single value.
QPoint TMouseBounds::Clamp(const QPoint& p) const {
  return {std::clamp(p.x(), Left, std::max(Left, Right - 1)), std::clamp(p.y(), Top, std::max(Top, Bottom - 1))};
}

// The limits are mouse positions, not edge positions, so each one adds the distance between the
// mouse and the dragged edge. That distance comes from grip and stays constant during the drag.
TMouseBounds ResizeMouseBounds(const TEditEngine& engine, THandleKind kind, const QPoint& press, const QPoint& grip,
                               const QRect& bounds, const QSize& surface, const QSize& gridStep) {
  const int x = press.x(), y = press.y(), mx = grip.x(), my = grip.y();
  const int l = bounds.left(), t = bounds.top(), w = bounds.width(), h = bounds.height();
  const int pw = surface.width(), ph = surface.height();
  const int a = gridStep.width(), b = gridStep.height();
  if (!engine.ResizeMayCross) {
    // The grip is a handle centred on the edge: the edge stays on the surface and at least
    // a grid step from the opposite edge.
    const int g = engine.GripOffset;
    // For hkE with left 100, grid step 8, grip x 3, offset 2 and surface width 400, the mouse may
    // go from 109 to 400. Less the grip distance of 1, the right edge then runs from 108 to 399.
    switch (kind) {
      case hkN:
        return {x, my - g, x, t + h - b + my - g};
      case hkNE:
        return {l + a + mx - g, my - g, pw + mx - g, t + h - b + my - g};
      case hkE:
        return {l + a + mx - g, y, pw + mx - g, y};
      case hkSE:
        return {l + a + mx - g, t + b + my - g, pw + mx - g, ph + my - g};
      case hkS:
        return {x, t + b + my - g, x, ph + my - g};
      case hkSW:
        return {mx - g, t + b + my - g, l + w - a + mx - g, ph + my - g};
      case hkW:
        return {mx - g, y, l + w - a + mx - g, y};
      case hkNW:
        return {mx - g, my - g, l + w - a + mx - g, t + h - b + my - g};
      default:
        return {x, y, x, y};
    }
  }
  // The grip is the object itself: the dragged edge stays on the surface and may pass the
  // opposite one.
  switch (kind) {
    case hkN:
      return {x, my, x, ph + my};
    case hkNE:
      return {a + mx - w, my, mx + pw - w + 1, ph + my};
    case hkE:
      return {a + mx - w, y, mx + pw - w + 1, y};
    case hkSE:
      return {a + mx - w, b + my - h, mx + pw - w + 1, my + ph - h + 1};
    case hkS:
      return {x, b + my - h, x, my + ph - h + 1};
    case hkSW:
      return {mx, b + my - h, pw + mx - a + 1, my + ph - h + 1};
    case hkW:
      return {mx, y, pw + mx - a + 1, y};
    case hkNW:
      return {mx, my, pw + mx - a + 1, ph + my};
    default:
      return {x, y, x, y};
  }
}

// At zoom 1 a millimetre is 8 pixels, so 120 pixels print as 15.0, and as 7.5 at zoom 2. A zoom of
// 0 or less counts as 1, which avoids dividing by zero.
QString OutlineStatusText(const QRect& outline, double zoom) {
  const double k = 8 * (zoom > 0 ? zoom : 1);
  return QString::asprintf("x:%5.1f, y:%5.1f, dx:%5.1f, dy:%5.1f [mm]", outline.left() / k, outline.top() / k,
                           outline.width() / k, outline.height() / k);
}

// Each axis collapses on its own, and to the press point rather than the smaller coordinate: a
// press at x 10 released at 7 gives left 10 and width 0. QRect counts its right edge as inside, so
// storing r - 1 makes the width exactly r - l.
QRect RubberBand(const QPoint& origin, const QPoint& release) {
  int l = std::min(origin.x(), release.x()), r = std::max(origin.x(), release.x());
  int t = std::min(origin.y(), release.y()), b = std::max(origin.y(), release.y());
  if (r - l < 5) l = r = origin.x();
  if (b - t < 5) t = b = origin.y();
  // Stored as edges: a collapsed band has no width or height.
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// A band with a size on an axis keeps it there. The zoom enters twice, once for pixels per
// millimetre and once for the size itself: at zoom 2 the default width is 2 * 16 * 10 = 320
// pixels, or 20 mm.
QRect DrawnShapeRect(const QRect& band, double zoom, const QSize& surface) {
  const double pixelsPerMM = zoom * 8;
  int l = band.left(), t = band.top();
  int r = band.left() + band.width(), b = band.top() + band.height();
  if (band.width() <= 0) r = std::min(l + static_cast<int>(Delphi::Round(zoom * pixelsPerMM * 10)), surface.width());
  if (band.height() <= 0) b = std::min(t + static_cast<int>(Delphi::Round(zoom * pixelsPerMM * 6)), surface.height());
  return QRect(l, t, r - l, b - t);
}

// The rectangle with the least room sets the step for the whole selection, which keeps their
// relative positions. With Shift, a right edge 3 pixels from the surface edge cuts 7 to 3.
// Negative room, from a rectangle already outside, ends as 0.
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

// Writes only the position on one axis of out, which must be as long as in. Equal spacing (5)
// needs neighbours and is left to SpaceEqually.
void AlignAxis(std::vector<TMMRect>& out, const std::vector<TMMRect>& in, int how, bool h, int labelLength) {
  if (how == 0 || how == 5 || in.empty()) return;
  int smallest = 10000, greatestEnd = 0, widest = -1, centre = 0;
  int smallestAll = Pos(in[0], h), greatestAll = Pos(in[0], h) + Len(in[0], h);
  for (const TMMRect& r : in) {
    smallest = std::min(smallest, Pos(r, h));
    greatestEnd = std::max(greatestEnd, Pos(r, h) + Len(r, h));
    smallestAll = std::min(smallestAll, Pos(r, h));
    greatestAll = std::max(greatestAll, Pos(r, h) + Len(r, h));
    // The strict comparison makes the first of several equally wide rectangles the reference for
    // centring.
    if (Len(r, h) > widest) widest = Len(r, h), centre = Pos(r, h) + Len(r, h) / 2;
  }
  // One offset for all rectangles keeps the block's inner layout. On a label of 1000, a block from
  // 100 to 500 gets (1000 - 400) / 2 - 100 = 200 and ends up from 300 to 700.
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

// A single rectangle has nothing to align to except the label, so it changes only for choice 4.
// Spacing runs first and alignment then starts from the spaced positions; each axis carries out
// only its own choice.
std::vector<TMMRect> AlignRects(const std::vector<TMMRect>& rects, int horizontal, int vertical, const QSize& labelMM) {
  if (rects.empty() || (rects.size() == 1 && horizontal != 4 && vertical != 4)) return rects;
  std::vector<TMMRect> out = horizontal == 5 ? SpaceEqually(rects, true) : rects;
  if (vertical == 5) out = SpaceEqually(out, false);
  const std::vector<TMMRect> spaced = out;
  AlignAxis(out, spaced, horizontal, true, labelMM.width());
  AlignAxis(out, spaced, vertical, false, labelMM.height());
  return out;
}

// Sorts indices instead of rectangles, so each result stays at its input index. Rectangles with
// the same position keep their input order.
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
  // For 100-wide rectangles at 0, 150 and 400 the gap is (500 - 300) / 2 = 100, giving 0, 200 and
  // 400. The division drops a remainder, so the last one may end slightly short. Overlapping input
  // can make the gap negative; the cast to int keeps the division signed for that case.
  const int gap = (Pos(last, h) + Len(last, h) - Pos(first, h) - total) / static_cast<int>(rects.size() - 1);
  for (std::size_t k = 1; k < order.size(); ++k) {
    // Read from out, not rects: each position builds on the neighbour already moved.
    const TMMRect& previous = out[order[k - 1]];
    Pos(out[order[k]], h) = Pos(previous, h) + Len(previous, h) + gap;
  }
  return out;
}

// The offset shrinks from one rectangle to the next, so the tightest one decides: -50 with a left
// edge at 30 becomes -30, and a later one at 20 makes it -20.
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

// Offsets to the right and upward pass unchanged. With label height 500, a rectangle at top 300
// and height 180 leaves room for 20, so dy = 40 becomes 20 for all. An empty list gives no
// movement.
QPoint MoveAllApplied(int dx, int dy, const std::vector<TMMRect>& moving, const QSize& labelMM) {
  if (moving.empty()) return {0, 0};
  for (const TMMRect& r : moving) {
    if (dx < 0 && r.Left < -dx) dx = -r.Left;
    const int room = labelMM.height() - r.Top - r.Height;
    if (dy > 0 && room < dy) dy = room;
  }
  return {dx, dy};
}
