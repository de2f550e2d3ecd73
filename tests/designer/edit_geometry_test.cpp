// The editing arithmetic as tables of cases: handles, snapping, the two engines' moves,
// drawn shapes, keyboard steps, alignment, equal spacing and the move-all correction.
#include <gtest/gtest.h>

#include "designer/design_grid.h"
#include "designer/edit_geometry.h"

namespace {

TEST(EditGeometry, FrameHandlesOfA41By20FrameWithFivePixelHandles) {
  const auto p = FrameHandlePositions(QRect(100, 50, 41, 20), 5);
  EXPECT_EQ(p[hkNW], QPoint(98, 48));
  EXPECT_EQ(p[hkN], QPoint(118, 48));
  EXPECT_EQ(p[hkNE], QPoint(138, 48));
  EXPECT_EQ(p[hkE], QPoint(138, 58));
  EXPECT_EQ(p[hkSE], QPoint(138, 67));
  EXPECT_EQ(p[hkS], QPoint(118, 67));
  EXPECT_EQ(p[hkSW], QPoint(98, 67));
  EXPECT_EQ(p[hkW], QPoint(98, 58));
}

TEST(EditGeometry, FastHandleHitTest) {
  struct Case {
    QPoint point;
    QSize size;
    THandleKind expected;
  } cases[] = {
      {{0, 0}, {80, 40}, hkNW},
      {{6, 6}, {80, 40}, hkNW},
      {{7, 7}, {80, 40}, hkNone},
      {{40, 3}, {80, 40}, hkN},
      {{79, 0}, {80, 40}, hkNE},
      {{80, 20}, {80, 40}, hkE},
      {{80, 40}, {80, 40}, hkSE},
      {{37, 39}, {80, 40}, hkS},
      {{0, 39}, {80, 40}, hkSW},
      {{3, 17}, {80, 40}, hkW},
      {{40, 20}, {80, 40}, hkNone},
      // Overlapping areas of a tiny object: the earlier row wins.
      {{3, 3}, {8, 8}, hkNW},
      {{6, 7}, {8, 8}, hkE},
  };
  for (const Case& c : cases) EXPECT_EQ(FastHandleAt(c.point, c.size), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(EditGeometry, SnappingRoundsToTheNearestGridLine) {
  TDesignGrid grid;
  grid.SnapToGrid = true;
  struct Case {
    int value, size;
    double zoom;
    int expected;
  } cases[] = {
      {47, 16, 2, 32},   {49, 16, 2, 64},   {48, 16, 2, 32},   {37, 16, 2, 32},
      {-20, 16, 1, -16}, {-7, 16, 1, 0},    {5, 16, 1, 0},     {9, 16, 1, 16},
      {33, 0, 0.25, 33}, {33, 1, 0.25, 33}, {33, 2, 0.25, 33}, {7, 3, 0.25, 7},  // Round(0.75) = 1
  };
  for (const Case& c : cases) {
    grid.SizeX = grid.SizeY = c.size;
    EXPECT_EQ(grid.SnapX(c.value, c.zoom), c.expected) << c.value << " step " << c.size << " zoom " << c.zoom;
    EXPECT_EQ(grid.SnapY(c.value, c.zoom), c.expected);
  }
  grid.SnapToGrid = false;
  EXPECT_EQ(grid.SnapX(47, 2), 47);
}

TEST(EditGeometry, GridStepsNeverReachZero) {
  for (int size : {0, 1, 2, -5})
    for (double zoom : {0.25, 0.5, 0.75, 1.0, 2.0, 4.0}) EXPECT_GE(GridStepAt(size, zoom), 1);
  EXPECT_EQ(GridStepAt(16, 2), 32);
  EXPECT_EQ(GridStepAt(2, 0.25), 1);  // Round(0.5) = 0, guarded
}

TEST(EditGeometry, DeadZoneDiffersBetweenTheEngines) {
  struct Case {
    QPoint mouse;
    bool frameMoves, fastMoves;
  } cases[] = {
      {{104, 104}, false, true}, {{103, 103}, false, false}, {{105, 100}, true, true},
      {{96, 100}, false, true},  {{100, 95}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeftDeadZone(FrameEngine, {100, 100}, c.mouse), c.frameMoves) << c.mouse.x() << "," << c.mouse.y();
    EXPECT_EQ(LeftDeadZone(FastFrameEngine, {100, 100}, c.mouse), c.fastMoves) << c.mouse.x() << "," << c.mouse.y();
  }
}

TEST(EditGeometry, MovesUnderBothEngines) {
  TDesignGrid snapping;
  snapping.SnapToGrid = true;
  TDesignGrid free;
  struct Case {
    const TEditEngine* engine;
    const TDesignGrid* grid;
    QPoint start, delta;
    bool ctrl;
    QPoint expected;
  } cases[] = {
      // Ctrl keeps the longer axis; equal distances go vertical.
      {&FrameEngine, &free, {10, 10}, {30, 30}, true, {10, 40}},
      {&FrameEngine, &free, {10, 10}, {31, 30}, true, {41, 10}},
      {&FrameEngine, &free, {10, 10}, {31, 30}, false, {41, 40}},
      // Snapping at zoom 2, step 16 (32 pixels): a left at 37 lands on 32.
      {&FrameEngine, &snapping, {7, 64}, {30, 2}, false, {32, 64}},
      {&FrameEngine, &snapping, {7, 64}, {30, 2}, true, {32, 64}},
      // The fast-frame engine neither snaps nor locks an axis.
      {&FastFrameEngine, &snapping, {7, 64}, {30, 2}, true, {37, 66}},
      {&FastFrameEngine, &free, {10, 10}, {30, 30}, true, {40, 40}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MovedTopLeft(*c.engine, c.start, c.delta, c.ctrl, *c.grid, 2.0), c.expected)
        << c.delta.x() << "," << c.delta.y() << (c.ctrl ? " ctrl" : "");
}

// One resize step from the start: the mouse moved by step, the outline that follows.
QRect Resized(const TEditEngine& engine, THandleKind kind, const QRect& start, const QPoint& step, bool ctrl,
              bool keepAspect, const TDesignGrid& grid, double zoom = 1.0) {
  const double ratio = double(start.width()) / start.height();
  const QPoint delta = AccumulateResizeDelta(kind, {}, step, ctrl, keepAspect, ratio);
  return ResizedOutline(engine, kind, start, start, delta, grid, zoom);
}

TEST(EditGeometry, ResizesUnderBothEngines) {
  TDesignGrid snapping;
  snapping.SnapToGrid = true;  // 16 pixels at zoom 1
  TDesignGrid free;
  const QRect r(100, 50, 80, 40);  // ratio 2
  struct Case {
    const char* what;
    const TEditEngine* engine;
    THandleKind kind;
    QPoint step;
    bool ctrl, keep;
    const TDesignGrid* grid;
    QRect expected;
  } cases[] = {
      {"south-east", &FrameEngine, hkSE, {30, 10}, false, false, &free, {100, 50, 110, 50}},
      {"south-east with Ctrl keeps proportions", &FrameEngine, hkSE, {30, 10}, true, false, &free, {100, 50, 110, 55}},
      {"north-east with Ctrl", &FrameEngine, hkNE, {20, 0}, true, false, &free, {100, 40, 100, 50}},
      {"north-west", &FrameEngine, hkNW, {-10, -6}, false, false, &free, {90, 44, 90, 46}},
      {"an edge handle follows one axis", &FrameEngine, hkS, {13, 9}, false, false, &free, {100, 50, 80, 49}},
      {"east of a picture keeping its ratio", &FrameEngine, hkE, {21, 0}, false, true, &free, {100, 50, 101, 50}},
      // Snapping: the dragged edges land on grid lines, proportions are not kept.
      {"east, snapping: the width only", &FrameEngine, hkE, {21, 0}, false, true, &snapping, {100, 50, 108, 40}},
      {"south-east, snapping", &FrameEngine, hkSE, {9, 7}, false, false, &snapping, {100, 50, 92, 46}},
      {"north-west, snapping", &FrameEngine, hkNW, {-9, -1}, false, false, &snapping, {96, 48, 84, 42}},
      // Fast frames: only a moved left or top edge snaps; the size follows the mouse.
      {"fast west, snapping", &FastFrameEngine, hkW, {-9, 0}, false, false, &snapping, {96, 50, 89, 40}},
      {"fast east, snapping", &FastFrameEngine, hkE, {9, 0}, false, false, &snapping, {100, 50, 89, 40}},
      {"fast north, snapping", &FastFrameEngine, hkN, {0, 5}, false, false, &snapping, {100, 48, 80, 35}},
      {"fast south-east as frame mode", &FastFrameEngine, hkSE, {30, 10}, false, false, &free, {100, 50, 110, 50}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Resized(*c.engine, c.kind, r, c.step, c.ctrl, c.keep, *c.grid), c.expected) << c.what;
}

TEST(EditGeometry, ACrossedOverOutlineIsStraightenedAtTheRelease) {
  // The east handle of a 100 pixel wide object dragged 130 pixels to the left.
  const QRect outline = Resized(FastFrameEngine, hkE, QRect(200, 50, 100, 40), {-130, 0}, false, false, TDesignGrid());
  EXPECT_EQ(outline.width(), -30);
  EXPECT_EQ(StraightenedOutline(outline), QRect(200 - 31, 50, 32, 40));
  EXPECT_EQ(StraightenedOutline(QRect(10, 10, 1, 0)), QRect(10, 10, 2, 2));
  EXPECT_EQ(StraightenedOutline(QRect(10, 10, 5, 6)), QRect(10, 10, 5, 6));
}

TEST(EditGeometry, TheMouseOfAResizeKeepsTheDraggedEdgeOnTheSurface) {
  const QSize surface(800, 400);
  const QSize noGrid(1, 1);
  const QRect r(700, 100, 80, 48);
  // Frame mode: the east handle's corner lies 2 pixels left of the edge; grip (2, 2).
  const QPoint eastPress(r.left() + r.width() - 3 + 2, r.top() + 24 - 2 + 2);
  const TMouseBounds east = ResizeMouseBounds(FrameEngine, hkE, eastPress, {2, 2}, r, surface, noGrid);
  EXPECT_EQ(east.Clamp(eastPress + QPoint(50, 30)),
            QPoint(eastPress.x() + 20, eastPress.y()));                 // to the edge, on its axis
  EXPECT_EQ(east.Clamp(eastPress - QPoint(200, 0)).x(), r.left() + 1);  // not past the opposite edge
  // With snapping the opposite edge keeps a grid step (at zoom 1) away.
  const TMouseBounds snapped = ResizeMouseBounds(FrameEngine, hkW, {698 + 2, 122 + 2}, {2, 2}, r, surface, {16, 16});
  EXPECT_EQ(snapped.Clamp({900, 124}), QPoint(763, 124));  // the left edge stops 17 pixels from the right one
  // Fast frames: the same edge stays on the surface but may pass the opposite one.
  const QPoint grip(77, 24);
  const TMouseBounds fast = ResizeMouseBounds(FastFrameEngine, hkE, r.topLeft() + grip, grip, r, surface, noGrid);
  EXPECT_EQ(fast.Clamp(r.topLeft() + grip + QPoint(50, 3)), r.topLeft() + grip + QPoint(20, 0));
  EXPECT_LT(fast.Clamp(r.topLeft() + grip - QPoint(90, 0)).x() - (r.left() + grip.x()), -r.width());
}

TEST(EditGeometry, StatusTextInMillimetres) {
  EXPECT_EQ(OutlineStatusText(QRect(16, 8, 40, 48), 2.0), QStringLiteral("x:  1.0, y:  0.5, dx:  2.5, dy:  3.0 [mm]"));
}

TEST(EditGeometry, RubberBandAndDrawnShapes) {
  const QSize surface(800, 400);  // a 100 x 50 mm label at zoom 1
  // A click 40 pixels from the right edge: 40 x 48 pixels (5 x 6 mm).
  EXPECT_EQ(DrawnShapeRect(RubberBand({760, 100}, {760, 100}), 1.0, surface), QRect(760, 100, 40, 48));
  // A click anywhere else: 10 x 6 mm.
  EXPECT_EQ(DrawnShapeRect(RubberBand({100, 100}, {100, 100}), 1.0, surface), QRect(100, 100, 80, 48));
  // 3 pixels wide and 100 high: the default width and the dragged height.
  EXPECT_EQ(DrawnShapeRect(RubberBand({100, 100}, {103, 200}), 1.0, surface), QRect(100, 100, 80, 100));
  // At zoom 2 a click gives 10 x 2 mm by 6 x 2 mm.
  EXPECT_EQ(DrawnShapeRect(RubberBand({10, 10}, {10, 10}), 2.0, {1600, 800}), QRect(10, 10, 320, 192));
  // A band dragged up and left is normalised.
  EXPECT_EQ(RubberBand({50, 60}, {10, 20}), QRect(10, 20, 40, 40));
}

TEST(EditGeometry, KeyboardStepsStopAtTheSurfaceEdges) {
  const QSize surface(800, 400);
  struct Case {
    double zoom;
    bool shift;
    int dx, dy;
    std::vector<QRect> selected;
    int expected;
  } cases[] = {
      {1, true, -1, 0, {QRect(2, 10, 20, 20), QRect(50, 10, 20, 20)}, 2},
      {1, true, -1, 0, {QRect(0, 10, 20, 20), QRect(50, 10, 20, 20)}, 0},
      {1, false, 1, 0, {QRect(10, 10, 20, 20)}, 1},
      {0.25, false, 0, 1, {QRect(10, 10, 20, 20)}, 1},
      {2, false, 0, 1, {QRect(10, 10, 20, 20)}, 2},
      {4, false, 0, 1, {QRect(10, 10, 20, 20)}, 4},
      {4, false, 0, 1, {QRect(10, 377, 20, 20)}, 3},
      {1, true, 1, 0, {QRect(780, 10, 20, 20)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyboardStep(c.zoom, c.shift, c.dx, c.dy, c.selected, surface), c.expected);
}

TEST(EditGeometry, Alignment) {
  const QSize label(1000, 500);
  // Centres line up on the centre of the first of the widest objects.
  const auto centred = AlignRects({{10, 0, 100, 10}, {50, 20, 300, 10}, {400, 40, 300, 10}}, 2, 0, label);
  EXPECT_EQ(centred[0].Left, 150);
  EXPECT_EQ(centred[1].Left, 50);
  EXPECT_EQ(centred[2].Left, 50);
  // A selection spanning 200 to 500 centred in a 1000 wide label moves by 150.
  const auto block = AlignRects({{200, 0, 100, 10}, {400, 0, 100, 10}}, 4, 0, label);
  EXPECT_EQ(block[0].Left, 350);
  EXPECT_EQ(block[1].Left, 550);
  // One object: centred in the label, but left alignment does nothing.
  EXPECT_EQ(AlignRects({{0, 0, 200, 100}}, 4, 4, label)[0], (TMMRect{400, 200, 200, 100}));
  EXPECT_EQ(AlignRects({{30, 0, 200, 100}}, 1, 0, label)[0].Left, 30);
  // Left, right, top and bottom sides.
  const std::vector<TMMRect> two{{30, 10, 100, 50}, {70, 40, 200, 20}};
  const auto lt = AlignRects(two, 1, 1, label);
  EXPECT_EQ(lt[1], (TMMRect{30, 10, 200, 20}));
  const auto rb = AlignRects(two, 3, 3, label);
  EXPECT_EQ(rb[0], (TMMRect{170, 10, 100, 50}));
  EXPECT_EQ(rb[1], (TMMRect{70, 40, 200, 20}));
}

TEST(EditGeometry, EqualSpacingKeepsTheFirstAndTruncatesTheGap) {
  // Lefts 0, 500, 100 with widths 100, 100, 50: span 600, gap (600 - 250) div 2 = 175.
  const auto spaced = SpaceEqually({{0, 0, 100, 10}, {500, 0, 100, 10}, {100, 0, 50, 10}}, true);
  EXPECT_EQ(spaced[0].Left, 0);
  EXPECT_EQ(spaced[2].Left, 275);
  EXPECT_EQ(spaced[1].Left, 500);
  // A gap that does not divide evenly moves the last object by the truncation.
  const auto truncated = SpaceEqually({{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 41, 10, 10}}, false);
  EXPECT_EQ(truncated[1].Top, 20);
  EXPECT_EQ(truncated[2].Top, 40);
}

TEST(EditGeometry, MoveAllCorrection) {
  const QSize label(1000, 500);
  const std::vector<TMMRect> objects{{30, 10, 100, 50}, {800, 400, 150, 80}};
  struct Case {
    int delta;
    bool horizontal;
    int expected;
  } cases[] = {
      {-100, true, -30}, {100, true, 50}, {20, true, 20}, {-5, false, -5},
      {-50, false, -10}, {50, false, 20}, {0, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CorrectMoveAll(c.delta, objects, c.horizontal, label), c.expected) << c.delta;
  // An object already past the right edge turns a move right into a move left.
  EXPECT_EQ(CorrectMoveAll(10, {{950, 0, 100, 10}}, true, label), -50);
}

}  // namespace
