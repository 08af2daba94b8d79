// The Poly module: the palette draws of every figure, control changes
// before the first start and during a run, and an end that leaves the
// host's device context alone.
#include <gtest/gtest.h>

#include "effects/polygon/polygon.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class PolyModule : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(5400000); }
  void TearDown() override {
    if (polygonEngine.started) call_.send(MODULE_END);
  }
  void Start() {
    call_.send(MODULE_ALLOCATE);
    call_.send(MODULE_START);
  }
  int LitPixels() const {
    int lit = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) lit += call_.indexAt(x, y) >= 0 ? 1 : 0;
    return lit;
  }
  // 5 vertices, 3 copies, speed 4, "Plain".
  ModuleCall call_{160, 120, 5, 3, 4, 0};
};

TEST_F(PolyModule, EveryFigureDrawsItsPaletteDurationShiftAndModeFirst) {
  Lcg lcg{ModuleCall::SeedNow()};
  Start();
  lcg.Next();  // the animator's random events
  const int duration = (lcg.Next() % 30 + 15) * 1000;
  const int shifted = lcg.Next() % 2;
  const int mode = lcg.Next() % 5;
  ASSERT_NE(polygonEngine.animator, nullptr);
  EXPECT_EQ(polygonEngine.animator->durationMs, duration);
  EXPECT_EQ(polygonEngine.animator->shifted, shifted);
  EXPECT_EQ(rememberedMode, mode);
  EXPECT_EQ(polygonEngine.vertexCount, 5);
}

TEST_F(PolyModule, AControlChangeBeforeTheFirstStartStartsNothing) {
  // Whatever an earlier run left in the engine: no figure starts, so no
  // palette is made, nothing is drawn and the engine keeps its animator.
  const PaletteAnimator* animator = polygonEngine.animator;
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  call_.send(MODULE_ALLOCATE);
  for (WORD message = MODULE_CONTROL_CHANGED; message <= 10; ++message) call_.send(message);
  EXPECT_EQ(polygonEngine.started, 0);
  EXPECT_EQ(polygonEngine.animator, animator);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(PolyModule, AControlChangeStartsANewFigureAtOnceOverTheOldPicture) {
  Start();
  for (int i = 0; i < 30; ++i) call_.send(MODULE_STEP);
  const int lit = LitPixels();
  ASSERT_GT(lit, 0);
  PaletteAnimator* animator = polygonEngine.animator;
  SubAdvanceTick(5000);
  call_.setValue(0, 9);
  call_.send(MODULE_CONTROL_CHANGED);
  EXPECT_EQ(polygonEngine.vertexCount, 9);
  EXPECT_EQ(polygonEngine.endTime, GetTickCount() + POLYGON_LIFE_MS);
  EXPECT_EQ(polygonEngine.started, 1);
  EXPECT_EQ(polygonEngine.animator, animator);  // no second animator
  EXPECT_EQ(LitPixels(), lit);                  // nothing cleared
}

TEST_F(PolyModule, TheEndLeavesTheHostsContext) {
  const int held = SubHeldWindowDCs();
  Start();
  call_.send(MODULE_STEP);
  call_.send(MODULE_END);
  EXPECT_EQ(SubHeldWindowDCs(), held);
  EXPECT_EQ(polygonEngine.started, 0);
  EXPECT_EQ(LitPixels(), 0);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 1);
}

}  // namespace
