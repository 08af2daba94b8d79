// The Pattern module: the draws of every picture, the colour choice at the
// first start only, "Random" as formula 20, control changes before and
// during a run, and an end that leaves the host's device context alone.
#include <gtest/gtest.h>

#include "effects/pattern/pattern.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class PatternModule : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(7200000); }
  void TearDown() override {
    if (patternEngine.started) call_.send(MODULE_END);
  }
  void Start() {
    call_.send(MODULE_ALLOCATE);
    call_.send(MODULE_START);
  }
  // Colour "Smooth", rate 36, type "Random", a hold of 5 s.
  ModuleCall call_{40, 24, COLOR_SMOOTH, 36, 20, 5};
};

TEST_F(PatternModule, EveryPictureDrawsItsWavesAndPaletteDuration) {
  Lcg lcg{ModuleCall::SeedNow()};
  Start();
  lcg.Next();  // the animator's random events
  const int waves = lcg.Next() % 3 + 2;
  const int duration = (lcg.Next() % 30 + 15) * 1000;
  ASSERT_NE(patternEngine.animator, nullptr);
  EXPECT_EQ(patternEngine.waveCount, waves);
  EXPECT_EQ(patternEngine.animator->durationMs, duration);
  // "Smooth": no shift, no fade, ramp or coarse flag for the first scheme.
  EXPECT_EQ(patternEngine.animator->shifted, 0);
  EXPECT_EQ(patternEngine.animator->coarse, 0);
  EXPECT_EQ(patternEngine.animator->fadeMode, 0);
  EXPECT_EQ(patternEngine.animator->rampMode, 0);
  EXPECT_EQ(patternEngine.tickPeriodMs, 101 - 36);
  EXPECT_EQ(patternEngine.holdMs, 5000);
}

TEST_F(PatternModule, RandomTypeIsFormula20AndLaterPicturesKeepTheirColourFlags) {
  Start();
  EXPECT_EQ(patternEngine.patternType, 20);
  // A new colour choice reaches the flags only at the next first start.
  call_.setValue(0, COLOR_FULL_COARSE);
  for (int i = 0; i < 3; ++i) {
    call_.send(MODULE_CONTROL_CHANGED);
    EXPECT_EQ(patternEngine.patternType, 20);
    EXPECT_GE(patternEngine.waveCount, 2);
    EXPECT_LE(patternEngine.waveCount, 4);
  }
  EXPECT_EQ(patternEngine.animator->shifted, 0);
}

TEST_F(PatternModule, AControlChangeBeforeTheFirstStartStartsNothing) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const int blocks = SubLiveMemoryBlocks();
    call_.send(MODULE_ALLOCATE);
    for (WORD message = MODULE_CONTROL_CHANGED; message <= 10; ++message) call_.send(message);
    EXPECT_EQ(patternEngine.started, 0);
    EXPECT_EQ(patternEngine.animator, nullptr);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
    EXPECT_EQ(call_.indexAt(0, 0), -kModuleFirstAnimated);
    // A whole run, after which the next run starts over.
    Start();
    call_.send(MODULE_STEP);
    call_.send(MODULE_END);
  }
}

TEST_F(PatternModule, AControlChangeDuringAHoldStartsANewPictureAtOnce) {
  Start();
  while (GetTickCount() >= patternEngine.holdUntil) call_.send(MODULE_STEP);  // to the hold
  const int16_t type = patternEngine.patternType;
  call_.setValue(2, 5);
  call_.send(MODULE_CONTROL_CHANGED + 2);
  EXPECT_EQ(patternEngine.holdUntil, GetTickCount());
  EXPECT_EQ(patternEngine.patternType, 5);
  EXPECT_NE(type, 5);
  EXPECT_EQ(patternEngine.blockSize, 16);
  call_.send(MODULE_STEP);
  EXPECT_EQ(patternEngine.currentRow, 16);  // the new picture's first band is drawn
}

TEST_F(PatternModule, TheEndLeavesTheHostsContext) {
  const int held = SubHeldWindowDCs();
  Start();
  call_.send(MODULE_STEP);
  call_.send(MODULE_END);
  EXPECT_EQ(SubHeldWindowDCs(), held);
  EXPECT_EQ(patternEngine.started, 0);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 1);
}

}  // namespace
