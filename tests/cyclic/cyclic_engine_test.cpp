// The Cyclic hooks driven directly on a window of the substitute, on the
// virtual clock: the starting phases, the points' motion over many moves,
// the draws of a new figure in their order, lifetimes and speeds per
// Spasticity, the colour sweep, when the eraser starts and what it follows,
// the pulsing pen, the palette's pace, the end of a figure, arrays that
// cannot be had, and a clean end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/cyclic/cyclic.h"
#include "substitute.h"
#include "tests/cyclic/cyclic_setup.h"
#include "tests/support/effect_run.h"
#include "tests/support/palette_pace.h"

namespace {

constexpr DWORD kStart = 100000;
constexpr int kBlack = -kFirstAnimatedIndex;

// Where one array's points stand.
struct Positions {
  std::vector<int> values;
  explicit Positions(const CyclicPointArray* array) {
    for (int i = 0; i < cyclicEngine.pointCount; i++) {
      const CyclicPoint& p = array->points[i];
      values.insert(values.end(), {p.x, p.y, p.oldX, p.oldY});
    }
  }
  bool operator==(const Positions& other) const { return values == other.values; }
};

class CyclicTest : public EffectRunTest {
 protected:
  CyclicTest() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    cyclicEngine = CyclicEngine{};  // as at program start
  }

  void Open(const CyclicSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    RandomSeed(seed);
    EffectAllocate();
    EffectStart();
  }

  void Ended(int) override { ExpectClearedWindow(); }
};

// ---- Starting positions and the first move ----------------------------------

TEST_F(CyclicTest, PointsStartAtTheCentreWithEvenlySpacedPhasesTheLastAtZero) {
  Open({64, 48});
  struct Case {
    int count;
    std::vector<float> phases;  // of points 0, 1, ...
  } cases[] = {
      {1, {0.0f}},
      {4, {4.712388f, 3.141592f, 1.570796f, 0.0f}},
      {3, {4.188789f, 2.094395f, 0.0f}},
  };
  CyclicPointArray array{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    cyclicEngine.pointCount = static_cast<int16_t>(c.count);
    array.angle0 = array.angle1 = array.angle2 = array.wobble = 1.0f;
    CyclicInitPoints(&array);
    for (int k = 0; k < c.count; k++) {
      EXPECT_NEAR(array.points[k].phase, c.phases[k], 2e-6) << k;
      EXPECT_EQ(array.points[k].x, 32);
      EXPECT_EQ(array.points[k].y, 24);
    }
    EXPECT_EQ(array.points[c.count - 1].phase, 0.0f);
    EXPECT_EQ(array.angle0, 0.0f);
    EXPECT_EQ(array.angle1, 0.0f);
    EXPECT_EQ(array.angle2, 0.0f);
    EXPECT_EQ(array.wobble, 0.0f);
  }
}

TEST_F(CyclicTest, FirstMoveOfTheLastPointKeepsItsXAtTheCentre) {
  // Its phase is 0 until the first drift, so its argument is 0: x stays at
  // centreX and y is centreY plus the whole amplitude m of formula formulaY.
  // Both arrays made that move, unseen, and stand at the same place.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    cyclicEngine = CyclicEngine{};
    Open({81, 40, 4}, seed);
    const CyclicEngine& e = cyclicEngine;
    EXPECT_EQ(e.centreX, 40);
    EXPECT_EQ(e.centreY, 20);
    EXPECT_EQ(e.amplitude, 40.0f);
    const CyclicPoint& last = e.head->points[3];
    EXPECT_EQ(last.x, 40);
    EXPECT_EQ(last.oldX, 40);
    EXPECT_EQ(last.oldY, 20);
    CyclicPointArray atStart{};
    float m, g;
    CyclicFormula(e.formulaY, &atStart, 0.0f, &m, &g);
    EXPECT_EQ(last.y, 20 + static_cast<int>(m));
    EXPECT_TRUE(Positions(e.head) == Positions(e.eraser));
    EXPECT_EQ(e.head->angle0, e.angleSpeed0);
    End();
  }
}

TEST_F(CyclicTest, FormulasGiveTheirAmplitudesAndArguments) {
  // a0 = 0.5, a1 = 0.25, s = 0.75, A = 100, r = 2.
  CyclicPointArray array{};
  array.angle0 = 0.5f;
  array.angle1 = 0.25f;
  array.wobble = 0.75f;
  cyclicEngine.amplitude = 100.0f;
  const double a0 = 0.5, a1 = 0.25, s = 0.75, A = 100, r = 2;
  struct Case {
    int number;
    double m, g;
  } cases[] = {
      {1, std::sin(a0) * A, std::cos(a1) * r},
      {2, std::sin(a0) * A, std::sin(a0 + a1) * r},
      {3, std::sin(a0 + a1) * A, std::sin(a1) * r},
      {4, std::sin(a0 + s) * A, std::sin(a1 + s) * r},
      {5, std::sin(a0) * A, std::sin(std::cos(a1) + s) * r},
      {6, std::sin(std::cos(a0) + s) * A, std::sin(a0) * r},
      {7, std::sin(s) * A, std::sin(s + std::sin(s)) * r},
      {8, std::sin(a1 + s) * A, std::sin(s) * r},
  };
  for (const Case& c : cases) {
    float m = 0, g = 0;
    CyclicFormula(c.number, &array, 2.0f, &m, &g);
    EXPECT_EQ(m, static_cast<float>(c.m)) << c.number;
    EXPECT_EQ(g, static_cast<float>(c.g)) << c.number;
  }
}

// ---- Motion over many moves ----------------------------------------------------

// One point set moved as the figure describes it, independently of the
// engine: the eight formulas on the set's angles and wobble, the point's
// phase and the half window width A as the amplitude of both axes; after
// the positions the angles turn, the wobble is the sine of the new third
// angle and every phase drifts by sin(new a0 + new a1) x 0.01.
struct CyclicModel {
  int formulaX, formulaY;
  float speed0, speed1, speed2;
  int centreX, centreY;
  float A;
  float a0 = 0, a1 = 0, a2 = 0, s = 0;
  std::vector<float> phase;
  std::vector<int> x, y;

  CyclicModel(int n, int fx, int fy, float v0, float v1, float v2, int width, int height)
      : formulaX(fx), formulaY(fy), speed0(v0), speed1(v1), speed2(v2), centreX(width / 2),
        centreY(height / 2), A(static_cast<float>(width / 2)), phase(n), x(n), y(n) {
    const float step = 6.283184f / static_cast<float>(n);
    float p = 0;
    for (int i = n - 1; i >= 0; i--) {
      phase[i] = p;
      p = p + step;
    }
  }

  // m and g of formula f, each stored as a float.
  void Formula(int f, float r, float* m, float* g) const {
    const double dA = A, dr = r;
    double mm = 0, gg = 0;
    switch (f) {
      case 1: mm = std::sin(double{a0}) * dA; gg = std::cos(double{a1}) * dr; break;
      case 2: mm = std::sin(double{a0}) * dA; gg = std::sin(double{a0 + a1}) * dr; break;
      case 3: mm = std::sin(double{a0 + a1}) * dA; gg = std::sin(double{a1}) * dr; break;
      case 4: mm = std::sin(double{a0 + s}) * dA; gg = std::sin(double{a1 + s}) * dr; break;
      case 5: mm = std::sin(double{a0}) * dA; gg = std::sin(std::cos(double{a1}) + s) * dr; break;
      case 6: mm = std::sin(std::cos(double{a0}) + s) * dA; gg = std::sin(double{a0}) * dr; break;
      case 7: mm = std::sin(double{s}) * dA; gg = std::sin(s + std::sin(double{s})) * dr; break;
      default: mm = std::sin(double{a1 + s}) * dA; gg = std::sin(double{s}) * dr; break;
    }
    *m = static_cast<float>(mm);
    *g = static_cast<float>(gg);
  }

  void Move() {
    float m, g;
    for (size_t i = 0; i < phase.size(); i++) {
      Formula(formulaX, phase[i], &m, &g);
      x[i] = static_cast<int16_t>(centreX + static_cast<int>(std::sin(double{g}) * m));
      Formula(formulaY, phase[i], &m, &g);
      y[i] = static_cast<int16_t>(centreY + static_cast<int>(std::cos(double{g}) * m));
    }
    a0 += speed0;
    a1 += speed1;
    a2 += speed2;
    s = static_cast<float>(std::sin(double{a2}));
    const float drift = static_cast<float>(std::sin(double{a0 + a1}) * double{0.01f});
    for (float& p : phase) p += drift;
  }
};

TEST_F(CyclicTest, PointsFollowTheirFormulasOverManyMoves) {
  // Every formula on each axis, on a window wider than high (the amplitude
  // of y is half the width too), for 300 moves: after every step each
  // point stands where the formulas put it and remembers where it stood.
  struct Case {
    int formulaX, formulaY, points, spasticity;
    unsigned seed;
  } cases[] = {{1, 8, 5, 45, 1}, {2, 7, 3, 40, 2}, {3, 6, 4, 50, 3}, {4, 5, 6, 35, 4},
               {5, 4, 2, 48, 5}, {6, 3, 5, 42, 6}, {7, 2, 4, 50, 7}, {8, 1, 3, 30, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("formulas " + std::to_string(c.formulaX) + ", " + std::to_string(c.formulaY));
    cyclicEngine = CyclicEngine{};
    Open({160, 90, c.points, c.spasticity, 100, 1}, c.seed);
    CyclicEngine& e = cyclicEngine;
    CyclicModel model(c.points, c.formulaX, c.formulaY, e.angleSpeed0, e.angleSpeed1,
                      e.angleSpeed2, 160, 90);
    model.Move();  // the start's unseen first move
    e.formulaX = static_cast<int16_t>(c.formulaX);
    e.formulaY = static_cast<int16_t>(c.formulaY);
    std::vector<int> lastX = model.x, lastY = model.y;
    for (int t = 1; t <= 300; t++) {
      EffectStep();
      model.Move();
      for (int i = 0; i < c.points; i++) {
        const CyclicPoint& p = e.head->points[i];
        ASSERT_EQ(p.x, model.x[i]) << "point " << i << ", step " << t;
        ASSERT_EQ(p.y, model.y[i]) << "point " << i << ", step " << t;
        if (t > 1) {
          ASSERT_EQ(p.oldX, lastX[i]) << "point " << i << ", step " << t;
          ASSERT_EQ(p.oldY, lastY[i]) << "point " << i << ", step " << t;
        }
        ASSERT_EQ(p.phase, model.phase[i]) << "point " << i << ", step " << t;
      }
      lastX = model.x;
      lastY = model.y;
    }
    End();
  }
}

// ---- A new figure ------------------------------------------------------------

TEST_F(CyclicTest, NewFigureTakesItsDrawsInOrder) {
  const float K = 1.0f / 32767.0f;
  struct Case {
    unsigned seed;
    int spasticity;
  } cases[] = {{1, 25}, {77, 50}, {1234, 1}, {9, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + " / " + std::to_string(c.spasticity));
    cyclicEngine = CyclicEngine{};
    Open({120, 90, 7, c.spasticity, 20, 0, 9, 4, 1}, c.seed);
    const CyclicEngine& e = cyclicEngine;
    ASSERT_NE(e.animator, nullptr);
    const int S = 51 - c.spasticity;
    EXPECT_EQ(e.pointCount, 7);
    EXPECT_EQ(e.speedDivisor, S);
    EXPECT_EQ(e.tailDelay, 60);
    EXPECT_EQ(e.pulsing, 1);
    EXPECT_EQ(e.animator->durationMs, 9000);
    EXPECT_EQ(e.animatorCreated, 1);

    // The animator's creation draws once; then R1 to R3; the palette's mode
    // and scheme draw between R4 and R5, which the replay repeats on the
    // animator itself.
    RandomSeed(c.seed);
    RandomNext();
    const int r1 = RandomNext(), r2 = RandomNext(), r3 = RandomNext();
    PaletteSetMode(e.animator, 4, 1);
    const int r4 = RandomNext();
    PaletteGenerate(e.animator);
    const int r5 = RandomNext(), r6 = RandomNext(), r7 = RandomNext();
    const int r8 = RandomNext(), r9 = RandomNext(), r10 = RandomNext(), r11 = RandomNext();

    EXPECT_EQ(e.pulseAngle, 0.0f);
    EXPECT_EQ(e.pulseSpeed, static_cast<float>(r1) * K / static_cast<float>(r2 % 5 + 5));
    EXPECT_EQ(e.endTime, kStart + 20000u + 1000u * static_cast<uint32_t>(r3 % (10 * S)));
    EXPECT_EQ(e.animator->frequencyRange, r4 % 12 + 4);
    EXPECT_EQ(e.animator->rampBase, 0.8f);
    EXPECT_EQ(e.animator->rampSpread, 0.16f);
    EXPECT_EQ(e.angleSpeed0, (static_cast<float>(r5) * K + 0.05f) / (static_cast<float>(S) * 3.0f));
    EXPECT_EQ(e.angleSpeed1, (static_cast<float>(r6) * K + 0.05f) / (static_cast<float>(S) * 5.0f));
    EXPECT_EQ(e.angleSpeed2, (static_cast<float>(r7) * K + 0.05f) / (static_cast<float>(S) * 4.0f));
    EXPECT_EQ(e.formulaX, r8 % 8 + 1);
    EXPECT_EQ(e.formulaY, r9 % 8 + 1);
    EXPECT_EQ(e.mirrored, r10 % 2);
    EXPECT_EQ(e.tickPeriod, r11 % 20 + 30);
    End();
  }
}

TEST_F(CyclicTest, LifetimesAndSpeedsFollowTheSpasticity) {
  // Lifetimes of 20 s plus 0 .. 10|S| - 1 whole seconds; speeds 0.05 .. 1.05
  // over 3S, 5S and 4S. Above 51 S is negative: the figure turns the other
  // way. At exactly 51 S would be zero; it runs as Spasticity 50.
  struct Case {
    int spasticity;
    int S;
    uint32_t longestMs;
  } cases[] = {{50, 1, 29000}, {25, 26, 279000}, {1, 50, 519000}, {55, -4, 59000}, {51, 1, 29000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spasticity);
    uint32_t shortest = UINT32_MAX, longest = 0;
    for (unsigned seed = 1; seed <= 300; seed++) {
      cyclicEngine = CyclicEngine{};
      Open({40, 30, 2, c.spasticity}, seed * 7919u);
      const CyclicEngine& e = cyclicEngine;
      ASSERT_EQ(e.speedDivisor, c.S);
      const uint32_t life = e.endTime - kStart;
      ASSERT_EQ(life % 1000u, 0u);
      shortest = std::min(shortest, life);
      longest = std::max(longest, life);
      const float lo = 0.05f / static_cast<float>(std::abs(c.S)) - 1e-7f;
      const float hi = 1.05f / static_cast<float>(std::abs(c.S)) + 1e-7f;
      const float sign = c.S > 0 ? 1.0f : -1.0f;
      EXPECT_GE(sign * e.angleSpeed0 * 3.0f, lo);
      EXPECT_LE(sign * e.angleSpeed0 * 3.0f, hi);
      EXPECT_GE(sign * e.angleSpeed1 * 5.0f, lo);
      EXPECT_LE(sign * e.angleSpeed1 * 5.0f, hi);
      EXPECT_GE(sign * e.angleSpeed2 * 4.0f, lo);
      EXPECT_LE(sign * e.angleSpeed2 * 4.0f, hi);
      End();
    }
    EXPECT_GE(shortest, 20000u);
    EXPECT_LE(longest, c.longestMs);
    // The draws reach the ends of the range where it is short.
    if (c.longestMs <= 59000) {
      EXPECT_EQ(shortest, 20000u);
      EXPECT_EQ(longest, c.longestMs);
    }
  }
}

// ---- Steps -------------------------------------------------------------------

TEST_F(CyclicTest, ColourSweepsUpAndDownWithAPeriodOf468Steps) {
  Open({40, 30, 2, 50, 100, 1});
  struct Case {
    int step, index;
  } cases[] = {{1, 1},   {2, 2},   {233, 233}, {234, 234}, {235, 233},
               {467, 1}, {468, 0}, {469, 1},   {702, 234}, {936, 0}};
  std::vector<int> seen;
  for (int step = 1; step <= 936; step++) {
    EffectStep();
    seen.push_back(cyclicEngine.colourIndex);
    ASSERT_GE(cyclicEngine.colourIndex, 0);
    ASSERT_LE(cyclicEngine.colourIndex, 234);
  }
  for (const Case& c : cases) EXPECT_EQ(seen[c.step - 1], c.index) << "step " << c.step;
}

TEST_F(CyclicTest, EraserFollowsTheHeadTailDelayPlusOneStepsLater) {
  // The eraser stands still until step tailDelay + 2; from then on, after
  // step t, it stands where the head stood after step t - tailDelay - 1.
  for (int tailLength : {1, 2, 10, 99}) {
    SCOPED_TRACE(tailLength);
    cyclicEngine = CyclicEngine{};
    Open({64, 48, 3, 40, tailLength, 1});
    const int delay = 3 * tailLength;
    std::vector<Positions> head{Positions(cyclicEngine.head)};
    const Positions eraserAtStart(cyclicEngine.eraser);
    for (int t = 1; t <= delay + 40; t++) {
      EffectStep();
      head.push_back(Positions(cyclicEngine.head));
      if (t < delay + 2) {
        ASSERT_TRUE(Positions(cyclicEngine.eraser) == eraserAtStart) << "step " << t;
        ASSERT_EQ(cyclicEngine.stepCounter, t);
      } else {
        ASSERT_TRUE(Positions(cyclicEngine.eraser) == head[t - delay - 1]) << "step " << t;
        ASSERT_EQ(cyclicEngine.stepCounter, delay + 1);
      }
    }
    End();
  }
}

TEST_F(CyclicTest, TailLength100NeverErases) {
  Open({64, 48, 3, 50, 100, 1});
  EXPECT_EQ(cyclicEngine.tailDelay, CYCLIC_TAIL_NEVER);
  const Positions eraserAtStart(cyclicEngine.eraser);
  const float angle = cyclicEngine.eraser->angle0;
  Steps(1000);
  EXPECT_TRUE(Positions(cyclicEngine.eraser) == eraserAtStart);
  EXPECT_EQ(cyclicEngine.eraser->angle0, angle);
  EXPECT_EQ(cyclicEngine.stepCounter, 1000);
}

TEST_F(CyclicTest, PenWidthZeroPulsesBetween70And140) {
  for (unsigned seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    cyclicEngine = CyclicEngine{};
    Open({64, 48, 2, 25, 100, 0}, seed);
    const float speed = cyclicEngine.pulseSpeed;
    ASSERT_GE(speed, 0.0f);
    ASSERT_LE(speed, 0.2f);
    EffectStep();
    EXPECT_EQ(cyclicEngine.penWidth,
              70 + static_cast<int>(std::fabs(std::sin(static_cast<double>(speed)) * 70.0)));
    for (int step = 0; step < 2000; step++) {
      EffectStep();
      ASSERT_GE(cyclicEngine.penWidth, 70);
      ASSERT_LE(cyclicEngine.penWidth, 140);
    }
    End();
  }
  // A width that is not 0 holds.
  Open({64, 48, 2, 25, 100, 130});
  EXPECT_EQ(cyclicEngine.pulsing, 0);
  Steps(50);
  EXPECT_EQ(cyclicEngine.penWidth, 130);
}

TEST_F(CyclicTest, FigureEndsAtTheFirstStepAfterItsEndTime) {
  Open({64, 48, 4, 50, 1, 3});
  const PaletteAnimator* animator = cyclicEngine.animator;
  const uint32_t endTime = cyclicEngine.endTime;
  SubSetTick(endTime);
  Steps(10);  // not yet: the tick count must exceed the end time
  EXPECT_EQ(cyclicEngine.colourIndex, 10);
  EXPECT_EQ(cyclicEngine.stepCounter, 4);
  SubSetTick(endTime + 1);
  EffectStep();
  // A new figure: counters back at their start, the same animator with a
  // new scheme timed from now, the window cleared.
  EXPECT_EQ(cyclicEngine.figureDone, 0);
  EXPECT_EQ(cyclicEngine.colourIndex, 0);
  EXPECT_EQ(cyclicEngine.colourStep, 1);
  EXPECT_EQ(cyclicEngine.stepCounter, 0);
  EXPECT_EQ(cyclicEngine.animator, animator);
  EXPECT_GT(cyclicEngine.endTime, endTime + 20000u);
  EXPECT_EQ(animator->nextChangeTime, endTime + 1 + 15000u);
  for (int index : CanvasIndices()) ASSERT_EQ(index, kBlack);
}

TEST_F(CyclicTest, ArraysThatCannotBeHadDrawNothingAndEndCleanly) {
  // The first or the second block missing: no figure, no animator, nothing
  // drawn, nothing held once the run ends.
  for (int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    cyclicEngine = CyclicEngine{};
    const int blocks = SubLiveMemoryBlocks();
    testing::internal::CaptureStderr();
    SubFailAllocation(failing);
    Open({32, 24});
    SubFailAllocation(0);
    const std::string debugOutput = testing::internal::GetCapturedStderr();
    EXPECT_NE(debugOutput.find("Could not allocate buffers"), std::string::npos) << debugOutput;
    EXPECT_EQ(cyclicEngine.head, nullptr);
    EXPECT_EQ(cyclicEngine.eraser, nullptr);
    EXPECT_EQ(cyclicEngine.animator, nullptr);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
    Steps(20);
    for (int index : CanvasIndices()) ASSERT_EQ(index, kBlack);
    End();
  }
}

// ---- The palette's pace --------------------------------------------------------

TEST_F(CyclicTest, PaletteStepsOncePerTickPeriodHoweverOftenTheStepsCome) {
  // Every point's segments end with a tick of the figure's period (30..49
  // ms), so the palette steps at the first tick past each period, at its
  // own pace whatever the step rate. A Ramp scheme shows each step as a
  // turn of one entry.
  struct Case {
    int points, tailLength, mirrored;
    DWORD stepMs;  // between two steps
    int steps;
  } cases[] = {{4, 100, 0, 1, 400}, {1, 1, 1, 3, 200}, {7, 2, 0, 13, 60}, {3, 100, 1, 50, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, a step every " + std::to_string(c.stepMs) +
                 " ms");
    cyclicEngine = CyclicEngine{};
    SubSetTick(kStart);
    Open({96, 64, c.points, 30, c.tailLength, 2, 1000, PAL_MODE_RAMP, 0}, 40 + c.points);
    cyclicEngine.mirrored = static_cast<int16_t>(c.mirrored);
    const PaletteAnimator* animator = cyclicEngine.animator;
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->rotating, 1);
    const uint32_t period = static_cast<uint32_t>(cyclicEngine.tickPeriod);
    ASSERT_GE(period, 30u);
    ASSERT_LE(period, 49u);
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

// ---- Pictures ------------------------------------------------------------------

// What one step of the head drew: its pen and every point's segment.
struct HeadStep {
  int colour;
  int width;
  std::vector<CyclicPoint> points;
};

// One set of segments as a step draws them, with the pen selected.
void DrawSegments(const std::vector<CyclicPoint>& points, bool mirrored) {
  const int W = effectSettings.width, H = effectSettings.height;
  for (int i = static_cast<int>(points.size()) - 1; i >= 0; i--) {
    const CyclicPoint& p = points[static_cast<size_t>(i)];
    MoveToEx(saverDC, p.x, p.y, nullptr);
    LineTo(saverDC, p.oldX, p.oldY);
    if (!mirrored) continue;
    MoveToEx(saverDC, W - p.x, p.y, nullptr);
    LineTo(saverDC, W - p.oldX, p.oldY);
    MoveToEx(saverDC, W - p.x, H - p.y, nullptr);
    LineTo(saverDC, W - p.oldX, H - p.oldY);
    MoveToEx(saverDC, p.x, H - p.y, nullptr);
    LineTo(saverDC, p.oldX, H - p.oldY);
  }
}

void DrawWithPen(const std::vector<CyclicPoint>& points, bool mirrored, int width,
                 COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ previous = SelectObject(saverDC, pen);
  DrawSegments(points, mirrored);
  SelectObject(saverDC, previous);
  DeleteObject(pen);
}

TEST_F(CyclicTest, EachSegmentShowsForTailDelayPlusOneStepsThenTurnsBlack) {
  // The frames of a run against the same window redrawn from the head's
  // segments alone: step t draws its own segments in its colour and then,
  // from step tailDelay + 2 on, the segments of step t - tailDelay - 1 in
  // black with the pen width of step t. Mirrored figures add the three
  // reflections through W - x and H - y.
  struct Case {
    int points, tailLength, penWidth, mirrored;
    unsigned seed;
  } cases[] = {
      {1, 1, 1, 0, 21}, {3, 2, 1, 1, 22}, {2, 1, 7, 0, 23}, {4, 3, 0, 1, 24}, {5, 1, 1, 1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, TailLength " +
                 std::to_string(c.tailLength) + ", width " + std::to_string(c.penWidth) +
                 (c.mirrored ? ", mirrored" : ""));
    cyclicEngine = CyclicEngine{};
    Open({49, 36, c.points, 50, c.tailLength, c.penWidth}, c.seed);
    cyclicEngine.mirrored = static_cast<int16_t>(c.mirrored);
    const int delay = 3 * c.tailLength;
    const int steps = delay + 30;
    std::vector<HeadStep> drawn(1);
    std::vector<std::vector<int>> frames(1);
    bool sawColour = false;
    for (int t = 1; t <= steps; t++) {
      EffectStep();
      const CyclicPoint* p = cyclicEngine.head->points;
      drawn.push_back({cyclicEngine.colourIndex, cyclicEngine.penWidth,
                       std::vector<CyclicPoint>(p, p + c.points)});
      frames.push_back(CanvasIndices());
      for (int index : frames.back()) sawColour = sawColour || index > 0;
    }
    ASSERT_TRUE(sawColour);

    ClearScreen();
    for (int t = 1; t <= steps; t++) {
      const HeadStep& step = drawn[static_cast<size_t>(t)];
      DrawWithPen(step.points, c.mirrored, step.width, PALETTEINDEX(step.colour));
      if (t >= delay + 2) {
        DrawWithPen(drawn[static_cast<size_t>(t - delay - 1)].points, c.mirrored, step.width,
                    RGB(0, 0, 0));
      }
      ASSERT_EQ(CanvasIndices(), frames[static_cast<size_t>(t)]) << "step " << t;
    }
    End();
  }
}

TEST_F(CyclicTest, TrailsOfTailLength100AreNeverErased) {
  // A pixel once drawn in colour stays coloured until the figure ends.
  Open({48, 36, 6, 30, 100, 3}, 31);
  std::vector<int> before = CanvasIndices();
  for (int t = 1; t <= 400; t++) {
    EffectStep();
    const std::vector<int> now = CanvasIndices();
    for (size_t k = 0; k < now.size(); k++) {
      if (before[k] != kBlack) {
        ASSERT_NE(now[k], kBlack) << "pixel " << k << ", step " << t;
      }
    }
    before = now;
  }
  size_t coloured = 0;
  for (int index : before) coloured += index != kBlack ? 1 : 0;
  EXPECT_GT(coloured, 100u);
}

}  // namespace
