#pragma once
// The arithmetic of editing on the design surface, free of widgets so that tables of cases
// check it: where the handles of a selection lie, which handle a point hits, how a dragged
// outline follows the mouse under each of the two editing engines, the rectangle a click
// of a drawing tool gives, keyboard steps, alignment, equal spacing and the correction
// that keeps "move all" on the label.
//
// Pixels are surface pixels at the window's zoom; "MM" values are tenths of a millimetre.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "base/shared_types.h"

struct TDesignGrid;

// THandleKind (hkN .. hkNW, hkNone) comes from the shared types.

// The two ways of editing objects differ on purpose; everything else they share.
struct TEditEngine {
  int DeadZone;       // a move starts once the mouse is this far from the press on an axis
  bool SnapsMoves;    // moved outlines follow the grid
  bool CtrlAxisLock;  // Ctrl keeps a move on its main axis
  // A resize snaps every dragged edge to the grid (and the outline then ignores the other
  // axis' delta); otherwise only a dragged left or top edge snaps and the size follows the
  // mouse.
  bool SnapsResizedEdges;
  // The dragged edge may pass the opposite one; the outline is straightened at the release.
  bool ResizeMayCross;
  int GripOffset;  // pixels between a grip's corner and the edge it drags (half a 5 px handle)
};
// Frame mode: separate selection frames with handles.
inline constexpr TEditEngine FrameEngine{5, true, true, true, false, 2};
// Fast-frame mode: objects paint their own selection and move themselves.
inline constexpr TEditEngine FastFrameEngine{4, false, false, false, true, 0};

// The grid step in pixels at a zoom: never below 1, so that no step or zoom divides by 0.
int GridStepAt(int size, double zoom);
// The nearest multiple of step (a half step rounds down, negatives toward zero).
int SnapToStep(int value, int step);

// Top-left corners of a selection frame's eight handles (indexed by THandleKind) for a
// frame of the given bounds and a handle size.
std::array<QPoint, 8> FrameHandlePositions(const QRect& frame, int handleSize);
// The handle of an object painting its own selection under a point of the object.
THandleKind FastHandleAt(const QPoint& point, const QSize& objectSize);

// True once the mouse has left the engine's dead zone around the press point.
bool LeftDeadZone(const TEditEngine& engine, const QPoint& press, const QPoint& mouse);
// The top-left corner of a moved outline: its start moved by the mouse's offset, locked to
// one axis (equal distances go vertical) and snapped as the engine does.
QPoint MovedTopLeft(const TEditEngine& engine, const QPoint& start, const QPoint& delta, bool ctrl,
                    const TDesignGrid& grid, double zoom);

// ---- Resizing through a handle ----

// The size change accumulated over a resize after one more mouse step: corner handles go
// proportional with Ctrl, every handle when the object keeps its aspect ratio (ratio =
// width / height).
QPoint AccumulateResizeDelta(THandleKind kind, const QPoint& delta, const QPoint& step, bool ctrl, bool keepAspect,
                             double ratio);
// The outline of a resize: start is the object's bounds when it began, outline the current
// one (its undragged members stay), delta the accumulated change. Widths may come out 0 or
// negative under an engine whose edges may cross.
QRect ResizedOutline(const TEditEngine& engine, THandleKind kind, const QRect& start, const QRect& outline,
                     const QPoint& delta, const TDesignGrid& grid, double zoom);
// A crossed-over outline turned the right way round, at least 2 pixels each way.
QRect StraightenedOutline(const QRect& outline);

// Where the mouse may go during a drag, in surface pixels (right and bottom excluded). The
// pointer is never grabbed or warped: each mouse position is kept inside instead.
struct TMouseBounds {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  QPoint Clamp(const QPoint& p) const;
};
// For a resize through a handle: press is the press point on the surface, grip the press
// point inside what was pressed (the frame's handle, or the object painting its own
// handles), bounds the object's bounds, gridStep the grid steps at zoom 1 (1 x 1 when
// snapping is off). Edge handles keep the mouse on their axis.
TMouseBounds ResizeMouseBounds(const TEditEngine& engine, THandleKind kind, const QPoint& press, const QPoint& grip,
                               const QRect& bounds, const QSize& surface, const QSize& gridStep);

// The status text of an outline: position and size in millimetres at the zoom.
QString OutlineStatusText(const QRect& outline, double zoom);

// The rubber band between press and release: narrower than 5 pixels collapses to the
// press column, lower than 5 to the press row.
QRect RubberBand(const QPoint& origin, const QPoint& release);
// A rectangle or line drawn by a click: a band without width gets 10 mm x zoom, one
// without height 6 mm x zoom, both kept inside the surface.
QRect DrawnShapeRect(const QRect& band, double zoom, const QSize& surface);

// The step of an arrow key (7 pixels with Shift, else the zoom rounded, at least 1),
// limited so that no selected rectangle leaves the surface; 0 when one cannot move.
// dx, dy give the direction (-1, 0 or 1).
int KeyboardStep(double zoom, bool shift, int dx, int dy, const std::vector<QRect>& selected, const QSize& surface);

struct TMMRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TMMRect&) const = default;
};

// Alignment by the indices of the align dialog (0 none, 1 left/top, 2 centres of the
// widest/tallest, 3 right/bottom, 4 centred in the label as a block, 5 equal spacing).
std::vector<TMMRect> AlignRects(const std::vector<TMMRect>& rects, int horizontal, int vertical, const QSize& labelMM);
// Equal gaps between the rectangles along one axis, the first (leftmost/topmost) staying;
// the result keeps the input order.
std::vector<TMMRect> SpaceEqually(const std::vector<TMMRect>& rects, bool horizontal);
// The offset of "move all" corrected so that no object passes an edge of the label.
int CorrectMoveAll(int delta, const std::vector<TMMRect>& rects, bool horizontal, const QSize& labelMM);
// The offset "move all" really applies to the objects it moves (moving, those of colour 0)
// after the correction: leftward no further than the leftmost left edge, downward no
// further than the least room below an object.
QPoint MoveAllApplied(int dx, int dy, const std::vector<TMMRect>& moving, const QSize& labelMM);
