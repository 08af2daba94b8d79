// The Bezier hooks driven directly on a window of the substitute: the draws
// of a picture's start and their order, the bouncing points, the turning of
// points, the pen's colour sweep, the palette's pace, the tail's start and
// its path, the end of a picture and of a run; and the curve rasteriser's
// points and precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/bezier/bezier.h"
#include "substitute.h"
#include "tests/bezier/bezier_setup.h"
#include "effects/bezier/bezier_raster.h"
#include "tests/support/effect_run.h"
#include "tests/support/palette_pace.h"

// Drawing takes time: while curveMs is not 0, every curve drawn (with
// PolyBezier in the 32-bit build; in the 16-bit one by the rasteriser, which
// begins every curve with MoveTo) moves the virtual clock on by curveMs
// before the effect goes on. The linker routes the program's calls of both
// through here (tests/CMakeLists.txt).
static DWORD curveMs = 0;

extern "C" {
BOOL __real_PolyBezier(HDC, const POINT*, DWORD);
DWORD __real_MoveTo(HDC, int, int);
BOOL __wrap_PolyBezier(HDC dc, const POINT* points, DWORD count) {
  if (curveMs != 0) SubAdvanceTick(curveMs);
  return __real_PolyBezier(dc, points, count);
}
DWORD __wrap_MoveTo(HDC dc, int x, int y) {
  if (curveMs != 0) SubAdvanceTick(curveMs);
  return __real_MoveTo(dc, x, y);
}
}

namespace {

constexpr DWORD kStart = 100000;

class BezierTest : public EffectRunTest {
 protected:
  BezierTest() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    bezierEngine = BezierEngine{};
  }

  // The animator's draws come first: EffectAllocate creates it.
  void Start(const BezierSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    EXPECT_EQ(EffectAllocate(), 0);
    RandomSeed(seed);
    EXPECT_EQ(EffectStart(), 0);
  }
  void Ended(int endResult) override {
    EXPECT_EQ(endResult, 0);
    EXPECT_EQ(bezierEngine.animator, nullptr);
    ExpectClearedWindow();
  }
};

bool SamePoints(const BezierPoint* a, const BezierPoint* b, int n) {
  for (int i = 0; i < n; i++) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

// ---- A picture's start --------------------------------------------------------

// What EffectStart must make of a seed, made here call by call in the order
// of the draws, on an animator of the test's own: the lifetime, the speed,
// the palette's mode and scheme, the points and the tick period.
struct ExpectedStart {
  uint32_t endTime;
  int speed;
  int frequencyRange;
  std::vector<int> pointDraws;  // x, y, x direction, y direction per point
  int tickPeriodMs;
  std::vector<uint8_t> palette;  // the scheme's colour tables
};

ExpectedStart PredictStart(const BezierSetup& s, unsigned seed) {
  ExpectedStart e;
  PaletteAnimator* probe = PaletteCreate(saverDC);
  probe->durationMs = s.durationSec * 1000;
  probe->shifted = static_cast<VARIANT_INT>(s.shifted);
  RandomSeed(seed);
  e.endTime = GetTickCount() + static_cast<uint32_t>(RandomNext() % 40) * 1000u + 10000u;
  e.speed = RandomNext() % (s.penWidth / 3 + 5) + 2;
  PaletteSetMode(probe, static_cast<VARIANT_INT>(s.mode), probe->shifted);
  PaletteSetRampDecay(probe, 0.6f, 0.2f);
  e.frequencyRange = RandomNext() % (s.curves + 10) + 6;
  PaletteSetFrequencyRange(probe, static_cast<int16_t>(e.frequencyRange));
  PaletteGenerate(probe);
  for (int i = 0; i < 2 * s.curves + 4; i++) {
    e.pointDraws.push_back(RandomNext() % (s.width - 10) + 5);
    e.pointDraws.push_back(RandomNext() % (s.height - 10) + 5);
    e.pointDraws.push_back(RandomNext() % 2 == 0 ? 1 : -1);
    e.pointDraws.push_back(RandomNext() % 2 == 0 ? 1 : -1);
  }
  e.tickPeriodMs = RandomNext() % 20 + 30;
  const uint8_t* tables = &probe->current[0][0];
  e.palette.assign(tables, tables + sizeof(probe->current));
  PaletteDestroy(probe);
  return e;
}

TEST_F(BezierTest, StartMakesItsDrawsInOrderAndSetsUpThePicture) {
  const BezierSetup cases[] = {
      {.width = 640, .height = 480},
      {.width = 200, .height = 150, .curves = 20, .symmetry = 32, .tail = 1, .penWidth = 200,
       .durationSec = 1000, .mode = 0, .shifted = 0},
      {.width = 96, .height = 64, .curves = 3, .symmetry = 1, .tail = 99, .penWidth = 0,
       .durationSec = 20, .mode = 2, .shifted = 1},
      {.width = 31, .height = 17, .curves = 2, .symmetry = 7, .tail = 15, .penWidth = 1, .mode = 3},
  };
  unsigned seed = 5;
  for (const BezierSetup& s : cases) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " B" +
                 std::to_string(s.curves));
    OpenEffectCanvas(s.canvas());
    ExpectedStart expected = PredictStart(s, ++seed);
    CloseEffectCanvas();
    Start(s, seed);
    const BezierEngine& e = bezierEngine;
    EXPECT_EQ(e.curveSetting, s.curves);
    EXPECT_EQ(e.pointCount, 2 * s.curves + 4);
    EXPECT_EQ(e.symmetry, s.symmetry);
    EXPECT_EQ(e.trailSteps, 3 * s.tail);
    EXPECT_EQ(e.penWidth, s.penWidth);
    EXPECT_EQ(e.endTime, expected.endTime);
    EXPECT_EQ(e.speed, expected.speed);
    EXPECT_EQ(e.angleStep, 6.2832f / static_cast<float>(s.symmetry));
    EXPECT_EQ(e.waitCounter, 0);
    EXPECT_EQ(e.centreX, s.width >> 1);
    EXPECT_EQ(e.centreY, s.height >> 1);
    EXPECT_EQ(e.xMin, -40 - s.penWidth);
    EXPECT_EQ(e.xMax, s.width + s.penWidth + 40);
    EXPECT_EQ(e.yMin, -40 - s.penWidth);
    EXPECT_EQ(e.yMax, s.height + s.penWidth + 40);
    EXPECT_EQ(e.colour, 0);
    EXPECT_EQ(e.colourStep, 1);
    EXPECT_EQ(e.tickPeriodMs, expected.tickPeriodMs);
    ASSERT_NE(e.animator, nullptr);
    EXPECT_EQ(e.animator->durationMs, s.durationSec * 1000);
    EXPECT_EQ(e.animator->shifted, s.shifted);
    EXPECT_EQ(e.animator->frequencyRange, expected.frequencyRange);
    EXPECT_FLOAT_EQ(e.animator->rampBase, 0.6f);
    EXPECT_FLOAT_EQ(e.animator->rampSpread, 0.2f);
    EXPECT_EQ(rememberedMode, s.mode);
    EXPECT_EQ(std::memcmp(&e.animator->current[0][0], expected.palette.data(), expected.palette.size()), 0)
        << "the scheme comes from the same draws";
    for (int i = 0; i < e.pointCount; i++) {
      SCOPED_TRACE("point " + std::to_string(i));
      EXPECT_EQ(head.points[i].x, expected.pointDraws[4 * i]);
      EXPECT_EQ(head.points[i].y, expected.pointDraws[4 * i + 1]);
      EXPECT_EQ(head.velocities[i].x, expected.pointDraws[4 * i + 2]);
      EXPECT_EQ(head.velocities[i].y, expected.pointDraws[4 * i + 3]);
    }
    EXPECT_TRUE(SamePoints(tail.points, head.points, e.pointCount));
    EXPECT_TRUE(SamePoints(tail.velocities, head.velocities, e.pointCount));
    End();
  }
}

TEST_F(BezierTest, PointsStartAtLeastFivePixelsInsideTheWindow) {
  for (unsigned seed = 1; seed <= 40; seed++) {
    Start({.width = 64, .height = 24, .curves = 20}, seed);
    for (int i = 0; i < bezierEngine.pointCount; i++) {
      ASSERT_GE(head.points[i].x, 5);
      ASSERT_LT(head.points[i].x, 59);
      ASSERT_GE(head.points[i].y, 5);
      ASSERT_LT(head.points[i].y, 19);
    }
    End();
  }
}

// Values a hand-edited file could hold, as a caller other than the shell
// could pass them: each is kept at the nearest end of its slider's range.
TEST_F(BezierTest, ValuesOutsideTheRangesTakeTheNearestEnd) {
  struct Case {
    int curves, symmetry, tail, penWidth;
    int keptCurves, keptSymmetry, keptTail, keptPen;
  } cases[] = {
      {0, 0, 0, -16, 1, 1, 1, 0},
      {150, 40, 200, 500, 20, 32, 100, 200},
      {-3, -1, -5, -1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Start({.width = 120, .height = 90, .curves = c.curves, .symmetry = c.symmetry, .tail = c.tail,
           .penWidth = c.penWidth});
    EXPECT_EQ(bezierEngine.curveSetting, c.keptCurves);
    EXPECT_EQ(bezierEngine.symmetry, c.keptSymmetry);
    EXPECT_EQ(bezierEngine.trailSteps, 3 * c.keptTail);
    EXPECT_EQ(bezierEngine.penWidth, c.keptPen);
    Steps(3);
    End();
  }
}

TEST_F(BezierTest, WindowsTooSmallForTheInsetStillRun) {
  for (int size : {1, 5, 10, 11}) {
    SCOPED_TRACE(size);
    Start({.width = size, .height = size, .curves = 3});
    for (int i = 0; i < bezierEngine.pointCount; i++) {
      EXPECT_GE(head.points[i].x, 5);
      EXPECT_LE(head.points[i].x, size > 10 ? size - 6 : 5);
    }
    Steps(20);
    End();
  }
}

// ---- Moving points ------------------------------------------------------------

// One step of one axis at the bounds -40 - pen .. width + pen + 40: the
// lower bound is a position, the upper one is not.
TEST_F(BezierTest, PointsBounceAtTheBoundsLowerInclusiveUpperExclusive) {
  Start({.width = 100, .height = 80, .curves = 1, .penWidth = 0});  // x -40..140, y -40..120
  struct Case {
    int x, dx, y, dy, speed;
    int movedX, dirX, movedY, dirY;
  } cases[] = {
      {-38, -1, 0, 1, 2, -40, -1, 2, 1},      // lands on xMin: moves there
      {-39, -1, 0, 1, 2, -39, 1, 2, 1},       // would pass xMin: turns, stays
      {138, 1, 0, 1, 2, 138, -1, 2, 1},       // would land on xMax: turns, stays
      {137, 1, 0, 1, 2, 139, 1, 2, 1},        // one short of xMax: moves
      {50, 1, 114, 1, 6, 56, 1, 120 - 6, -1}, // lands on yMax: turns, stays
      {50, -1, -34, -1, 6, 44, -1, -40, -1},  // lands on yMin: moves there
      {140, 1, 120, 1, 6, 140, -1, 120, -1},  // beyond both (a caller's points): both turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    bezierEngine.speed = static_cast<int16_t>(c.speed);
    bezierEngine.pointCount = 1;
    BezierPoint p[1] = {{static_cast<VARIANT_INT>(c.x), static_cast<VARIANT_INT>(c.y)}};
    BezierPoint v[1] = {{static_cast<VARIANT_INT>(c.dx), static_cast<VARIANT_INT>(c.dy)}};
    BezierMovePoints(p, v);
    EXPECT_EQ(p[0].x, c.movedX);
    EXPECT_EQ(v[0].x, c.dirX);
    EXPECT_EQ(p[0].y, c.movedY);
    EXPECT_EQ(v[0].y, c.dirY);
  }
}

TEST_F(BezierTest, PenWidthZeroMovesTwoToSixPixelsBetweenMinus40AndWidthPlus40) {
  for (unsigned seed = 1; seed <= 60; seed++) {
    Start({.width = 50, .height = 40, .curves = 2, .penWidth = 0}, seed);
    ASSERT_GE(bezierEngine.speed, 2);
    ASSERT_LE(bezierEngine.speed, 6);
    for (int step = 0; step < 80; step++) {
      BezierMovePoints(head.points, head.velocities);
      for (int i = 0; i < bezierEngine.pointCount; i++) {
        ASSERT_GE(head.points[i].x, -40);
        ASSERT_LT(head.points[i].x, 90);
        ASSERT_GE(head.points[i].y, -40);
        ASSERT_LT(head.points[i].y, 80);
      }
    }
    End();
  }
}

// ---- Turning a point ----------------------------------------------------------

// Truncated toward zero; the 16-bit saver takes the cosine, and the sine of
// y', in single precision: turning (100, 0) by the float nearest pi/2 gives
// y' = -100 sin a, just above -100 in double precision (-99 truncated), -100
// with the sine rounded to a float.
TEST(RotatePoint, TurnsAboutTheOriginAndTruncatesTowardZero) {
  struct Case {
    int x, y;
    float angle;
    int x32, y32, x16, y16;
  } cases[] = {
      {-37, 21, 0.0f, -37, 21, -37, 21},
      {100, 0, 1.5707964f, 0, -99, 0, -100},
      {0, 100, 1.5707964f, 99, 0, 99, 0},
      {100, 50, 3.1415927f, -100, -49, -100, -49},
      {-100, -50, 0.62832f, -110, 18, -110, 18},
      {300, -200, 2.0943952f, -323, -159, -323, -159},
      {-295, -212, 2.6928000450134277f, 173, 319, 173, 318},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " by " + std::to_string(c.angle));
    BezierPoint p = {static_cast<VARIANT_INT>(c.x), static_cast<VARIANT_INT>(c.y)};
    RotatePoint(&p, c.angle);
#if VARIANT_16BIT
    EXPECT_EQ(p.x, c.x16);
    EXPECT_EQ(p.y, c.y16);
#else
    EXPECT_EQ(p.x, c.x32);
    EXPECT_EQ(p.y, c.y32);
#endif
  }
}

// ---- Steps ----------------------------------------------------------------------

TEST_F(BezierTest, PaletteTicksAfterEveryCurveOfEveryCopy) {
  // Each curve takes a while to draw, and a tick of the picture's period
  // (30..49 ms) follows every curve of every turned copy: the palette steps
  // at the first of those ticks past each period. A Ramp scheme shows each
  // step as a turn of one entry.
  struct Case {
    int curves, symmetry;  // (curves + 1) / 2 curves per copy
    DWORD curveMs;
    int steps;
  } cases[] = {{3, 5, 50, 10}, {1, 1, 50, 60}, {5, 3, 20, 30}, {20, 2, 7, 40}, {2, 32, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.curves) + " curves, " + std::to_string(c.symmetry) +
                 " copies, " + std::to_string(c.curveMs) + " ms a curve");
    bezierEngine = BezierEngine{};
    SubSetTick(kStart);
    Start({160, 120, c.curves, c.symmetry, 100, 2, 1000, PAL_MODE_RAMP, 0}, 70 + c.curves);
    const PaletteAnimator* animator = bezierEngine.animator;
    ASSERT_EQ(animator->rotating, 1);
    const uint32_t period = static_cast<uint32_t>(bezierEngine.tickPeriodMs);
    ASSERT_GE(period, 30u);
    ASSERT_LE(period, 49u);
    const RampTables atStart = TablesOf(animator);
    std::vector<uint32_t> ticks;  // one after each curve
    const int perStep = c.symmetry * ((c.curves + 1) / 2);
    for (int k = 1; k <= c.steps * perStep; k++) ticks.push_back(kStart + k * c.curveMs);
    const int expected = StepsOfTicks(animator->nextTickTime, period, ticks);
    curveMs = c.curveMs;
    Steps(c.steps);
    curveMs = 0;
    ASSERT_EQ(GetTickCount(), ticks.back());
    ASSERT_GT(expected, 1);
    ASSERT_LT(expected, PAL_ENTRY_COUNT);
    EXPECT_EQ(TurnShown(atStart), expected);
    End();
  }
}

TEST_F(BezierTest, PenColourSweepsUpAndDownOneIndexPerStep) {
  Start({.width = 40, .height = 30, .penWidth = 0});
  std::vector<int> colours;
  for (int i = 0; i < 470; i++) {
    EffectStep();
    colours.push_back(bezierEngine.colour);
  }
  // 1, 2, ..., 234, 233, ..., 1, 0, 1, 2: 234 and 0 once per sweep.
  for (int i = 0; i < 234; i++) ASSERT_EQ(colours[i], i + 1) << "step " << i + 1;
  for (int i = 234; i < 468; i++) ASSERT_EQ(colours[i], 467 - i) << "step " << i + 1;
  EXPECT_EQ(colours[468], 1);
  EXPECT_EQ(colours[469], 2);
}

// The tail waits trailSteps + 1 steps and then retraces the head's path:
// after step n it stands where the head stood after step n - trailSteps - 1.
TEST_F(BezierTest, TailFirstMovesAtStepTrailStepsPlusTwoAndRetracesTheHead) {
  struct Case {
    int tail;
    int firstMove;  // the step in which the tail first moves
  } cases[] = {{1, 5}, {2, 8}, {15, 47}, {99, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE("TailLength " + std::to_string(c.tail));
    Start({.width = 80, .height = 60, .curves = 3, .tail = c.tail, .penWidth = 0});
    std::vector<std::vector<BezierPoint>> heads;  // head after step n at [n - 1]
    const int n = bezierEngine.pointCount;
    const std::vector<BezierPoint> start(tail.points, tail.points + n);
    for (int step = 1; step < c.firstMove + 40; step++) {
      EffectStep();
      heads.emplace_back(head.points, head.points + n);
      if (step < c.firstMove) {
        ASSERT_TRUE(SamePoints(tail.points, start.data(), n)) << "moved at step " << step;
      } else {
        ASSERT_TRUE(SamePoints(tail.points, heads[step - 3 * c.tail - 2].data(), n)) << "step " << step;
      }
    }
    End();
  }
}

TEST_F(BezierTest, TrailLength100NeverMovesTheTail) {
  Start({.width = 80, .height = 60, .curves = 2, .tail = 100, .penWidth = 0});
  const std::vector<BezierPoint> start(tail.points, tail.points + bezierEngine.pointCount);
  Steps(700);
  EXPECT_TRUE(SamePoints(tail.points, start.data(), bezierEngine.pointCount));
}

// Each picture lives its 10 to 49 whole seconds: it ends on the first step
// after them, with a new start (its own lifetime, points, colours).
TEST_F(BezierTest, PictureEndsOnTheFirstStepAfterItsLifetime) {
  Start({.width = 60, .height = 40, .curves = 2, .tail = 1, .penWidth = 0}, 3);
  PaletteAnimator* animator = bezierEngine.animator;
  const int objects = SubLiveGdiObjects();
  for (int picture = 0; picture < 4; picture++) {
    const uint32_t endTime = bezierEngine.endTime;
    const uint32_t life = endTime - GetTickCount();
    EXPECT_GE(life, 10000u);
    EXPECT_LE(life, 49000u);
    EXPECT_EQ(life % 1000u, 0u);
    SubSetTick(endTime);
    Steps(12);
    EXPECT_EQ(bezierEngine.endTime, endTime);
    EXPECT_EQ(bezierEngine.colour, 12);
    SubSetTick(endTime + 1);
    EffectStep();
    EXPECT_NE(bezierEngine.endTime, endTime);
    EXPECT_EQ(bezierEngine.colour, 0) << "a new picture";
    EXPECT_EQ(bezierEngine.waitCounter, 0);
    EXPECT_TRUE(SamePoints(tail.points, head.points, bezierEngine.pointCount));
    // The run's one animator, made by EffectAllocate, serves every picture.
    EXPECT_EQ(bezierEngine.animator, animator);
    EXPECT_EQ(SubLiveGdiObjects(), objects);
  }
}

// ---- The rasteriser -------------------------------------------------------------

// The point at t = j / 24 of the cubic through P0..P3, in double precision.
double Cubic(double p0, double p1, double p2, double p3, int j) {
  const double t = j / 24.0, u = 1.0 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

TEST(BezierRasteriser, InterpolationGivesThe25PointsOfTheCubicWithExactEnds) {
  const BezierControlPoint curves[][4] = {
      {{10, 20}, {200, -40}, {-150, 300}, {90, 75}},
      {{-32768, 32767}, {32767, -32768}, {0, 0}, {-1, 1}},
      {{7, 7}, {7, 7}, {7, 7}, {7, 7}},
      {{0, 0}, {10, 5}, {20, 10}, {30, 15}},  // on a straight line
      {{-5, -9}, {-300, 1000}, {1919, -1079}, {-3, -77}},
  };
  for (const auto& p : curves) {
    SCOPED_TRACE(std::to_string(p[0].x) + "," + std::to_string(p[0].y));
    for (int j = 0; j <= BEZIER_STEPS; j++) {
      BezierFloatPoint buffer[4];
      for (int k = 0; k < 4; k++) buffer[k] = {static_cast<float>(p[k].x), static_cast<float>(p[k].y)};
      BezierInterpolate(buffer, static_cast<float>(24 - j), static_cast<float>(j), 3);
      const double x = Cubic(p[0].x, p[1].x, p[2].x, p[3].x, j);
      const double y = Cubic(p[0].y, p[1].y, p[2].y, p[3].y, j);
      // Within single precision of the largest coordinate involved.
      EXPECT_NEAR(buffer[0].x, x, 4e-7 * 32768 * 4) << "j " << j;
      EXPECT_NEAR(buffer[0].y, y, 4e-7 * 32768 * 4) << "j " << j;
    }
    BezierFloatPoint ends[2][4];
    for (int k = 0; k < 4; k++) {
      ends[0][k] = ends[1][k] = {static_cast<float>(p[k].x), static_cast<float>(p[k].y)};
    }
    BezierInterpolate(ends[0], 24.0f, 0.0f, 3);
    BezierInterpolate(ends[1], 0.0f, 24.0f, 3);
    EXPECT_EQ(ends[0][0].x, p[0].x);
    EXPECT_EQ(ends[0][0].y, p[0].y);
    EXPECT_EQ(ends[1][0].x, p[3].x);
    EXPECT_EQ(ends[1][0].y, p[3].y);
  }
}

TEST(BezierRasteriser, EachInterpolationIsFormedInExtendedPrecisionAndStoredAsAFloat) {
  // Every value of the construction is (1/24 as a float) x (a x P + b x Q)
  // formed in extended precision and rounded to a float once; formed in
  // single precision it would land on a neighbouring float now and then.
  const BezierControlPoint curves[][4] = {
      {{10, 20}, {200, -40}, {-150, 300}, {90, 75}},
      {{-5, -9}, {-300, 1000}, {1919, -1079}, {-3, -77}},
      {{-32768, 32767}, {32767, -32768}, {12345, 54}, {-1, 1}},
      {{333, 777}, {-1001, 4097}, {8191, -3}, {65, 129}},
  };
  int telling = 0;  // values that single precision would round otherwise
  for (const auto& p : curves) {
    SCOPED_TRACE(std::to_string(p[0].x) + "," + std::to_string(p[0].y));
    for (int j = 0; j <= BEZIER_STEPS; j++) {
      const float a = static_cast<float>(24 - j), b = static_cast<float>(j);
      float ex[4], ey[4], fx[4], fy[4];
      for (int k = 0; k < 4; k++) {
        ex[k] = fx[k] = static_cast<float>(p[k].x);
        ey[k] = fy[k] = static_cast<float>(p[k].y);
      }
      const long double scale = 0.041666668f;
      for (int m = 3; m >= 1; m--) {
        for (int k = 0; k < m; k++) {
          ex[k] = static_cast<float>(scale * (static_cast<long double>(a) * ex[k] +
                                              static_cast<long double>(b) * ex[k + 1]));
          ey[k] = static_cast<float>(scale * (static_cast<long double>(a) * ey[k] +
                                              static_cast<long double>(b) * ey[k + 1]));
          volatile float sx = a * fx[k], tx = b * fx[k + 1], ux = sx + tx;
          volatile float sy = a * fy[k], ty = b * fy[k + 1], uy = sy + ty;
          fx[k] = 0.041666668f * ux;
          fy[k] = 0.041666668f * uy;
          telling += (fx[k] != ex[k]) + (fy[k] != ey[k]);
          fx[k] = ex[k];  // go on from the same values
          fy[k] = ey[k];
        }
      }
      BezierFloatPoint buffer[4];
      for (int k = 0; k < 4; k++) buffer[k] = {static_cast<float>(p[k].x), static_cast<float>(p[k].y)};
      BezierInterpolate(buffer, a, b, 3);
      ASSERT_EQ(buffer[0].x, ex[0]) << "j " << j;
      ASSERT_EQ(buffer[0].y, ey[0]) << "j " << j;
    }
  }
  EXPECT_GT(telling, 10);
}

TEST(BezierRasteriser, InterpolationOfALineIsTheWeightedMeanInSinglePrecision) {
  // Degree 1: one step of the construction, (a x P0 + b x P1) / 24.
  BezierFloatPoint buffer[2] = {{0.0f, 24.0f}, {24.0f, -48.0f}};
  BezierInterpolate(buffer, 18.0f, 6.0f, 1);
  EXPECT_FLOAT_EQ(buffer[0].x, 6.0f);
  EXPECT_FLOAT_EQ(buffer[0].y, 6.0f);
  EXPECT_EQ(buffer[1].x, 24.0f) << "only the first m points change";
}

// Counts in PolyBezier's layout (3k + 1) are drawn; any other count, and a
// degree of 0, is refused without drawing or allocating.
TEST_F(BezierTest, RasteriserAcceptsThreeKPlusOnePointsOnly) {
  OpenEffectCanvas(BezierSetup{.width = 40, .height = 40}.canvas());
  const BezierControlPoint points[22] = {{1, 1}, {5, 9}, {9, 1}, {13, 9}, {17, 1}, {21, 9}, {25, 1}};
  struct Case {
    uint32_t count;
    uint16_t degree;
    int result;
  } cases[] = {{4, 3, 1}, {7, 3, 1}, {10, 3, 1}, {22, 3, 1}, {0, 3, 0}, {1, 3, 0}, {3, 3, 0},
               {5, 3, 0}, {11, 3, 0}, {15, 3, 0}, {4, 0, 0}, {3, 2, 1}, {2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " points of degree " + std::to_string(c.degree));
    EXPECT_EQ(BezierRasterise(saverDC, points, c.count, c.degree), c.result);
    EXPECT_EQ(SubLiveMemoryBlocks(), memoryBlocks_);
  }
  EXPECT_EQ(BezierDrawCubic(saverDC, points, 4), 1);
  EXPECT_EQ(BezierDrawCubic(saverDC, points, 5), 0);
  ReleaseDC(saverWindow, saverDC);
  CloseEffectCanvas();
}

TEST_F(BezierTest, RasteriserWithoutItsBufferDrawsNothing) {
  OpenEffectCanvas(BezierSetup{.width = 20, .height = 20}.canvas());
  const BezierControlPoint points[4] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
  SubFailAllocation(1);
  EXPECT_EQ(BezierDrawCubic(saverDC, points, 4), 0);
  SubFailAllocation(0);
  EXPECT_EQ(SubLiveMemoryBlocks(), memoryBlocks_);
  for (int index : CanvasIndices()) ASSERT_EQ(index, -kFirstAnimatedIndex);
  ReleaseDC(saverWindow, saverDC);
  CloseEffectCanvas();
}

}  // namespace
