// The Poly module: the palette draws of every figure, control changes
// before the first start and during a run, an end that leaves the host's
// device context alone, and the precision of its turned copies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/bezier/bezier.h"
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

// The module turns its copies as the 16-bit saver does: the cosine in single
// precision, the sine at full precision for x' and in single precision for
// y', each result truncated toward zero.
TEST(PolyModuleRotatePoint, TurnsWithTheSixteenBitSaversPrecision) {
  struct Case {
    int x, y;
    float angle;
    int x16, y16;
  } cases[] = {
      {100, 0, 1.5707964f, 0, -100},  // -100 sin a: -99.99... in double precision
      {-295, -212, 2.6928000450134277f, 173, 318},
      {300, -200, 2.0943952f, -323, -159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    BezierPoint p = {static_cast<VARIANT_INT>(c.x), static_cast<VARIANT_INT>(c.y)};
    RotatePoint(&p, c.angle);
    EXPECT_EQ(p.x, c.x16);
    EXPECT_EQ(p.y, c.y16);
  }
  // A figure's copies: the angles k x 6.2832 / S of every symmetry, on
  // points across a window; some of them truncate otherwise in double
  // precision.
  int telling = 0;
  for (int symmetry = 2; symmetry <= 32; symmetry++) {
    const float step = 6.2832f / static_cast<float>(symmetry);
    for (int k = 0; k < symmetry; k++) {
      const float angle = static_cast<float>(k) * step;
      const double c = std::cos(double{angle}), s = std::sin(double{angle});
      const double cf = static_cast<float>(c), sf = static_cast<float>(s);
      for (int x = -320; x <= 320; x += 40) {
        for (int y = -240; y <= 240; y += 30) {
          BezierPoint p = {static_cast<VARIANT_INT>(x), static_cast<VARIANT_INT>(y)};
          RotatePoint(&p, angle);
          const int x16 = static_cast<int>(x * cf + y * s), y16 = static_cast<int>(y * cf - x * sf);
          const int x32 = static_cast<int>(x * c + y * s), y32 = static_cast<int>(y * c - x * s);
          ASSERT_EQ(p.x, x16) << x << "," << y << " by " << angle;
          ASSERT_EQ(p.y, y16) << x << "," << y << " by " << angle;
          telling += (x16 != x32) + (y16 != y32);
        }
      }
    }
  }
  EXPECT_GT(telling, 0);
}

}  // namespace
