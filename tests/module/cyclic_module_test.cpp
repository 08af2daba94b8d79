// The Cyclic module: the palette draws of every figure, a control change
// that ends the figure at the next step, the point arrays' limit, and an
// end that leaves the host's device context alone.
#include <gtest/gtest.h>

#include "effects/cyclic/cyclic.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class CyclicModule : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(1800000); }
  void TearDown() override {
    if (cyclicEngine.head != nullptr) call_.send(MODULE_END);
  }
  void Start() {
    call_.send(MODULE_ALLOCATE);
    call_.send(MODULE_START);
  }
  int LitPixels() const {
    int lit = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) lit += call_.indexAt(x, y) >= 0 ? 1 : 0;
    return lit;
  }
  // The module's initial values: 2 points, Spasticity 55, trails kept, a
  // pen of 5 pixels.
  ModuleCall call_{64, 48, 2, 55, 100, 5};
};

TEST_F(CyclicModule, EveryFigureDrawsItsPaletteDurationShiftAndModeFirst) {
  Lcg lcg{ModuleCall::SeedNow()};
  Start();
  lcg.Next();  // the animator's random events
  const int duration = (lcg.Next() % 30 + 15) * 1000;
  const int shifted = lcg.Next() % 2;
  const int mode = lcg.Next() % 5;
  ASSERT_NE(cyclicEngine.animator, nullptr);
  EXPECT_EQ(cyclicEngine.animator->durationMs, duration);
  EXPECT_EQ(cyclicEngine.animator->shifted, shifted);
  EXPECT_EQ(rememberedMode, mode);
  // Spasticity 55 turns the figure the other way.
  EXPECT_EQ(cyclicEngine.speedDivisor, 51 - 55);
}

TEST_F(CyclicModule, AControlChangeEndsTheFigureAtTheNextStep) {
  Start();
  for (int i = 0; i < 20; ++i) call_.send(MODULE_STEP);
  ASSERT_GT(LitPixels(), 0);
  call_.setValue(0, 7);
  call_.send(MODULE_CONTROL_CHANGED + 1);
  EXPECT_GT(LitPixels(), 0);  // nothing happens before the step
  EXPECT_EQ(cyclicEngine.pointCount, 2);
  call_.send(MODULE_STEP);
  EXPECT_EQ(LitPixels(), 0);  // cleared, and the new figure not drawn yet
  EXPECT_EQ(cyclicEngine.pointCount, 7);
  EXPECT_EQ(cyclicEngine.figureDone, 0);
}

TEST_F(CyclicModule, APointCountBeyondTheArraysIsKeptAtTheirSize) {
  call_.setValue(0, 500);
  Start();
  EXPECT_EQ(cyclicEngine.pointCount, CYCLIC_MAX_POINTS);
  call_.send(MODULE_STEP);
}

TEST_F(CyclicModule, TheEndLeavesTheHostsContext) {
  const int held = SubHeldWindowDCs();
  const int blocks = SubLiveMemoryBlocks();
  Start();
  call_.send(MODULE_STEP);
  call_.send(MODULE_END);
  EXPECT_EQ(SubHeldWindowDCs(), held);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(LitPixels(), 0);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 1);
}

}  // namespace
