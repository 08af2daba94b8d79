// The Vortex hooks on a window of the substitute, on the virtual clock: the
// values a vortex takes and the order of its draws, the ring's colours and
// its twist (in each build's precision), the bands and their draw order, the hold and the restart, the
// palette renewed for every vortex, a run without an animator and a clean
// end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/vortex/vortex.h"
#include "substitute.h"
#include "tests/palette/palette_test_support.h"
#include "tests/support/gdi_call_log.h"
#include "tests/support/effect_run.h"
#include "tests/support/golden_picture.h"
#include "tests/vortex/vortex_setup.h"

namespace {

constexpr DWORD kStart = 50000;

// A seed whose first draw satisfies `wanted`.
unsigned SeedWhoseFirstDraw(const std::function<bool(int)>& wanted) {
  for (unsigned seed = 1;; seed++) {
    if (wanted(DrawsAfterSeed(seed, 1)[0])) return seed;
  }
}

class VortexRun : public EffectRunTest {
 protected:
  VortexRun() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    vortexEngine = VortexEngine{};  // as at program start
    for (VortexVertex& v : vortexRing) v = VortexVertex{};
  }

  void Open(const VortexSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    RandomSeed(seed);
    EffectAllocate();
    EffectStart();
  }

  void Ended(int) override {
    EXPECT_EQ(vortexEngine.firstImageDone, 0);
    ExpectClearedWindow();
  }

  // One step at the given virtual time, with its drawing calls.
  std::vector<GdiCall> StepAt(DWORD tick) {
    SubSetTick(tick);
    GdiCallLogStart();
    EffectStep();
    return GdiCallLogStop();
  }
};

float HalfDiagonal(int width, int height) {
  return static_cast<float>(std::sqrt(static_cast<double>((width >> 1) * (width >> 1) +
                                                          (height >> 1) * (height >> 1))));
}

TEST_F(VortexRun, LaterVortexDrawsItsValuesInOrder) {
  // Smooth without shift: the mode draws the coarse flag alone, and a later
  // vortex generates no scheme. Six draws: divisor, coarse flag, frequency
  // range, shrink step, ring colours, tick period.
  Open({64, 48, 7, 120, 30, 5, 15, 2, 0}, 5);
  std::vector<int> d = DrawsAfterSeed(777, 7);
  RandomSeed(777);
  EffectStart();
  EXPECT_EQ(RandomNext(), d[6]);

  const VortexEngine& e = vortexEngine;
  constexpr float K = VORTEX_RANDOM_SCALE;
  EXPECT_EQ(e.twistDivisor, static_cast<float>((static_cast<double>(d[0] * K) + 3.0) * 181));
  EXPECT_EQ(e.animator->frequencyRange, d[2] % 6 + 4);
  EXPECT_EQ(e.shrinkStep, static_cast<float>(static_cast<double>(d[3] * K) * 6.0 + 3.0));
  EXPECT_EQ(vortexRing[5].colour, d[4] % 3 == 0 ? 5 : 2);
  EXPECT_EQ(e.tickPeriodMs, d[5] % 20 + 30);

  EXPECT_EQ(e.vertexCount, 7);
  EXPECT_EQ(e.twistAmplitude, 30 * 0.0033333334f);
  EXPECT_EQ(e.holdMs, 5000);
  EXPECT_EQ(e.centreX, 32);
  EXPECT_EQ(e.centreY, 24);
  EXPECT_EQ(e.radius, HalfDiagonal(64, 48) - e.shrinkStep);  // 40 less one step
  EXPECT_EQ(e.colourOffset, 1);
  EXPECT_EQ(e.restartRequested, 0);
  EXPECT_EQ(e.animator->coarse, 0);
}

TEST_F(VortexRun, FirstVortexCreatesTheAnimatorAfterTheDivisor) {
  Open({64, 48, 60, 300, 20, 20, 7, 1, 1}, 4242);
  std::vector<int> d = DrawsAfterSeed(4242, 2);
  const VortexEngine& e = vortexEngine;
  EXPECT_EQ(e.twistDivisor,
            static_cast<float>((static_cast<double>(d[0] * VORTEX_RANDOM_SCALE) + 3.0) * 1));
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->randomEvents, d[1] % 2);
  EXPECT_EQ(e.animator->hdc, saverDC);
  EXPECT_EQ(e.animator->durationMs, 7000);
  EXPECT_EQ(e.animator->shifted, 1);
  EXPECT_EQ(e.animator->fadeMode, 1);
  EXPECT_EQ(e.animator->rampBase, 0.6f);
  EXPECT_EQ(e.animator->rampSpread, 0.2f);
  EXPECT_NE(e.animator->nextChangeTime, 0u);  // a scheme was generated
  EXPECT_EQ(e.firstImageDone, 1);
}

TEST_F(VortexRun, DivisorFollowsScale) {
  // Between 3 and 4 times (301 - Scale): "Spiral" (120) turns one way,
  // Scale 300 swings back and forth.
  struct Case {
    int scale;
    float low, high;
  } cases[] = {{300, 3.0f, 4.0f}, {120, 543.0f, 724.0f}, {1, 900.0f, 1200.0f}};
  OpenEffectCanvas(VortexSetup{64, 48}.canvas());
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    effectSettings.value2 = static_cast<VARIANT_INT>(c.scale);
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
      RandomSeed(seed);
      EffectStart();
      EXPECT_GE(vortexEngine.twistDivisor, c.low);
      EXPECT_LE(vortexEngine.twistDivisor, c.high);
    }
  }
  EffectEnd();
  CloseEffectCanvas();
}

TEST_F(VortexRun, RingColoursAlternateInTwoVorticesOfThree) {
  struct Case {
    int vertices;
    bool plain;  // the ring's draw is a multiple of 3
    std::vector<int16_t> colours;
  } cases[] = {
      {6, true, {0, 1, 2, 3, 4, 5}},
      {6, false, {0, 5, 2, 3, 4, 1}},
      {5, false, {0, 4, 2, 2, 4}},
      {2, false, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vertices) + (c.plain ? " plain" : " alternating"));
    vortexEngine.vertexCount = static_cast<int16_t>(c.vertices);
    vortexEngine.centreX = 12;
    vortexEngine.centreY = -7;
    RandomSeed(SeedWhoseFirstDraw([&](int r) { return (r % 3 == 0) == c.plain; }));
    EXPECT_EQ(VortexInitRing(vortexRing), 0);

    float step = 6.283184f / c.vertices;
    EXPECT_EQ(vortexEngine.angleStep, step);
    float angle = 0.0f;  // point N-1 first, summed in single precision
    for (int i = c.vertices - 1; i >= 0; i--) {
      EXPECT_EQ(vortexRing[i].colour, c.colours[i]) << "point " << i;
      EXPECT_EQ(vortexRing[i].angle, angle) << "point " << i;
      EXPECT_EQ(vortexRing[i].x, 12);
      EXPECT_EQ(vortexRing[i].y, -7);
      angle += step;
    }
  }
}

TEST_F(VortexRun, TwistMovesThePointsThenTurnsTheRingAsAWhole) {
  // x follows the sine and y the cosine of the angle at the old radius,
  // truncated toward zero; the 16-bit sums wrap.
  struct Case {
    int16_t centreX, centreY;
    float radius, angle;
    int16_t x, y;
  } cases[] = {
      {50, 40, 20.0f, 0.0f, 50, 60},
      {50, 40, 20.0f, 1.5f, 69, 41},    // 19.95 and 1.41
      {50, 40, 20.0f, 3.0f, 52, 21},    // 2.82 and -19.80
      {50, 40, 10.5f, 0.7f, 56, 48},    // 6.76 and 8.03
      {50, 40, -10.5f, 0.7f, 44, 32},   // a negative radius: across the centre
      {32000, 0, 1000.0f, 1.5f, -32539, 70},  // 32000 + 997 wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    VortexEngine& e = vortexEngine;
    e.vertexCount = 3;
    e.centreX = c.centreX;
    e.centreY = c.centreY;
    e.radius = c.radius;
    e.shrinkStep = 4.0f;
    e.twistDivisor = 3.5f;
    e.twistAmplitude = 0.1f;
    for (int i = 0; i < 3; i++) vortexRing[i] = {static_cast<int16_t>(i), 7, 0, 0, 0, c.angle};
    vortexRing[1].angle = 0.0f;
    VortexTwistRing(vortexRing);

    EXPECT_EQ(e.radius, c.radius - 4.0f);
    EXPECT_EQ(vortexRing[0].prevX, 0);
    EXPECT_EQ(vortexRing[2].prevX, 2);
    EXPECT_EQ(vortexRing[2].prevY, 7);
    EXPECT_EQ(vortexRing[2].x, c.x);
    EXPECT_EQ(vortexRing[2].y, c.y);
    // The same turn for every point, with the radius already reduced.
    float turn = vortexRing[1].angle;
    EXPECT_NEAR(turn, std::sin(e.radius / 3.5) * 0.1, 1e-6);
    EXPECT_NEAR(vortexRing[0].angle - c.angle, turn, 1e-6);
    EXPECT_EQ(vortexRing[0].angle, vortexRing[2].angle);
  }
}

// The ring as a vortex moves it, in one of the two builds' precisions: the
// 32-bit saver takes sine and cosine of floats in single precision and
// forms the products and the turn as floats; the 16-bit saver takes them in
// double precision and rounds only what it stores (the angles) to floats.
struct VortexModel {
  bool doublePrecision;
  int centreX, centreY;
  float radius, shrink, divisor, amplitude;
  std::vector<float> angle;
  std::vector<int> x, y, prevX, prevY;

  VortexModel(bool inDouble, int width, int height, int n, float shrinkStep, float twistDivisor,
              float twistAmplitude)
      : doublePrecision(inDouble), centreX(width / 2), centreY(height / 2),
        radius(HalfDiagonal(width, height)), shrink(shrinkStep), divisor(twistDivisor),
        amplitude(twistAmplitude), angle(n), x(n, width / 2), y(n, height / 2), prevX(n),
        prevY(n) {
    const float step = 6.283184f / static_cast<float>(n);
    float a = 0;
    for (int i = n - 1; i >= 0; i--) {
      angle[i] = a;
      a = a + step;
    }
  }

  void Twist() {
    for (size_t i = 0; i < angle.size(); i++) {
      prevX[i] = x[i];
      prevY[i] = y[i];
      if (doublePrecision) {
        x[i] = static_cast<int16_t>(centreX + static_cast<int>(std::sin(double{angle[i]}) * radius));
        y[i] = static_cast<int16_t>(centreY + static_cast<int>(std::cos(double{angle[i]}) * radius));
      } else {
        x[i] = static_cast<int16_t>(centreX + static_cast<int>(std::sin(angle[i]) * radius));
        y[i] = static_cast<int16_t>(centreY + static_cast<int>(std::cos(angle[i]) * radius));
      }
    }
    radius = radius - shrink;
    const float share = radius / divisor;
    for (float& a : angle) {
      if (doublePrecision) {
        a = static_cast<float>(a + std::sin(double{share}) * amplitude);
      } else {
        a = a + std::sin(share) * amplitude;
      }
    }
  }

  bool SameAs(const VortexModel& other) const {
    return angle == other.angle && x == other.x && y == other.y;
  }
};

TEST_F(VortexRun, RingTwistsInItsBuildsPrecisionAllTheWayIn) {
  // A whole vortex, band by band, against the model in this build's
  // precision; the model in the other build's precision parts from it on
  // the way, so a build that computes in the other precision shows.
#if VARIANT_16BIT
  const bool inDouble = true;
#else
  const bool inDouble = false;
#endif
  struct Case {
    int width, height, vertices, scale, amplitude;
    unsigned seed;
  } cases[] = {{1920, 1080, 100, 300, 200, 3}, {1024, 768, 35, 120, 20, 4}, {640, 480, 60, 300, 20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", Scale " +
                 std::to_string(c.scale));
    vortexEngine = VortexEngine{};
    Open({c.width, c.height, c.vertices, c.scale, c.amplitude}, c.seed);
    const VortexEngine& e = vortexEngine;
    VortexModel model(inDouble, c.width, c.height, c.vertices, e.shrinkStep, e.twistDivisor,
                      e.twistAmplitude);
    VortexModel other(!inDouble, c.width, c.height, c.vertices, e.shrinkStep, e.twistDivisor,
                      e.twistAmplitude);
    model.Twist();
    other.Twist();
    bool parted = false;
    for (DWORD t = 1; model.radius > 0; t++) {
      StepAt(kStart + t);
      model.Twist();
      other.Twist();
      parted = parted || !model.SameAs(other);
      for (int i = 0; i < c.vertices; i++) {
        const VortexVertex& v = vortexRing[i];
        ASSERT_EQ(v.angle, model.angle[i]) << "point " << i << ", step " << t;
        ASSERT_EQ(v.x, model.x[i]) << "point " << i << ", step " << t;
        ASSERT_EQ(v.y, model.y[i]) << "point " << i << ", step " << t;
        ASSERT_EQ(v.prevX, model.prevX[i]) << "point " << i << ", step " << t;
        ASSERT_EQ(v.prevY, model.prevY[i]) << "point " << i << ", step " << t;
      }
      ASSERT_EQ(e.radius, model.radius);
    }
    EXPECT_TRUE(parted);
    End();
  }
}

TEST_F(VortexRun, FirstRingLiesAtTheHalfDiagonal) {
  // So it passes through the screen's corners, and the radius is already
  // one step in.
  struct Case {
    int width, height;
  } cases[] = {{64, 48}, {31, 17}, {1920, 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    vortexEngine = VortexEngine{};
    Open({c.width, c.height, 100}, 31);
    float half = HalfDiagonal(c.width, c.height);
    EXPECT_EQ(vortexEngine.radius, half - vortexEngine.shrinkStep);
    EXPECT_EQ(vortexEngine.centreX, c.width / 2);
    EXPECT_EQ(vortexEngine.centreY, c.height / 2);
    for (int i = 0; i < 100; i++) {
      const VortexVertex& v = vortexRing[i];
      EXPECT_EQ(v.prevX, c.width / 2);
      EXPECT_EQ(v.prevY, c.height / 2);
      double distance = std::hypot(v.x - c.width / 2, v.y - c.height / 2);
      EXPECT_NEAR(distance, half, 1.5) << "point " << i;
    }
    End();
  }
}

TEST_F(VortexRun, BandIsOnePolygonPerPointInTheNextColour) {
  // Three points, colours offset by 233: the indices wrap at 235. Each
  // polygon: a brush selected into saverDC, the polygon (new i, new j,
  // previous j, previous i), NULL_BRUSH back and the brush deleted.
  Open({64, 48, 3}, 8);
  vortexEngine.colourOffset = 233;
  std::vector<GdiCall> log = StepAt(kStart);
  EXPECT_EQ(vortexEngine.colourOffset, 234);

  const intptr_t dc = reinterpret_cast<intptr_t>(saverDC);
  std::vector<std::string> names;
  for (const GdiCall& call : log) names.push_back(call.name);
  std::vector<std::string> expected = {"PaletteTick", "SelectObject"};
  for (int i = 0; i < 3; i++) {
    for (const char* name :
         {"CreateSolidBrush", "SelectObject", "Polygon", "SelectObject", "DeleteObject"})
      expected.push_back(name);
  }
  ASSERT_EQ(names, expected);
  EXPECT_EQ(log[0].args[1], vortexEngine.tickPeriodMs);
  EXPECT_EQ(log[1].args, (std::vector<intptr_t>{dc, (intptr_t)GetStockObject(NULL_PEN)}));

  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE("polygon " + std::to_string(i));
    const GdiCall* calls = &log[2 + 5 * i];
    const VortexVertex& a = vortexRing[i];
    const VortexVertex& b = vortexRing[(i + 1) % 3];
    EXPECT_EQ(calls[0].args[0], (intptr_t)PALETTEINDEX((233 + a.colour) % 235));
    EXPECT_EQ(calls[1].args, (std::vector<intptr_t>{dc, calls[0].result}));
    EXPECT_EQ(calls[2].args, (std::vector<intptr_t>{dc, a.x, a.y, b.x, b.y, b.prevX, b.prevY,
                                                    a.prevX, a.prevY}));
    EXPECT_EQ(calls[3].args, (std::vector<intptr_t>{dc, (intptr_t)GetStockObject(NULL_BRUSH)}));
    EXPECT_EQ(calls[3].result, calls[0].result);
    EXPECT_EQ(calls[4].args[0], calls[0].result);
  }
}

TEST_F(VortexRun, TwoVerticesGiveTwoPolygonsOverTheSamePoints) {
  Open({64, 48, 2}, 8);
  std::vector<GdiCall> polygons = GdiCallsNamed(StepAt(kStart), "Polygon");
  ASSERT_EQ(polygons.size(), 2u);
  // The second is the first in opposite order, starting two corners on.
  const std::vector<intptr_t>& p = polygons[0].args;
  EXPECT_EQ(polygons[1].args,
            (std::vector<intptr_t>{p[0], p[3], p[4], p[1], p[2], p[7], p[8], p[5], p[6]}));
}

TEST_F(VortexRun, FinishedVortexIsHeldForItsDurationFromTheLastBand) {
  // Each band renews the hold; the band of the step that takes the radius
  // to 0 or below is still drawn; the next vortex starts at the first step
  // after the hold.
  for (int duration : {0, 2}) {
    SCOPED_TRACE("duration " + std::to_string(duration));
    vortexEngine = VortexEngine{};
    Open({64, 48, 10, 300, 20, duration}, 12);
    int bands = 0;
    DWORD tick = kStart;
    while (vortexEngine.radius > 0.0f) {
      std::vector<GdiCall> log = StepAt(tick);
      EXPECT_EQ(GdiCallsNamed(log, "Polygon").size(), 10u);
      bands++;
      EXPECT_EQ(vortexEngine.holdUntil, tick + duration * 1000u);
      tick += 7;
    }
    const DWORD lastBand = tick - 7;
    EXPECT_EQ(vortexEngine.colourOffset, 1 + bands);
    EXPECT_LE(vortexEngine.radius, 0.0f);
    EXPECT_GE(bands, static_cast<int>(40 / 9));

    // Held: only the palette ticks.
    std::vector<GdiCall> held = StepAt(lastBand + duration * 1000u);
    EXPECT_TRUE(GdiCallsNamed(held, "Polygon").empty());
    EXPECT_EQ(GdiCallsNamed(held, "PaletteTick").size(), 1u);
    EXPECT_EQ(vortexEngine.colourOffset, 1 + bands);

    // One millisecond later the next vortex begins, at the half-diagonal.
    StepAt(lastBand + duration * 1000u + 1);
    EXPECT_EQ(vortexEngine.colourOffset, 1);
    EXPECT_EQ(vortexEngine.radius, HalfDiagonal(64, 48) - vortexEngine.shrinkStep);
    End();
  }
}

TEST_F(VortexRun, EveryVortexSetsThePaletteAgain) {
  // The mode, the shift and the duration of the settings reach the
  // running animator at every vortex; its scheme is generated once.
  Open({64, 48, 10, 300, 20, 0, 15, 0, 0}, 21);
  PaletteAnimator* animator = vortexEngine.animator;
  EXPECT_EQ(animator->rampMode, 1);
  DWORD changeTime = animator->nextChangeTime;
  saverOptions.paletteMode = 1;
  saverOptions.shifted = 1;
  saverOptions.paletteDurationSec = 3;
  DWORD tick = kStart;
  while (vortexEngine.colourOffset != 1 || tick == kStart) StepAt(tick++);
  EXPECT_EQ(vortexEngine.animator, animator);
  EXPECT_EQ(rememberedMode, 1);
  EXPECT_EQ(animator->fadeMode, 1);
  EXPECT_EQ(animator->rampMode, 0);
  EXPECT_EQ(animator->shifted, 1);
  EXPECT_EQ(animator->durationMs, 3000);
  EXPECT_EQ(animator->nextChangeTime, changeTime);
}

TEST_F(VortexRun, NextRunCreatesItsAnimatorAgain) {
  Open({64, 48}, 3);
  for (DWORD t = 0; t < 20; t++) StepAt(kStart + t);
  End();
  EXPECT_EQ(waveTable, nullptr);
  Open({40, 30}, 4);
  EXPECT_NE(vortexEngine.animator, nullptr);
  EXPECT_NE(waveTable, nullptr);
  EXPECT_EQ(vortexEngine.firstImageDone, 1);
  StepAt(kStart);
}

TEST_F(VortexRun, RunWithoutAnimatorDrawsOnTheSaverDC) {
  // The animator's first block cannot be had: the bands go to saverDC.
  OpenEffectCanvas(VortexSetup{64, 48, 4}.canvas());
  SubFailAllocation(1);
  RandomSeed(5);
  EffectStart();
  SubFailAllocation(0);
  ASSERT_EQ(vortexEngine.animator, nullptr);
  std::vector<GdiCall> polygons = GdiCallsNamed(StepAt(kStart), "Polygon");
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0].args[0], reinterpret_cast<intptr_t>(saverDC));
  EffectEnd();
  CloseEffectCanvas();
}

TEST_F(VortexRun, FirstBandCoversOnlyTheScreensCorners) {
  // The first band lies between the half-diagonal and one step less: on a
  // 64 x 48 screen (half-diagonal 40) it covers the corners and nothing
  // nearer the centre than 40 less 9 pixels and a little.
  Open({64, 48, 100}, 17);
  StepAt(kStart);
  const float inner = HalfDiagonal(64, 48) - 9.0f - 1.5f;
  int painted = 0;
  for (int y = 0; y < 48; y++) {
    for (int x = 0; x < 64; x++) {
      if (CanvasIndexAt(x, y) == -kFirstAnimatedIndex) continue;
      painted++;
      ASSERT_GE(std::hypot(x - 32, y - 24), inner) << x << "," << y;
    }
  }
  EXPECT_GT(painted, 0);
  for (POINT corner : {POINT{1, 1}, POINT{62, 1}, POINT{1, 46}, POINT{62, 46}}) {
    EXPECT_NE(CanvasIndexAt(corner.x, corner.y), -kFirstAnimatedIndex)
        << corner.x << "," << corner.y;
  }
  EXPECT_EQ(CanvasIndexAt(32, 24), -kFirstAnimatedIndex);
  EXPECT_EQ(CanvasIndexAt(32, 0), -kFirstAnimatedIndex);
}

TEST_F(VortexRun, TwoVertexBandShowsTheSecondPolygonsColour) {
  // Both polygons cover the same area; the second, in colour offset 1 plus
  // its point's colour 1, is drawn last.
  // The two points lie on a diameter, so the band crosses the centre.
  Open({64, 48, 2}, 23);
  StepAt(kStart);
  int painted = 0;
  for (int index : CanvasIndices()) {
    if (index == -kFirstAnimatedIndex) continue;
    painted++;
    ASSERT_EQ(index, 2);
  }
  EXPECT_GT(painted, 0);
}

TEST_F(VortexRun, TwelveBandsOfASpiralMatchTheGoldenPicture) {
  // Twelve bands of a "Spiral" vortex. The 16-bit build, whose sines are
  // double precision, draws this picture too.
  Open({64, 48, 35, 120}, 2024);
  for (DWORD t = 0; t < 12; t++) StepAt(kStart + t);
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 2536971427u));
}

}  // namespace
