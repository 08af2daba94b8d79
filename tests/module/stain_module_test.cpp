// The Stain module: its palette draws at every picture, five nodes, a
// control change that restarts the picture at the next step, and an end
// that leaves the host's device context alone.
#include <gtest/gtest.h>

#include "effects/stain/stain.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class StainModule : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(3600000); }
  void TearDown() override {
    if (started_) call_.send(MODULE_END);
  }
  void Start() {
    call_.send(MODULE_ALLOCATE);
    call_.send(MODULE_START);
    started_ = true;
  }
  // Complexity 3, density 10, Flat, a hold of 2 s.
  ModuleCall call_{48, 32, 3, 10, 0, 2};
  bool started_ = false;
};

TEST_F(StainModule, EveryPictureDrawsItsPaletteDurationModeAndShiftFirst) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Each start seeds from the time: runs a second apart draw apart.
    SubSetTick(3600000 + 1000u * static_cast<DWORD>(run));
    Lcg lcg{ModuleCall::SeedNow()};
    Start();
    lcg.Next();  // the animator's random events
    const int duration = (lcg.Next() % 30 + 15) * 1000;
    const int mode = lcg.Next() % 5;
    const int shifted = lcg.Next() % 2;
    ASSERT_NE(stainEngine.animator, nullptr);
    EXPECT_EQ(stainEngine.animator->durationMs, duration);
    EXPECT_EQ(rememberedMode, mode);
    EXPECT_EQ(stainEngine.animator->shifted, shifted);
    EXPECT_EQ(stainEngine.nodeCount, 3);
    call_.send(MODULE_END);
    started_ = false;
  }
}

TEST_F(StainModule, TakesUpToFiveNodes) {
  call_.setValue(0, 5);
  Start();
  EXPECT_EQ(stainEngine.nodeCount, 5);
  call_.setValue(0, 9);
  call_.send(MODULE_CONTROL_CHANGED);
  call_.send(MODULE_STEP);
  EXPECT_EQ(stainEngine.nodeCount, 5);
}

TEST_F(StainModule, AControlChangeRestartsAtRowZeroAtTheNextStep) {
  Start();
  for (int i = 0; i < 10; ++i) call_.send(MODULE_STEP);
  ASSERT_EQ(stainEngine.row, 10);
  call_.setValue(2, 3);  // Interfere
  for (WORD message = MODULE_CONTROL_CHANGED; message <= 10; ++message) {
    SCOPED_TRACE(message);
    call_.send(MODULE_STEP);
    const VARIANT_INT row = stainEngine.row;
    ASSERT_GT(row, 1);
    EXPECT_EQ(call_.send(message), 0);
    EXPECT_EQ(stainEngine.row, row);  // nothing drawn by the change itself
    call_.send(MODULE_STEP);
    EXPECT_EQ(stainEngine.row, 1);  // a new picture, its row 0 drawn
    EXPECT_EQ(stainEngine.stainType, 3);
  }
}

TEST_F(StainModule, AControlChangeEndsAHold) {
  Start();
  while (stainEngine.newImageRequested == 0) call_.send(MODULE_STEP);
  call_.send(MODULE_STEP);  // held: the hold lasts 2 s and the clock stands
  EXPECT_EQ(stainEngine.row, stainEngine.lastRow);
  call_.send(MODULE_CONTROL_CHANGED + 3);
  call_.send(MODULE_STEP);
  EXPECT_EQ(stainEngine.row, 1);
}

TEST_F(StainModule, TheEndClearsFreesAndLeavesTheHostsContext) {
  const int held = SubHeldWindowDCs();
  const int blocks = SubLiveMemoryBlocks();
  Start();
  for (int i = 0; i < 5; ++i) call_.send(MODULE_STEP);
  call_.send(MODULE_END);
  started_ = false;
  EXPECT_EQ(SubHeldWindowDCs(), held);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(call_.indexAt(0, 0), -kModuleFirstAnimated);
  // The device context still draws.
  EXPECT_NE(GetDeviceCaps(call_.dc(), BITSPIXEL), 0);
}

}  // namespace
