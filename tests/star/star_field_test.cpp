// The Star field's hooks on a window of the substitute, on the virtual
// clock: the field's draws in their order, the colour and pen of each step,
// the moving eye, the spins, a star that passes behind the eye, the
// palette's pace, the dots with the palette off, a camera or palette that
// cannot be had, and the end of a run that leaves its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/star/star.h"
#include "substitute.h"
#include "tests/support/effect_canvas.h"
#include "tests/support/effect_run.h"
#include "tests/support/gdi_call_log.h"
#include "tests/support/palette_pace.h"

namespace {

constexpr DWORD kStart = 100000;
constexpr int kBlack = -kFirstAnimatedIndex;
const float K = 1.0f / 32767.0f;

// The runtime's generator, to predict the draws of a step from its seed.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// The Star settings by name, with the defaults the tests start from.
struct StarSetup {
  int width;
  int height;
  int stars = 80;  // "Stars"
  int size = 1;    // "Size"
  int speed = 4;   // "Speed"
  int type = 0;    // "Type"
  int paletteDuration = 20;
  int mode = 0;
  int shifted = 0;

  EffectCanvasSetup canvas() const {
    return {width, height, stars, size, speed, type, paletteDuration, mode, shifted};
  }
};

class StarFieldTest : public EffectRunTest {
 protected:
  StarFieldTest() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    starEngine = StarEngine{};  // as at program start
  }

  void Open(const StarSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    RandomSeed(seed);
    EffectAllocate();
    EffectStart();
  }
};

TEST_F(StarFieldTest, FieldTakesFiveDrawsPerStarFromTheLastStarDown) {
  struct Case {
    int stars, count;
    unsigned seed;
  } cases[] = {{80, 400, 1}, {99, 495, 2}, {2, 10, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    starEngine = StarEngine{};
    Open({160, 100, c.stars, 3, 7, 0, 20, 0, 0}, c.seed);
    const StarEngine& e = starEngine;
    ASSERT_EQ(e.starCount, c.count);
    EXPECT_EQ(e.penWidth, 3);
    EXPECT_EQ(e.speed, 7);
    EXPECT_EQ(e.rotationBits, 0);
    EXPECT_EQ(e.width, 160);
    EXPECT_EQ(e.height, 100);
    EXPECT_EQ(e.halfWidth, 80);
    EXPECT_EQ(e.halfHeight, 50);
    EXPECT_EQ(e.colour, 0);
    EXPECT_EQ(e.tickPeriodMs, 0);
    EXPECT_EQ(e.paletteOff, 0);
    EXPECT_EQ(e.camera->viewWidth, 160.0);
    EXPECT_EQ(e.camera->viewHeight, 100.0);
    ASSERT_NE(e.animator, nullptr);
    EXPECT_EQ(e.animator->durationMs, 20000);

    RandomSeed(c.seed);
    RandomNext();  // the animator's creation
    for (int i = c.count - 1; i >= 0; i--) {
      SCOPED_TRACE(i);
      const StarRecord& star = starTable[i];
      const float mx = static_cast<float>(RandomNext()) * K * 320.0f + 10.0f;
      const double x = RandomNext() % 2 == 0 ? mx : -mx;
      const float my = static_cast<float>(RandomNext()) * K * 200.0f + 10.0f;
      const double y = RandomNext() % 2 == 0 ? my : -my;
      const double z = static_cast<double>(RandomNext()) * static_cast<double>(K) * 640.0 + 50.0;
      ASSERT_EQ(star.x, x);
      ASSERT_EQ(star.y, y);
      ASSERT_EQ(star.z, z - 7.0);  // after the unseen first move
      ASSERT_GE(std::fabs(star.x), 10.0);
      ASSERT_GE(std::fabs(star.y), 10.0);
      ASSERT_EQ(star.brightness, 0.0f);
      int32_t sx = 0, sy = 0;
      const StarVector v = {star.x, star.y, star.z};
      StarProject(e.camera, &sx, &sy, &v);
      ASSERT_EQ(star.screenX, sx);
      ASSERT_EQ(star.screenY, sy);
    }
    // Then the palette's set-up: its mode's draws, the frequency range.
    PaletteSetMode(e.animator, 0, 0);
    EXPECT_EQ(e.animator->frequencyRange, RandomNext() % 15 + 8);
    EXPECT_EQ(e.animator->rampMode, 1);
    EXPECT_EQ(e.animator->rampBase, 0.8f);
    EXPECT_EQ(e.animator->rampSpread, 0.14f);
    End();
  }
}

TEST_F(StarFieldTest, StepsDrawInTheIndices1To234ThenFrom0) {
  Open({40, 30, 2});
  struct Case {
    int step, colour;
  } cases[] = {{1, 1}, {2, 2}, {234, 234}, {235, 0}, {236, 1}, {470, 0}};
  std::vector<int> seen;
  for (int step = 1; step <= 470; step++) {
    EffectStep();
    seen.push_back(starEngine.colour);
  }
  for (const Case& c : cases) EXPECT_EQ(seen[c.step - 1], c.colour) << "step " << c.step;
}

TEST_F(StarFieldTest, MovingEyeSwingsFromTheFirstStepAndKeepsItsPhases) {
  struct Case {
    int type;
    double x, y, z;
  } cases[] = {{8, 5.9991, 3.9997, -199.0000}, {15, 5.9991, 3.9997, -199.0000},
               {7, 0, 0, -125}, {0, 0, 0, -125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    starEngine = StarEngine{};
    Open({64, 48, 2, 1, 4, c.type});
    const StarVector& eye = starEngine.camera->eye;
    EXPECT_EQ(eye.x, 0.0);
    EXPECT_EQ(eye.z, -125.0);
    EffectStep();
    EXPECT_NEAR(eye.x, c.x, 1e-4);
    EXPECT_NEAR(eye.y, c.y, 1e-4);
    EXPECT_NEAR(eye.z, c.z, 1e-4);
    // A new field does not reset the phases.
    StarNewField();
    EffectStep();
    if (c.type >= 8) {
      EXPECT_NEAR(starEngine.eyeAngles[0], 0.06, 1e-12);
      EXPECT_NEAR(eye.x, 200.0 * std::sin(0.06), 1e-9);
    }
    End();
  }
}

TEST_F(StarFieldTest, SpinsTurnEveryStarAboutTheOriginInTheirOrder) {
  struct Case {
    int type;
  } cases[] = {{1}, {2}, {4}, {7}, {9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    starEngine = StarEngine{};
    Open({160, 100, 4, 1, 3, c.type}, 5);
    std::vector<StarVector> expected;
    for (int i = 0; i < starEngine.starCount; i++) {
      StarVector v = {starTable[i].x, starTable[i].y, starTable[i].z - 3.0};
      if (c.type & STAR_SPIN_XY) StarRotateXY(&v, 0.02);
      if (c.type & STAR_SPIN_YZ) StarRotateYZ(&v, 0.02);
      if (c.type & STAR_SPIN_ZX) StarRotateZX(&v, 0.02);
      expected.push_back(v);
    }
    EffectStep();
    for (int i = 0; i < starEngine.starCount; i++) {
      if (starEngine.camera->eye.z >= expected[i].z) continue;  // came back elsewhere
      EXPECT_EQ(starTable[i].x, expected[i].x) << i;
      EXPECT_EQ(starTable[i].y, expected[i].y) << i;
      EXPECT_EQ(starTable[i].z, expected[i].z) << i;
    }
    End();
  }
}

TEST_F(StarFieldTest, StarBehindTheEyeComesBackAheadOfIt) {
  // Star 0 moves first: put it where this step takes it behind the eye. The
  // clock stands still, so the palette does not tick and the star's three
  // draws are the step's first: x, y, z in this order.
  Open({161, 100, 2, 1, 4}, 8);
  for (unsigned round = 1; round <= 50; round++) {
    starTable[0].z = -125.0 + 4.0 - 0.5;
    RandomSeed(round);
    EffectStep();
    Lcg replay{round};
    const double x = static_cast<double>(replay.Next()) * static_cast<double>(K) * 644.0 - 320.0;
    const double y = static_cast<double>(replay.Next()) * static_cast<double>(K) * 400.0 - 200.0;
    const double z = static_cast<double>(replay.Next()) * static_cast<double>(K) * 644.0;
    const StarRecord& star = starTable[0];
    ASSERT_EQ(star.x, x);
    ASSERT_EQ(star.y, y);
    ASSERT_EQ(star.z, z);
    EXPECT_EQ(star.brightness, 0.0f);
    // Within -2 x width .. 2 x width (for an odd width, up to 4 more), -2 x
    // height .. 2 x height, 0 .. 4 x width.
    EXPECT_GE(star.x, -2.0 * 161 - 2);
    EXPECT_LE(star.x, 2.0 * 161 + 2);
    EXPECT_GE(star.y, -200.0);
    EXPECT_LE(star.y, 200.0);
    int32_t sx = 0, sy = 0;
    const StarVector v = {star.x, star.y, star.z};
    StarProject(starEngine.camera, &sx, &sy, &v);
    EXPECT_EQ(star.screenX, sx);
    EXPECT_EQ(star.screenY, sy);
  }
}

// ---- Lines -------------------------------------------------------------------

// Pixels of the window that are not black.
int Lit(void) {
  int lit = 0;
  for (int index : CanvasIndices()) lit += index != kBlack ? 1 : 0;
  return lit;
}

TEST_F(StarFieldTest, LineOnlyFromAPreviousPositionInsideTheWindow) {
  // One star, which this step brings to (0, 0, 200): the centre (32, 24) of
  // a 64 x 48 window, or far off it. Its previous position, taken as 16
  // signed bits, must lie strictly inside: on the left or top edge, at the
  // width or height, or beyond, it draws nothing; the new position is left
  // to the context's clipping.
  struct Case {
    int32_t px, py;
    double x;  // of the new position; 1e5 lies far to the right
    bool drawn;
  } cases[] = {
      {0, 20, 0, false},      {20, 0, 0, false},        {64, 20, 0, false},
      {20, 48, 0, false},     {-3, 20, 0, false},       {20, -1, 0, false},
      {1, 1, 0, true},        {63, 47, 0, true},        {65536 + 20, 20, 0, true},
      {32768 + 20, 20, 0, false}, {10, 10, 1e5, true},
  };
  Open({64, 48, 2, 1, 4});
  starEngine.starCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
    ClearScreen();
    starTable[0] = StarRecord{c.x, 0, 204, c.px, c.py, 0.0f};
    EffectStep();
    EXPECT_EQ(Lit() > 0, c.drawn);
    if (c.drawn) {
      // The line starts at the previous position, in the step's index.
      EXPECT_EQ(CanvasIndexAt(static_cast<int16_t>(c.px), c.py), starEngine.colour);
    }
    if (c.x == 0) {
      EXPECT_EQ(starTable[0].screenX, 32);
      EXPECT_EQ(starTable[0].screenY, 24);
    }
  }
}

TEST_F(StarFieldTest, FirstStepDrawsStreaksInIndex1) {
  // The field's first move was unseen: the window is black until the first
  // step, whose lines are all in index 1.
  Open({128, 96, 80, 1, 4});
  EXPECT_EQ(Lit(), 0);
  EffectStep();
  int lit = 0;
  for (int index : CanvasIndices()) {
    if (index == kBlack) continue;
    ASSERT_EQ(index, 1);
    lit++;
  }
  EXPECT_GT(lit, 20);
  EffectStep();
  EXPECT_GT(Lit(), lit);  // nothing is ever erased
}

TEST_F(StarFieldTest, StarThatCameBackDrawsFromTheNextStepOn) {
  Open({64, 48, 2, 1, 4}, 4);
  starEngine.starCount = 1;
  bool lined = false;
  for (unsigned round = 1; round <= 200 && !lined; round++) {
    ClearScreen();
    starTable[0] = StarRecord{0, 0, -122.5, 32, 24, 0.0f};  // behind the eye after this step
    EffectStep();
    ASSERT_EQ(Lit(), 0);
    const StarRecord& star = starTable[0];
    const int16_t px = static_cast<int16_t>(star.screenX), py = static_cast<int16_t>(star.screenY);
    if (0 < px && px < 64 && 0 < py && py < 48) {
      EffectStep();
      EXPECT_GT(Lit(), 0);
      EXPECT_EQ(CanvasIndexAt(px, py), starEngine.colour);
      lined = true;
    }
  }
  EXPECT_TRUE(lined);
}

TEST_F(StarFieldTest, EveryStepDrawsWithOnePenOfTheStarSize) {
  // The pen the platform is asked for: solid, Size pixels wide, in the
  // step's palette index; one per step, deleted at its end.
  for (int size : {1, 2, 9, 200}) {
    SCOPED_TRACE("Size " + std::to_string(size));
    starEngine = StarEngine{};
    Open({96, 64, 20, size, 4});
    for (int step = 1; step <= 3; step++) {
      GdiCallLogStart();
      EffectStep();
      const std::vector<GdiCall> log = GdiCallLogStop();
      const std::vector<GdiCall> pens = GdiCallsNamed(log, "CreatePen");
      ASSERT_EQ(pens.size(), 1u) << "step " << step;
      EXPECT_EQ(pens[0].args, (std::vector<intptr_t>{PS_SOLID, size, (intptr_t)PALETTEINDEX(step)}))
          << "step " << step;
      const std::vector<GdiCall> deleted = GdiCallsNamed(log, "DeleteObject");
      ASSERT_EQ(deleted.size(), 1u);
      EXPECT_EQ(deleted[0].args[0], pens[0].result);
    }
    End();
  }
}

// ---- The palette's pace --------------------------------------------------------

TEST_F(StarFieldTest, PaletteStepsAtEveryStepThatFindsTheClockMoved) {
  // Each step ticks the palette with a period of 0: one animation step
  // whenever the tick count has moved on since the last, none when it has
  // not. A Ramp scheme shows each step as a turn of one entry.
  struct Case {
    DWORD stepMs;
    int steps;
  } cases[] = {{1, 150}, {7, 40}, {0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("a step every " + std::to_string(c.stepMs) + " ms");
    starEngine = StarEngine{};
    SubSetTick(kStart);
    Open({96, 64, 20, 1, 4, 0, 20, PAL_MODE_RAMP, 0});
    const PaletteAnimator* animator = starEngine.animator;
    ASSERT_EQ(animator->rotating, 1);
    const RampTables atStart = TablesOf(animator);
    const uint32_t nextTick = animator->nextTickTime;
    std::vector<uint32_t> ticks;
    for (int t = 1; t <= c.steps; t++) {
      ticks.push_back(kStart + 1 + t * c.stepMs);
      StepAt(ticks.back());
    }
    const int expected = StepsOfTicks(nextTick, 0, ticks);
    ASSERT_LT(expected, PAL_ENTRY_COUNT);
    EXPECT_EQ(expected, c.stepMs == 0 ? 1 : c.steps);
    EXPECT_EQ(TurnShown(atStart), expected);
    End();
  }
}

// ---- Palette Duration 0 -----------------------------------------------------

TEST_F(StarFieldTest, PaletteOffDrawsEachStarAsADotErasedAtEveryStep) {
  // No lines and no palette tick, though the clock moves: each step erases
  // every star's last dot with index 0 and draws it anew one brightness
  // higher (1, 3, 4, 6, ...); a star that comes back draws no dot.
  Open({96, 64, 10, 5, 9, 1, 0});
  const StarEngine& e = starEngine;
  ASSERT_EQ(e.paletteOff, 1);
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->durationMs, STAR_PALETTE_OFF_DURATION_MS);
  PALETTEENTRY before[256];
  SubGetHardwarePalette(before);
  // The dots show: entry 0 is black, the entries above it grow brighter.
  EXPECT_EQ(before[kFirstAnimatedIndex].peRed, 0);
  for (int k = 1; k < PAL_ENTRY_COUNT; k++) {
    const PALETTEENTRY& entry = before[kFirstAnimatedIndex + k];
    ASSERT_GT(entry.peRed, before[kFirstAnimatedIndex + k - 1].peRed - (k == 234 ? 1 : 0)) << k;
    ASSERT_EQ(entry.peGreen, entry.peRed);
    ASSERT_EQ(entry.peBlue, entry.peRed);
  }
  std::vector<int> shown = CanvasIndices();
  const auto at = [&](int32_t x, int32_t y) -> int* {
    if (x < 0 || y < 0 || x >= 96 || y >= 64) return nullptr;
    return &shown[static_cast<size_t>(y) * 96 + static_cast<size_t>(x)];
  };
  for (int step = 1; step <= 200; step++) {
    SCOPED_TRACE(step);
    SubAdvanceTick(20);
    std::vector<StarRecord> previous(starTable, starTable + e.starCount);
    EffectStep();
    for (int i = 0; i < e.starCount; i++) {
      if (int* pixel = at(previous[i].screenX, previous[i].screenY)) *pixel = 0;
      const StarRecord& star = starTable[i];
      const bool cameBack = star.brightness == 0.0f && previous[i].brightness != 232.5f;
      if (!cameBack) {
        const float expected = previous[i].brightness + 1.5f > 233.0f
                                   ? 0.0f
                                   : previous[i].brightness + 1.5f;
        ASSERT_EQ(star.brightness, expected) << i;
        if (int* pixel = at(star.screenX, star.screenY)) *pixel = static_cast<int>(expected);
      }
    }
    ASSERT_EQ(CanvasIndices(), shown);
  }
  PALETTEENTRY after[256];
  SubGetHardwarePalette(after);
  for (int k = 0; k < 256; k++) ASSERT_EQ(after[k].peRed, before[k].peRed) << k;
  // The dots climb 1, 3, 4, 6, ... : trunc(1.5 x n).
  int climbing = 0;
  for (int i = 0; i < e.starCount; i++) {
    if (starTable[i].brightness == 0.0f) continue;
    climbing++;
    EXPECT_EQ(std::fmod(starTable[i].brightness, 1.5f), 0.0f);
  }
  EXPECT_GT(climbing, 0);
  // The end leaves the picture on the screen.
  EffectEnd();
  EXPECT_EQ(CanvasIndices(), shown);
  CloseEffectCanvas();
  open_ = false;
}

TEST_F(StarFieldTest, PaletteOffDotClimbsTo232AndStartsAgainAt0Every156Steps) {
  // One star far ahead on the line of sight, which stays at the centre for
  // the whole run: its dot takes the index trunc(1.5 n) at step n up to 232
  // (n = 155), then 0 at step 156, and the climb starts again: a period of
  // 156 steps.
  Open({96, 64, 2, 1, 1, 0, 0});
  ASSERT_EQ(starEngine.paletteOff, 1);
  starEngine.starCount = 1;
  starTable[0] = StarRecord{0, 0, 2000, 48, 32, 0.0f};
  for (int step = 1; step <= 2 * 156 + 10; step++) {
    SubAdvanceTick(15);
    EffectStep();
    const int n = (step - 1) % 156 + 1;
    const int expected = n == 156 ? 0 : (3 * n) / 2;
    ASSERT_EQ(CanvasIndexAt(48, 32), expected) << "step " << step;
  }
}

// ---- Failures ----------------------------------------------------------------

TEST_F(StarFieldTest, CameraOrPaletteThatCannotBeHad) {
  // The animator takes the first three blocks, the camera the fourth.
  // Without a camera nothing is drawn; without an animator the stars still
  // fly (in whatever the context's palette makes of their indices). Either
  // way the run ends cleanly.
  struct Case {
    int failing;
    bool camera, animator;
  } cases[] = {{4, false, true}, {1, true, false}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    starEngine = StarEngine{};
    OpenEffectCanvas(StarSetup{64, 48, 2, 1, 4, 0, 0}.canvas());
    open_ = true;
    SubFailAllocation(c.failing);
    EffectAllocate();
    SubFailAllocation(0);
    EXPECT_EQ(starEngine.camera != nullptr, c.camera);
    EXPECT_EQ(starEngine.animator != nullptr, c.animator);
    EffectStart();
    Steps(20);
    if (c.camera) {
      EXPECT_EQ(starEngine.starCount, 10);
      EXPECT_EQ(starEngine.colour, 20);
    } else {
      for (int index : CanvasIndices()) ASSERT_EQ(index, kBlack);
    }
    End();
  }
}

}  // namespace
