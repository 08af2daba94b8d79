// The animation step: the channel scroll, the rotation of a Ramp scheme, the
// cross-fade, the random events and the pace of PaletteTick.
#include <cstring>

#include "palette_test_support.h"
#include "gdi/screen.h"

namespace {

// A wave table whose component at index k is k (k < 256), so that a
// computed entry shows the wave position it was computed at.
class ScrollTest : public PaletteRecordTest {
 protected:
  void SetUp() override {
    PaletteRecordTest::SetUp();
    Reset();
  }
  void Reset() {
    for (int k = 0; k < PAL_WAVE_LENGTH; k++) table[k] = static_cast<int16_t>((k % 256) << 6);
    for (int c = 0; c < 3; c++) {
      a.waveFreq[c] = 1;
      a.wavePos[c] = 100;
      for (int i = 0; i < PAL_ENTRY_COUNT; i++) a.current[c][i] = static_cast<uint8_t>(i);
    }
  }
};

}  // namespace

TEST_F(ScrollTest, MovesTheValuesAndComputesTheVacatedEntriesInOrder) {
  // Positions 100, 101, ... go to the vacated entries in computation order.
  struct Case {
    int step;
    int computed[3];  // entries in the order they are computed
  } cases[] = {{3, {232, 233, 234}}, {-3, {2, 1, 0}}, {1, {234}}, {-1, {0}},
               {2, {233, 234}},      {-2, {1, 0}}};
  for (const Case& c : cases) {
    Reset();
    a.scrollStep[1] = c.step;
    PaletteScrollChannel(&a, 1);
    int n = std::abs(c.step);
    bool computed[PAL_ENTRY_COUNT] = {};
    for (int k = 0; k < n; k++) {
      EXPECT_EQ(a.current[1][c.computed[k]], 100 + k) << "step " << c.step << " entry " << c.computed[k];
      computed[c.computed[k]] = true;
    }
    for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
      if (computed[i]) continue;
      EXPECT_EQ(a.current[1][i], i + c.step) << "step " << c.step << " moved entry " << i;
    }
    EXPECT_EQ(a.wavePos[1], 100 + n);
    EXPECT_EQ(a.wavePos[0], 100);  // other channels untouched
    EXPECT_EQ(a.current[0][5], 5);
  }
}

TEST_F(ScrollTest, ScrollsTheChannelsRedGreenBlue) {
  a.scrollStep[0] = 1;
  a.scrollStep[1] = -2;
  a.scrollStep[2] = 3;
  PaletteScrollChannels(&a);
  EXPECT_EQ(a.current[0][234], 100);
  EXPECT_EQ(a.current[1][0], 101);
  EXPECT_EQ(a.current[2][232], 100);
  EXPECT_EQ(a.wavePos[0], 101);
  EXPECT_EQ(a.wavePos[1], 102);
  EXPECT_EQ(a.wavePos[2], 103);
}

TEST_F(PaletteRecordTest, RandomEvents) {
  // The first seeds whose first draw modulo 1000 is 0, 1 and something else.
  unsigned seedFor[3] = {};
  for (int want = 0; want < 3; want++)
    for (unsigned seed = 1;; seed++) {
      int r = DrawsAfterSeed(seed, 1)[0] % 1000;
      if (want < 2 ? r == want : r > 1) {
        seedFor[want] = seed;
        break;
      }
    }

  a.scrollStep[0] = 2;
  a.scrollStep[1] = -3;
  a.scrollStep[2] = 1;
  for (int c = 0; c < 3; c++) a.wavePos[c] = 235;
  EXPECT_EQ(CountDraws(seedFor[2], [&] { PaletteRandomEvent(&a); }), 1);
  EXPECT_EQ(a.scrollStep[0], 2);
  EXPECT_EQ(a.wavePos[0], 235);

  EXPECT_EQ(CountDraws(seedFor[0], [&] { PaletteRandomEvent(&a); }), 1);
  EXPECT_EQ(a.scrollStep[0], -2);
  EXPECT_EQ(a.scrollStep[1], 3);
  EXPECT_EQ(a.scrollStep[2], -1);

  std::vector<int> d = DrawsAfterSeed(seedFor[1], 4);
  EXPECT_EQ(CountDraws(seedFor[1], [&] { PaletteRandomEvent(&a); }), 4);
  for (int c = 0; c < 3; c++) EXPECT_EQ(a.wavePos[c], d[1 + c] % 2048);
  EXPECT_EQ(a.scrollStep[0], -2);
}

namespace {

// An animator on a palette device, with a generated scheme.
class StepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SubUseVirtualClock(1000);
    dc = sub::DeviceContextCreate(sub::SurfaceCreate(8, 8));
    RandomSeed(1);
    a = PaletteCreate(dc);
    ASSERT_NE(a, nullptr);
    a->randomEvents = 0;
    PaletteSetMode(a, PAL_MODE_SMOOTH, 0);
    PaletteSetFrequencyRange(a, 10);
    PaletteGenerate(a);
  }
  void TearDown() override {
    if (a) PaletteDestroy(a);
    sub::DeviceContextDestroy(dc);
  }
  void ExpectPaletteShowsCurrent() {
    const PALETTEENTRY* e = a->logPalette->palPalEntry;
    for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
      ASSERT_EQ(e[i].peRed, a->current[0][i]) << "entry " << i;
      ASSERT_EQ(e[i].peGreen, a->current[1][i]) << "entry " << i;
      ASSERT_EQ(e[i].peBlue, a->current[2][i]) << "entry " << i;
      ASSERT_EQ(e[i].peFlags, PC_RESERVED) << "entry " << i;
    }
  }

  HDC dc = nullptr;
  PaletteAnimator* a = nullptr;
};

}  // namespace

TEST_F(StepTest, RampSchemeRotatesOneEntryPerStep) {
  PaletteSetMode(a, PAL_MODE_RAMP, 1);  // scroll steps of 1..3 that must not matter
  PaletteGenerate(a);
  ASSERT_EQ(a->rotating, 1);
  for (int step = 0; step < 3; step++) {
    uint8_t before[3][PAL_ENTRY_COUNT];
    std::memcpy(before, a->current, sizeof before);
    int32_t pos = a->wavePos[0];
    PaletteStep(a);
    for (int c = 0; c < 3; c++)
      for (int i = 0; i < PAL_ENTRY_COUNT; i++)
        ASSERT_EQ(a->current[c][i], before[c][(i + 1) % PAL_ENTRY_COUNT]) << "entry " << i;
    EXPECT_EQ(a->wavePos[0], pos);
    ExpectPaletteShowsCurrent();
  }
}

TEST_F(StepTest, CrossFadeTakesFloorOf255OverStepPlusOneSteps) {
  struct Case {
    int step;
    int steps;
  } cases[] = {{8, 32}, {9, 29}, {15, 18}};
  for (const Case& c : cases) {
    for (int ch = 0; ch < 3; ch++)
      for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
        a->crossFadeFrom[ch][i] = static_cast<uint8_t>(i);
        a->crossFadeTo[ch][i] = 255;
      }
    a->crossFading = 1;
    a->crossFadeProgress = 0;
    a->crossFadeStep = c.step;
    int steps = 0;
    uint32_t t = 0;
    while (a->crossFading) {
      t = a->crossFadeProgress;
      PaletteStep(a);
      steps++;
      ASSERT_LE(steps, 40);
      EXPECT_EQ(a->current[0][100], (100 * (255 - t) + 255 * t) >> 8) << "t " << t;
    }
    EXPECT_EQ(steps, c.steps) << "step " << c.step;
    EXPECT_EQ(t, uint32_t(255 / c.step * c.step));
    EXPECT_LT(a->current[2][0], 255);  // the last mix falls short of the new scheme
    ExpectPaletteShowsCurrent();
  }
}

TEST_F(StepTest, ChangeOfSchemeStartsACrossFadeAtTZero) {
  uint8_t old[3][PAL_ENTRY_COUNT];
  std::memcpy(old, a->current, sizeof old);
  SubSetTick(1000 + 15001);  // just past the scheme's 15 s
  PaletteStep(a);
  EXPECT_EQ(0, std::memcmp(a->crossFadeFrom, old, sizeof old));
  EXPECT_EQ(a->crossFading, 1);
  EXPECT_GE(a->crossFadeStep, 8);
  EXPECT_LE(a->crossFadeStep, 15);
  EXPECT_EQ(a->crossFadeProgress, uint32_t(a->crossFadeStep));
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < PAL_ENTRY_COUNT; i++)
      ASSERT_EQ(a->current[c][i], old[c][i] * 255 >> 8) << "entry " << i;
  EXPECT_EQ(a->nextChangeTime, 1000u + 15001u + 15000u);
  ExpectPaletteShowsCurrent();
}

TEST_F(StepTest, ChangeOfSchemeDrawsModeSchemeAndFadeStepInOrder) {
  // SetMode (Smooth, unshifted): 1 draw; Generate with a locked wave: 7;
  // then the fade step as the last draw.
  a->waveLocked = 1;
  SubSetTick(1000 + 15001);
  std::vector<int> d = DrawsAfterSeed(5, 9);
  EXPECT_EQ(CountDraws(5, [&] { PaletteStep(a); }), 9);
  EXPECT_EQ(a->crossFadeStep, d[8] % 8 + 8);
  EXPECT_EQ(a->waveFreq[0], d[1] % 10 + 2);
}

TEST_F(StepTest, DurationWrittenAfterGenerateGovernsTheNextScheme) {
  a->durationMs = 2000;
  SubSetTick(1000 + 2001);
  PaletteStep(a);
  EXPECT_EQ(a->crossFading, 0);  // still the first scheme's 15 s
  SubSetTick(1000 + 15001);
  PaletteStep(a);
  EXPECT_EQ(a->crossFading, 1);
  EXPECT_EQ(a->nextChangeTime, 1000u + 15001u + 2000u);
}

TEST_F(StepTest, TickStepsOncePerTickCountAndPeriod) {
  PaletteSetMode(a, PAL_MODE_RAMP, 0);
  PaletteGenerate(a);
  // A Ramp scheme rotates by one entry per step, which shows every step.
  auto stepped = [&](DWORD tick, uint32_t period) {
    SubSetTick(tick);
    uint8_t before[PAL_ENTRY_COUNT];
    std::memcpy(before, a->current[0], sizeof before);
    PaletteTick(a, period);
    if (std::memcmp(before, a->current[0], sizeof before) == 0) return false;
    for (int i = 0; i < PAL_ENTRY_COUNT; i++)
      EXPECT_EQ(a->current[0][i], before[(i + 1) % PAL_ENTRY_COUNT]) << "entry " << i;
    return true;
  };
  EXPECT_FALSE(stepped(1000, 0));  // not after the creation tick
  EXPECT_TRUE(stepped(1001, 0));
  EXPECT_FALSE(stepped(1001, 0));  // same tick count, whatever the period
  EXPECT_TRUE(stepped(1002, 50));
  EXPECT_EQ(a->nextTickTime, 1052u);
  EXPECT_FALSE(stepped(1052, 50));
  EXPECT_TRUE(stepped(1053, 50));
}

TEST_F(StepTest, TickWithoutRandomEventsDrawsNothingBetweenSchemes) {
  a->randomEvents = 0;
  SubSetTick(2000);
  EXPECT_EQ(CountDraws(3, [&] { PaletteTick(a, 0); }), 0);
  a->randomEvents = 1;
  SubSetTick(3000);
  int draws = CountDraws(3, [&] { PaletteTick(a, 0); });
  EXPECT_TRUE(draws == 1 || draws == 4) << draws;
}

TEST_F(StepTest, ReversalTurnsTheScrollForTheNextStep) {
  a->scrollStep[0] = 2;
  a->scrollStep[1] = 2;
  a->scrollStep[2] = 2;
  unsigned seed = 1;
  while (DrawsAfterSeed(seed, 1)[0] % 1000 != 0) seed++;
  a->randomEvents = 1;
  SubSetTick(2000);
  RandomSeed(seed);
  uint8_t before[PAL_ENTRY_COUNT];
  std::memcpy(before, a->current[0], sizeof before);
  PaletteTick(a, 0);  // scrolls by +2, then the event reverses
  EXPECT_EQ(a->current[0][0], before[2]);
  EXPECT_EQ(a->scrollStep[0], -2);
  std::memcpy(before, a->current[0], sizeof before);
  SubSetTick(2001);
  PaletteStep(a);
  EXPECT_EQ(a->current[0][2], before[0]);
}

TEST_F(StepTest, TimesAcrossTheTickCounterWrap) {
  // A scheme made 5 s before the counter wraps lasts its 15 s across it,
  // and the palette keeps stepping once per period.
  SubSetTick(0xFFFFFFFFu - 5000);
  PaletteGenerate(a);
  a->nextTickTime = GetTickCount();
  EXPECT_EQ(a->nextChangeTime, 9999u);
  SubSetTick(0xFFFFFFFFu - 10);
  PaletteTick(a, 100);
  EXPECT_EQ(a->nextTickTime, 89u);
  SubSetTick(50);
  PaletteTick(a, 100);
  EXPECT_EQ(a->nextTickTime, 89u);  // not yet
  EXPECT_EQ(a->crossFading, 0);
  SubSetTick(90);
  PaletteTick(a, 100);
  EXPECT_EQ(a->nextTickTime, 190u);
  EXPECT_EQ(a->crossFading, 0);
  SubSetTick(10000);
  PaletteTick(a, 100);
  EXPECT_EQ(a->crossFading, 1);
}
