// What the Polygon hooks draw, pixel by pixel on a window of the
// substitute: the first fill's index, the outline's index, the alternate
// filling of a self-crossing figure, and the copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/polygon/polygon.h"
#include "substitute.h"
#include "tests/polygon/polygon_setup.h"
#include "tests/support/golden_picture.h"

namespace {

constexpr int kBlack = -kFirstAnimatedIndex;

class PolygonDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    SubUseVirtualClock(400000);
    polygonEngine = PolygonEngine{};
  }
  void TearDown() override {
    if (open_) Finish();
    EXPECT_EQ(SubHeldWindowDCs(), 0);
  }
  void Start(const PolygonSetup& setup, unsigned seed = 1) {
    OpenEffectCanvas(setup.canvas());
    open_ = true;
    EffectAllocate();
    RandomSeed(seed);
    EffectStart();
  }
  void Finish() {
    EffectEnd();
    CloseEffectCanvas();
    open_ = false;
  }
  // The figure's vertices, standing still.
  static void Place(const std::vector<POINT>& points) {
    polygonEngine.vertexCount = static_cast<int16_t>(points.size());
    for (size_t i = 0; i < points.size(); i++) {
      polygonVertices.vertices[i] = {static_cast<VARIANT_INT>(points[i].x), static_cast<VARIANT_INT>(points[i].y)};
      polygonVertices.velocities[i] = {0, 0};
    }
  }

  bool open_ = false;
};

// The first step fills with index 2; the outline pen takes 235 - the fill:
// 233 with 2, 1 with 234, and 235 with 0, one past the animated entries,
// which the palette shows as its entry 0.
TEST_F(PolygonDrawing, FillAndOutlineIndices) {
  struct Case {
    int colour, colourStep;  // before the step
    int outline;
    int fill, edge;
  } cases[] = {
      {1, 1, 0, 2, 2},       // a figure's first step, no outline
      {1, 1, 1, 2, 233},     // the same, outlined
      {233, 1, 1, 234, 1},
      {1, -1, 1, 0, 0},      // index 235
      {100, -1, 1, 99, 136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fill " + std::to_string(c.fill));
    Start({.width = 40, .height = 30, .symmetry = 1});
    ClearScreen();
    Place({{5, 5}, {30, 5}, {30, 20}, {5, 20}});
    polygonEngine.colour = static_cast<int16_t>(c.colour);
    polygonEngine.colourStep = static_cast<int16_t>(c.colourStep);
    polygonEngine.outline = c.outline;
    EffectStep();
    EXPECT_EQ(CanvasIndexAt(15, 12), c.fill);
    EXPECT_EQ(CanvasIndexAt(5, 12), c.edge) << "left edge";
    EXPECT_EQ(CanvasIndexAt(15, 5), c.edge) << "top edge";
    EXPECT_EQ(CanvasIndexAt(2, 2), kBlack);
    EXPECT_EQ(CanvasIndexAt(35, 25), kBlack);
    Finish();
  }
}

// A five-pointed star drawn as one self-crossing figure: in the default
// alternate mode its middle, enclosed twice, stays unfilled.
TEST_F(PolygonDrawing, SelfCrossingFigureIsFilledAlternately) {
  Start({.width = 64, .height = 64, .symmetry = 1});
  ClearScreen();
  Place({{32, 2}, {50, 60}, {3, 24}, {61, 24}, {14, 60}});
  EffectStep();
  EXPECT_EQ(CanvasIndexAt(32, 36), kBlack) << "the middle";
  EXPECT_EQ(CanvasIndexAt(32, 12), 2) << "a point";
  EXPECT_EQ(CanvasIndexAt(12, 26), 2) << "another point";
}

// Two copies: the figure and its half-turn about the window centre, both
// in the step's colour.
TEST_F(PolygonDrawing, Symmetry2DrawsTheHalfTurnToo) {
  Start({.width = 80, .height = 60, .symmetry = 2});
  ClearScreen();
  Place({{5, 5}, {20, 5}, {20, 15}, {5, 15}});
  EffectStep();
  EXPECT_EQ(CanvasIndexAt(12, 10), 2);
  // Turned by pi about (40, 30): around (68, 50).
  EXPECT_EQ(CanvasIndexAt(68, 50), 2);
  EXPECT_EQ(CanvasIndexAt(40, 30), kBlack);
  EXPECT_EQ(CanvasIndexAt(68, 10), kBlack);
}

// Fills pile up without erasing: every step paints the figure where it
// stands, before it moves.
TEST_F(PolygonDrawing, StepsFillBeforeTheyMoveAndNeverErase) {
  Start({.width = 60, .height = 40, .vertices = 4, .symmetry = 1, .speed = 2});
  ClearScreen();
  Place({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  for (int i = 0; i < 4; i++) polygonVertices.velocities[i] = {2, 1};
  EffectStep();
  EXPECT_EQ(CanvasIndexAt(15, 15), 2);
  EXPECT_EQ(polygonVertices.vertices[0].x, 12);
  EXPECT_EQ(CanvasIndexAt(21, 15), kBlack) << "not yet where it moved";
  EffectStep();
  EXPECT_EQ(CanvasIndexAt(11, 15), 2) << "the old fill stays";
  EXPECT_EQ(CanvasIndexAt(21, 15), 3);
}

}  // namespace

namespace {

// A larger picture by the hash of its indices: 300 steps of an outlined
// figure of 7 vertices and 6 copies on 160 x 120, the same in both builds.
TEST_F(PolygonDrawing, OutlinedFigureAfter300StepsMatchesTheGoldenPicture) {
  Start({.width = 160, .height = 120, .vertices = 7, .symmetry = 6, .speed = 3}, 2024);
  polygonEngine.outline = 1;
  for (int i = 0; i < 300; i++) EffectStep();
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 3697025440u));
}

}  // namespace
