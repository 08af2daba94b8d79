// The Polygon hooks driven directly on a window of the substitute: the
// draws of a figure's start and their order, the box, the bouncing
// vertices, random play, the brush's colour sweep, the palette's pace, the
// end of a figure and of a run.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effects/polygon/polygon.h"
#include "substitute.h"
#include "tests/polygon/polygon_setup.h"
#include "tests/support/effect_run.h"
#include "tests/support/palette_pace.h"

namespace {

// The shared EffectAllocate and EffectEnd answer -1 in the 16-bit build;
// the Polygon hooks of its own answer 0 in both.
#if VARIANT_SAVER16
constexpr int kSharedHookDone = -1;
#else
constexpr int kSharedHookDone = 0;
#endif
constexpr DWORD kStart = 200000;

class PolygonTest : public EffectRunTest {
 protected:
  PolygonTest() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    polygonEngine = PolygonEngine{};
  }

  void Start(const PolygonSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    EXPECT_EQ(EffectAllocate(), kSharedHookDone);
    RandomSeed(seed);
    EXPECT_EQ(EffectStart(), 0);
    EXPECT_EQ(polygonEngine.started, 1);
  }
  // A new figure of the running run from the given seed.
  static void NewFigure(unsigned seed) {
    RandomSeed(seed);
    PolygonNewImage();
  }

  void Ended(int endResult) override {
    EXPECT_EQ(endResult, kSharedHookDone);
    EXPECT_EQ(polygonEngine.started, 0);
    ExpectClearedWindow();
  }
};

// ---- A figure's start -----------------------------------------------------------

// What the first PolygonNewImage of a run must make of a seed, made here
// call by call in the order of the draws, on an animator of the test's own,
// created where the figure creates its own (its one draw comes first).
struct ExpectedFigure {
  int vertexCount, symmetry, speed;
  int outline;
  int boxWidth, boxHeight;
  std::vector<int> vertexDraws;  // per vertex from the last: x, y, x velocity, y velocity
  int frequencyRange;
  int tickPeriodMs;
  std::vector<uint8_t> palette;
};

ExpectedFigure PredictFigure(const PolygonSetup& s, unsigned seed) {
  ExpectedFigure e;
  RandomSeed(seed);
  PaletteAnimator* probe = PaletteCreate(saverDC);
  probe->durationMs = s.durationSec * 1000;
  probe->shifted = static_cast<VARIANT_INT>(s.shifted);
  e.vertexCount = s.vertices;
  e.symmetry = s.symmetry;
  e.speed = s.speed > 100 ? 100 : s.speed;
  if (s.type != 0) {
    e.vertexCount = RandomNext() % e.vertexCount + 2;
    e.symmetry = RandomNext() % e.symmetry + 1;
    e.speed = RandomNext() % e.speed + 1;
  }
  e.outline = RandomNext() % 4 == 0;
  if (e.symmetry == 1) {
    e.boxWidth = s.width;
    e.boxHeight = s.height;
  } else {
    const int a = (s.width >> 1) - 2 * e.symmetry, b = (s.height >> 1) - 2 * e.symmetry;
    e.boxWidth = RandomNext() % a + a;
    e.boxHeight = RandomNext() % b + b;
  }
  for (int i = e.vertexCount - 1; i >= 0; i--) {
    e.vertexDraws.push_back(RandomNext() % e.boxWidth);
    e.vertexDraws.push_back(RandomNext() % e.boxHeight);
    e.vertexDraws.push_back(RandomNext() % 2 == 0 ? e.speed : -e.speed);
    e.vertexDraws.push_back(RandomNext() % 2 == 0 ? e.speed : -e.speed);
  }
  PaletteSetMode(probe, static_cast<VARIANT_INT>(s.mode), probe->shifted);
  PaletteSetRampDecay(probe, 0.9f, 0.09f);
  e.frequencyRange = RandomNext() % 10 + 8;
  PaletteSetFrequencyRange(probe, static_cast<int16_t>(e.frequencyRange));
  PaletteGenerate(probe);
  e.tickPeriodMs = RandomNext() % 30 + 30;
  const uint8_t* tables = &probe->current[0][0];
  e.palette.assign(tables, tables + sizeof(probe->current));
  PaletteDestroy(probe);
  return e;
}

TEST_F(PolygonTest, StartMakesItsDrawsInOrderAndSetsUpTheFigure) {
  const PolygonSetup cases[] = {
      {.width = 640, .height = 480},
      {.width = 640, .height = 480, .vertices = 99, .symmetry = 50, .speed = 30, .type = 1,
       .durationSec = 1000, .mode = 0, .shifted = 1},
      {.width = 300, .height = 200, .vertices = 2, .symmetry = 1, .speed = 1, .mode = 2},
      {.width = 250, .height = 230, .vertices = 7, .symmetry = 32, .speed = 250, .type = 1,
       .mode = 3, .shifted = 1},
  };
  unsigned seed = 20;
  for (const PolygonSetup& s : cases) {
    SCOPED_TRACE("N" + std::to_string(s.vertices) + " S" + std::to_string(s.symmetry) + " V" +
                 std::to_string(s.speed) + " type " + std::to_string(s.type));
    OpenEffectCanvas(s.canvas());
    ExpectedFigure expected = PredictFigure(s, ++seed);
    CloseEffectCanvas();
    Start(s, seed);
    const PolygonEngine& e = polygonEngine;
    EXPECT_EQ(e.vertexCount, expected.vertexCount);
    EXPECT_EQ(e.symmetry, expected.symmetry);
    EXPECT_EQ(e.speed, expected.speed);
    EXPECT_EQ(e.randomPlay, s.type);
    EXPECT_EQ(e.angleStep, 6.2832f / static_cast<float>(expected.symmetry));
    EXPECT_EQ(e.colour, 1);
    EXPECT_EQ(e.colourStep, 1);
    EXPECT_EQ(e.outline, expected.outline);
    EXPECT_EQ(e.centreX, s.width >> 1);
    EXPECT_EQ(e.centreY, s.height >> 1);
    EXPECT_EQ(e.boxWidth, expected.boxWidth);
    EXPECT_EQ(e.boxHeight, expected.boxHeight);
    for (int n = 0; n < e.vertexCount; n++) {
      const int i = e.vertexCount - 1 - n;  // drawn from the last vertex down
      SCOPED_TRACE("vertex " + std::to_string(i));
      EXPECT_EQ(polygonVertices.vertices[i].x, expected.vertexDraws[4 * n]);
      EXPECT_EQ(polygonVertices.vertices[i].y, expected.vertexDraws[4 * n + 1]);
      EXPECT_EQ(polygonVertices.velocities[i].x, expected.vertexDraws[4 * n + 2]);
      EXPECT_EQ(polygonVertices.velocities[i].y, expected.vertexDraws[4 * n + 3]);
    }
    EXPECT_EQ(e.endTime, kStart + 100000u);
    EXPECT_EQ(e.tickPeriodMs, expected.tickPeriodMs);
    ASSERT_NE(e.animator, nullptr);
    EXPECT_EQ(e.animator->durationMs, s.durationSec * 1000);
    EXPECT_EQ(e.animator->shifted, s.shifted);
    EXPECT_EQ(e.animator->frequencyRange, expected.frequencyRange);
    EXPECT_FLOAT_EQ(e.animator->rampBase, 0.9f);
    EXPECT_FLOAT_EQ(e.animator->rampSpread, 0.09f);
    EXPECT_EQ(rememberedMode, s.mode);
    EXPECT_EQ(std::memcmp(&e.animator->current[0][0], expected.palette.data(), expected.palette.size()), 0)
        << "the scheme comes from the same draws";
    End();
  }
}

// The box is anchored at the top-left corner: on 640 x 480 with ten copies
// its sides lie in 300..599 and 220..439, and the vertices inside it.
TEST_F(PolygonTest, BoxOn640x480WithSymmetry10) {
  std::set<int> widths, heights;
  Start({.width = 640, .height = 480, .vertices = 20, .symmetry = 10});
  for (unsigned seed = 1; seed <= 300; seed++) {
    NewFigure(seed);
    const PolygonEngine& e = polygonEngine;
    ASSERT_GE(e.boxWidth, 300);
    ASSERT_LE(e.boxWidth, 599);
    ASSERT_GE(e.boxHeight, 220);
    ASSERT_LE(e.boxHeight, 439);
    widths.insert(e.boxWidth);
    heights.insert(e.boxHeight);
    for (int i = 0; i < e.vertexCount; i++) {
      ASSERT_GE(polygonVertices.vertices[i].x, 0);
      ASSERT_LT(polygonVertices.vertices[i].x, e.boxWidth);
      ASSERT_GE(polygonVertices.vertices[i].y, 0);
      ASSERT_LT(polygonVertices.vertices[i].y, e.boxHeight);
    }
  }
  EXPECT_GT(widths.size(), 100u);
  EXPECT_GT(heights.size(), 100u);
}

// With one copy the vertices roam the whole window, 0..width and 0..height
// both included, reaching both ends.
TEST_F(PolygonTest, WithOneCopyTheVerticesRoamTheWholeWindowBothBoundsIncluded) {
  Start({.width = 40, .height = 30, .vertices = 12, .symmetry = 1, .speed = 1});
  EXPECT_EQ(polygonEngine.boxWidth, 40);
  EXPECT_EQ(polygonEngine.boxHeight, 30);
  std::set<int> xs, ys;
  for (int step = 0; step < 400; step++) {
    EffectStep();
    for (int i = 0; i < polygonEngine.vertexCount; i++) {
      xs.insert(polygonVertices.vertices[i].x);
      ys.insert(polygonVertices.vertices[i].y);
    }
  }
  EXPECT_EQ(*xs.begin(), 0);
  EXPECT_EQ(*xs.rbegin(), 40);
  EXPECT_EQ(*ys.begin(), 0);
  EXPECT_EQ(*ys.rbegin(), 30);
}

TEST_F(PolygonTest, VerticesBounceAtZeroAndTheBoxExtent) {
  Start({.width = 100, .height = 80, .vertices = 2, .symmetry = 1});
  struct Case {
    int x, vx, y, vy;
    int movedX, velocityX, movedY, velocityY;
  } cases[] = {
      {3, -3, 10, 4, 0, -3, 14, 4},     // lands on 0: moves there
      {2, -3, 10, 4, 2, 3, 14, 4},      // would pass 0: turns, stays
      {96, 4, 76, 4, 100, 4, 80, 4},    // lands on the extents: moves there
      {97, 4, 77, 4, 97, -4, 77, -4},   // would pass them: turns, stays
      {0, 7, 80, -7, 7, 7, 73, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    polygonEngine.vertexCount = 1;
    BezierPoint v[1] = {{static_cast<VARIANT_INT>(c.x), static_cast<VARIANT_INT>(c.y)}};
    polygonVertices.velocities[0] = {static_cast<VARIANT_INT>(c.vx), static_cast<VARIANT_INT>(c.vy)};
    PolygonMoveVertices(v);
    EXPECT_EQ(v[0].x, c.movedX);
    EXPECT_EQ(polygonVertices.velocities[0].x, c.velocityX);
    EXPECT_EQ(v[0].y, c.movedY);
    EXPECT_EQ(polygonVertices.velocities[0].y, c.velocityY);
  }
}

// ---- Random play -----------------------------------------------------------------

TEST_F(PolygonTest, RandomPlayWithVertices99Gives2To100Vertices) {
  std::set<int> counts, copies, speeds;
  Start({.width = 320, .height = 240, .vertices = 99, .symmetry = 5, .speed = 30, .type = 1});
  for (unsigned seed = 1; seed <= 1500; seed++) {
    NewFigure(seed);
    counts.insert(polygonEngine.vertexCount);
    copies.insert(polygonEngine.symmetry);
    speeds.insert(polygonEngine.speed);
  }
  EXPECT_EQ(*counts.begin(), 2);
  EXPECT_EQ(*counts.rbegin(), 100);
  EXPECT_EQ(counts.size(), 99u);
  EXPECT_EQ(copies, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(*speeds.begin(), 1);
  EXPECT_EQ(*speeds.rbegin(), 30);
}

// Values beyond the ranges: the speed is capped at 100 before random play
// draws from it, and the vertex set's 100 places are never exceeded.
TEST_F(PolygonTest, SpeedCapAndVertexCountsBeyondTheSet) {
  struct Case {
    int vertices, symmetry, speed, type;
    int maxVertices, maxSpeed;
  } cases[] = {
      {99, 10, 250, 0, 99, 100},
      {100, 10, 250, 1, 100, 100},  // random play could draw 101
      {500, 60, 30, 1, 100, 30},
      {500, 10, 30, 0, 100, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vertices) + " vertices, speed " + std::to_string(c.speed));
    int highestCount = 0, highestSpeed = 0;
    Start({.width = 400, .height = 300, .vertices = c.vertices, .symmetry = c.symmetry,
           .speed = c.speed, .type = c.type});
    for (unsigned seed = 1; seed <= 400; seed++) {
      NewFigure(seed);
      ASSERT_LE(polygonEngine.vertexCount, 100);
      ASSERT_LE(polygonEngine.symmetry, 50);
      highestCount = std::max<int>(highestCount, polygonEngine.vertexCount);
      highestSpeed = std::max<int>(highestSpeed, polygonEngine.speed);
    }
    Steps(2);
    End();
    EXPECT_EQ(highestCount, c.maxVertices);
    EXPECT_EQ(highestSpeed, c.maxSpeed);
  }
}

// A preview-sized window leaves no room for the margin of many copies: the
// box then takes half the window, and the figure runs without a division
// by zero.
TEST_F(PolygonTest, SmallWindowsRunWithEveryCopyCount) {
  struct Case {
    int width, height;
  } sizes[] = {{100, 100}, {152, 112}, {3, 2}, {1, 1}};
  for (const Case& size : sizes) {
    for (int symmetry : {2, 24, 25, 26, 50}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " S" +
                   std::to_string(symmetry));
      Start({.width = size.width, .height = size.height, .vertices = 10, .symmetry = symmetry,
             .speed = 3},
            static_cast<unsigned>(symmetry));
      const int a = (size.width >> 1) - 2 * symmetry;
      const int low = a >= 1 ? a : std::max(size.width >> 1, 1);
      EXPECT_GE(polygonEngine.boxWidth, low);
      EXPECT_LE(polygonEngine.boxWidth, 2 * low - 1);
      Steps(10);
      End();
    }
  }
}

// ---- Steps ----------------------------------------------------------------------

TEST_F(PolygonTest, PaletteStepsOncePerTickPeriodHoweverOftenTheStepsCome) {
  // Every copy is followed by a tick of the figure's period (30..59 ms), so
  // the palette steps at the first tick past each period, at its own pace
  // whatever the step rate. A Ramp scheme shows each step as a turn of one
  // entry.
  struct Case {
    int symmetry;
    DWORD stepMs;
    int steps;
  } cases[] = {{1, 1, 400}, {6, 1, 300}, {3, 11, 80}, {10, 70, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symmetry) + " copies, a step every " +
                 std::to_string(c.stepMs) + " ms");
    polygonEngine = PolygonEngine{};
    SubSetTick(kStart);
    Start({320, 240, 5, c.symmetry, 4, 0, 1000, PAL_MODE_RAMP, 0}, 60 + c.symmetry);
    const PaletteAnimator* animator = polygonEngine.animator;
    ASSERT_EQ(animator->rotating, 1);
    const uint32_t period = static_cast<uint32_t>(polygonEngine.tickPeriodMs);
    ASSERT_GE(period, 30u);
    ASSERT_LE(period, 59u);
    const RampTables atStart = TablesOf(animator);
    const uint32_t nextTick = animator->nextTickTime;
    std::vector<uint32_t> ticks;
    for (int t = 1; t <= c.steps; t++) {
      ticks.push_back(kStart + t * c.stepMs);
      StepAt(ticks.back());
    }
    const int expected = StepsOfTicks(nextTick, period, ticks);
    ASSERT_GT(expected, 1);
    ASSERT_LT(expected, PAL_ENTRY_COUNT);
    EXPECT_EQ(TurnShown(atStart), expected);
    End();
  }
}

TEST_F(PolygonTest, BrushColourSweepsFrom2UpAndDown) {
  Start({.width = 60, .height = 40});
  std::vector<int> colours;
  for (int i = 0; i < 470; i++) {
    EffectStep();
    colours.push_back(polygonEngine.colour);
  }
  // 2, 3, ..., 234, 233, ..., 1, 0, 1, 2, ...: 234 and 0 once per sweep.
  for (int i = 0; i < 233; i++) ASSERT_EQ(colours[i], i + 2) << "step " << i + 1;
  for (int i = 233; i < 467; i++) ASSERT_EQ(colours[i], 466 - i) << "step " << i + 1;
  EXPECT_EQ(colours[467], 1);
  EXPECT_EQ(colours[468], 2);
}

// A figure ends on the first step after its 100 seconds; the next one
// starts on a cleared window with a new scheme, 100 seconds of its own.
TEST_F(PolygonTest, FigureEndsOnTheFirstStepAfter100Seconds) {
  Start({.width = 80, .height = 60}, 4);
  PaletteAnimator* animator = polygonEngine.animator;
  SubSetTick(kStart + 100000);
  Steps(7);
  EXPECT_EQ(polygonEngine.colour, 8);
  SubSetTick(kStart + 100001);
  EffectStep();
  EXPECT_EQ(polygonEngine.colour, 1) << "a new figure";
  for (int index : CanvasIndices()) ASSERT_EQ(index, -kFirstAnimatedIndex) << "on a cleared window";
  EXPECT_EQ(polygonEngine.endTime, kStart + 200001u);
  EXPECT_EQ(polygonEngine.animator, animator) << "one animator for the run";
  EXPECT_EQ(polygonEngine.started, 1);
}

TEST_F(PolygonTest, ALaterRunCreatesItsAnimatorAgain) {
  Start({.width = 80, .height = 60});
  Steps(5);
  End();
  EXPECT_EQ(SubLiveGdiObjects(), gdiObjects_);
  Start({.width = 80, .height = 60});
  EXPECT_NE(polygonEngine.animator, nullptr);
  Steps(5);
}

}  // namespace
