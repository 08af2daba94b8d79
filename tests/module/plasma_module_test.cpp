// The Plasma module: the draws and the host's values of every image, a
// control change that changes nothing, and an end that keeps the flag of
// the first image shown for the runs that follow.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/plasma/plasma.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class PlasmaModule : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(10800000); }
  void TearDown() override {
    if (plasmaEngine.started) call_.send(MODULE_END);
  }
  void Start() {
    call_.send(MODULE_ALLOCATE);
    call_.send(MODULE_START);
  }
  // Roughness 50, display time 3 s, palette time 7 s, colour "Smooth".
  ModuleCall call_{36, 20, 50, 3, 7, COLOR_SMOOTH};
};

TEST_F(PlasmaModule, EveryImageDrawsItsTickPeriodAndGradientAndTakesTheHostsTimes) {
  Lcg lcg{ModuleCall::SeedNow()};
  Start();
  lcg.Next();  // the animator's random events
  const int tick = lcg.Next() % 30 + 10;
  const int gradient = lcg.Next() % 10 + 4;
  ASSERT_NE(plasmaEngine.animator, nullptr);
  EXPECT_EQ(plasmaEngine.tickPeriodMs, tick);
  EXPECT_EQ(plasmaEngine.gradient, gradient);
  EXPECT_EQ(plasmaEngine.imageDurationMs, 3000u);
  EXPECT_EQ(plasmaEngine.animator->durationMs, 7000);
  EXPECT_EQ(plasmaEngine.animator->waveLocked, 0);
  EXPECT_FLOAT_EQ(plasmaEngine.roughnessFactor, 2.5f);
}

TEST_F(PlasmaModule, AControlChangeChangesNothing) {
  Start();
  for (int i = 0; i < 3; ++i) call_.send(MODULE_STEP);
  PlasmaEngine before;
  std::memcpy(&before, &plasmaEngine, sizeof before);
  call_.setValue(0, 100);
  for (WORD message = MODULE_CONTROL_CHANGED; message <= 10; ++message) call_.send(message);
  EXPECT_EQ(std::memcmp(&before, &plasmaEngine, sizeof before), 0);
}

TEST_F(PlasmaModule, EndReleasesItsOwnAndLeavesTheHostsContext) {
  const int held = SubHeldWindowDCs();
  const int blocks = SubLiveMemoryBlocks();
  Start();
  for (int i = 0; i < 1000 && !plasmaEngine.firstImageShown; ++i) call_.send(MODULE_STEP);
  ASSERT_EQ(plasmaEngine.firstImageShown, 1);
  call_.send(MODULE_END);
  EXPECT_EQ(SubHeldWindowDCs(), held);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 1);

  // The flag outlives the run: the next run's first image is not shown
  // while it grows, nor before its display time is over.
  EXPECT_EQ(plasmaEngine.firstImageShown, 1);
  Start();
  call_.send(MODULE_STEP);
  EXPECT_EQ(call_.indexAt(0, 19), -kModuleFirstAnimated);
}

}  // namespace
