// What the Bezier hooks draw, pixel by pixel on a window of the substitute:
// which curves go through which points, the turned copies, the pen widths,
// a tail that never erases, the cleared window at a picture's end; and the
// lines of the 16-bit rasteriser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/bezier/bezier.h"
#include "substitute.h"
#include "tests/bezier/bezier_setup.h"
#include "tests/support/golden_picture.h"

namespace {

constexpr int kBlack = -kFirstAnimatedIndex;
constexpr int kInk = 7;  // the palette index the tests draw with

class BezierDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    SubUseVirtualClock(300000);
    bezierEngine = BezierEngine{};
  }
  void TearDown() override {
    if (open_) {
      EffectEnd();
      CloseEffectCanvas();
    }
    EXPECT_EQ(SubHeldWindowDCs(), 0);
  }
  void Start(const BezierSetup& setup, unsigned seed = 1) {
    OpenEffectCanvas(setup.canvas());
    open_ = true;
    EffectAllocate();
    RandomSeed(seed);
    EffectStart();
  }

  // The picture that draw leaves on a black window, drawn with a one-pixel
  // pen of index kInk.
  static std::vector<int> Drawn(const std::function<void()>& draw) {
    ClearScreen();
    HPEN pen = CreatePen(PS_SOLID, 0, PALETTEINDEX(kInk));
    HGDIOBJ old = SelectObject(saverDC, pen);
    draw();
    SelectObject(saverDC, old);
    DeleteObject(pen);
    return CanvasIndices();
  }

  bool open_ = false;
};

// One curve through four points, as the build draws a curve.
void Curve(const BezierPoint* p) {
#if VARIANT_SAVER16
  BezierDrawCubic(saverDC, p, 4);
#else
  PolyBezier(saverDC, p, 4);
#endif
}

// The curves through the quadruples 2j .. 2j + 3 of p, j < count.
void Quadruples(const BezierPoint* p, int count) {
  for (int j = 0; j < count; j++) Curve(p + 2 * j);
}

// Beziers 1 and 2 draw one curve per copy (points 0 to 3), Beziers 3 two
// (0 to 3 and 2 to 5), Beziers 20 ten, through points 0 to 21 of the 44
// that move: the points after them are never drawn.
TEST_F(BezierDrawing, EachCopyDrawsBPlusOneHalvesCurvesThroughOverlappingQuadruples) {
  struct Case {
    int curves, drawn;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Beziers " + std::to_string(c.curves));
    Start({.width = 160, .height = 120, .curves = c.curves, .symmetry = 1, .penWidth = 0});
    std::vector<int> drawn = Drawn([] { BezierDrawCurves(head.points); });
    EXPECT_EQ(drawn, Drawn([&] { Quadruples(head.points, c.drawn); }));
    EXPECT_NE(drawn, Drawn([&] { Quadruples(head.points, c.drawn + 1); })) << "one curve more";
    // Moving the points beyond the last curve's end point changes nothing.
    for (int i = 2 * c.drawn + 2; i < bezierEngine.pointCount; i++) head.points[i] = {1, 1};
    EXPECT_EQ(Drawn([] { BezierDrawCurves(head.points); }), drawn);
    EffectEnd();
    CloseEffectCanvas();
    open_ = false;
  }
}

// Symmetry 1 draws the points as they are; Symmetry 2 the figure and its
// half-turn about the window centre.
TEST_F(BezierDrawing, Symmetry2AddsTheHalfTurnAboutTheCentre) {
  Start({.width = 160, .height = 120, .curves = 3, .symmetry = 2, .penWidth = 0}, 4);
  const BezierEngine& e = bezierEngine;
  BezierPoint turned[BEZIER_POINT_SLOTS];
  for (int i = 0; i < e.pointCount; i++) {
    turned[i] = {static_cast<VARIANT_INT>(head.points[i].x - 80), static_cast<VARIANT_INT>(head.points[i].y - 60)};
    RotatePoint(&turned[i], 6.2832f / 2.0f);
    turned[i] = {static_cast<VARIANT_INT>(turned[i].x + 80), static_cast<VARIANT_INT>(turned[i].y + 60)};
  }
  std::vector<int> drawn = Drawn([] { BezierDrawCurves(head.points); });
  EXPECT_EQ(drawn, Drawn([&] {
              Quadruples(head.points, 2);
              Quadruples(turned, 2);
            }));
  EXPECT_NE(drawn, Drawn([&] { Quadruples(head.points, 2); }));
}

// A straight horizontal curve: Pen Width 0 (and 1) draws it one pixel high,
// wider pens as wide as they are.
TEST_F(BezierDrawing, PenWidthZeroDrawsOnePixelCurves) {
  struct Case {
    int penWidth, lowRows, highRows;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {6, 5, 7}, {12, 11, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE("PenWidth " + std::to_string(c.penWidth));
    Start({.width = 120, .height = 80, .curves = 1, .symmetry = 1, .penWidth = c.penWidth});
    for (int i = 0; i < 4; i++) {
      head.points[i] = {static_cast<VARIANT_INT>(20 + 25 * i), 40};
      head.velocities[i] = {1, 1};
    }
    EffectStep();
    std::vector<int> rows(80, 0);
    for (int y = 0; y < 80; y++) {
      for (int x = 0; x < 120; x++) rows[y] |= CanvasIndexAt(x, y) == 1;
    }
    int count = 0;
    for (int covered : rows) count += covered;
    EXPECT_GE(count, c.lowRows);
    EXPECT_LE(count, c.highRows);
    EffectEnd();
    CloseEffectCanvas();
    open_ = false;
  }
}

// Trail Length 100: nothing is erased, the drawn area only grows.
TEST_F(BezierDrawing, TrailLength100NeverErases) {
  Start({.width = 96, .height = 72, .curves = 2, .symmetry = 3, .tail = 100, .penWidth = 2}, 7);
  std::vector<int> before = CanvasIndices();
  for (int step = 0; step < 400; step++) {
    EffectStep();
    std::vector<int> after = CanvasIndices();
    for (size_t i = 0; i < after.size(); i++) {
      if (before[i] != kBlack) {
        ASSERT_NE(after[i], kBlack) << "erased at step " << step + 1;
      }
    }
    before = after;
  }
}

TEST_F(BezierDrawing, PictureEndsOnABlackWindow) {
  Start({.width = 64, .height = 48, .curves = 3, .tail = 100, .penWidth = 4});
  for (int i = 0; i < 20; i++) EffectStep();
  SubSetTick(bezierEngine.endTime + 1);
  EffectStep();
  for (int index : CanvasIndices()) ASSERT_EQ(index, kBlack);
  EffectStep();
  int coloured = 0;
  for (int index : CanvasIndices()) coloured += index == 1;
  EXPECT_GT(coloured, 0) << "the new picture starts at index 1";
}

// ---- The rasteriser's lines -----------------------------------------------------

class BezierRasterLines : public ::testing::Test {
 protected:
  void SetUp() override { OpenEffectCanvas(BezierSetup{.width = 64, .height = 48}.canvas()); }
  void TearDown() override {
    ReleaseDC(saverWindow, saverDC);
    CloseEffectCanvas();
  }
  // Draws with a one-pixel pen; the current position after.
  static POINT Draw(const BezierControlPoint* p) {
    HPEN pen = CreatePen(PS_SOLID, 0, PALETTEINDEX(kInk));
    HGDIOBJ old = SelectObject(saverDC, pen);
    EXPECT_EQ(BezierDrawCubic(saverDC, p, 4), 1);
    SelectObject(saverDC, old);
    DeleteObject(pen);
    POINT position;
    MoveToEx(saverDC, 0, 0, &position);
    return position;
  }
};

// The 25 points at t = j / 24, truncated, are joined by lines: each one but
// the last (which a line leaves out) is drawn, and the pen rests on the end
// point.
TEST_F(BezierRasterLines, LinesJoinThe25PointsAndEndAtTheEndPoint) {
  const BezierControlPoint curves[][4] = {
      {{3, 4}, {60, 2}, {2, 45}, {58, 40}},
      {{10, 10}, {20, 15}, {30, 20}, {40, 25}},  // straight
      {{60, 1}, {-30, 30}, {90, 30}, {1, 46}},
  };
  for (const auto& p : curves) {
    SCOPED_TRACE(std::to_string(p[0].x) + "," + std::to_string(p[0].y));
    ClearScreen();
    POINT end = Draw(p);
    EXPECT_EQ(end.x, p[3].x);
    EXPECT_EQ(end.y, p[3].y);
    for (int j = 0; j < BEZIER_STEPS; j++) {
      BezierFloatPoint buffer[4];
      for (int k = 0; k < 4; k++) buffer[k] = {static_cast<float>(p[k].x), static_cast<float>(p[k].y)};
      BezierInterpolate(buffer, static_cast<float>(24 - j), static_cast<float>(j), 3);
      const int x = static_cast<int>(buffer[0].x), y = static_cast<int>(buffer[0].y);
      if (x >= 0 && x < 64 && y >= 0 && y < 48) {
        EXPECT_NE(CanvasIndexAt(x, y), kBlack) << "j " << j;
      }
    }
  }
}

TEST_F(BezierRasterLines, FourEqualPointsDrawNothingAndLeaveThePenThere) {
  const BezierControlPoint p[4] = {{20, 30}, {20, 30}, {20, 30}, {20, 30}};
  POINT end = Draw(p);
  EXPECT_EQ(end.x, 20);
  EXPECT_EQ(end.y, 30);
  for (int index : CanvasIndices()) ASSERT_EQ(index, kBlack);
}

// x runs between -0.75 and 0: truncated toward zero it is column 0 all the
// way (rounding down would put most points off the window).
TEST_F(BezierRasterLines, NegativeCoordinatesAreTruncatedTowardZero) {
  const BezierControlPoint p[4] = {{0, 0}, {-1, 8}, {-1, 16}, {0, 24}};
  Draw(p);
  for (int y = 0; y < 24; y++) EXPECT_NE(CanvasIndexAt(0, y), kBlack) << "row " << y;
  for (int y = 0; y < 48; y++) EXPECT_EQ(CanvasIndexAt(1, y), kBlack) << "row " << y;
}

}  // namespace

namespace {

// A larger picture by the hash of its indices: 60 steps of the defaults on
// 160 x 120, with Trail Length 5 so that the tail has erased for a while.
// The 32-bit build draws with PolyBezier, the 16-bit one with its own lines
// and its own turning precision: their pictures differ.
TEST_F(BezierDrawing, SixtyStepsWithAnErasingTailMatchTheGoldenPicture) {
  Start({.width = 160, .height = 120, .curves = 3, .symmetry = 5, .tail = 5, .penWidth = 3}, 2024);
  for (int i = 0; i < 60; i++) EffectStep();
#if VARIANT_SAVER16
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 2480331352u));
#else
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 3199440184u));
#endif
}

}  // namespace
