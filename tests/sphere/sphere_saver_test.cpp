// The Sphere saver (shell, palette engine, effect and its saver data) run by
// the screen-saver library without a display: its defaults, one step per
// timer message and a run that gives back everything it took.
#include <gtest/gtest.h>

#include "effects/sphere/sphere.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/gdi_call_log.h"
#include "tests/support/saver_run.h"

namespace {

class SphereSaver : public SaverRunTest {
 protected:
  void SetUp() override {
    // Each test is a program of its own: the shell's and the effect's state
    // are as at program start.
    SaverRunTest::SetUp();
    sphereEngine = SphereEngine{};
    sphereSprites = SphereSpriteSet{};
  }

  static HWND Start() { return SaverRunTest::Start(SaverScreen(160, 120)); }
};

TEST_F(SphereSaver, RunsWithTheDefaultsWithoutASection) {
  ASSERT_NE(Start(), nullptr);
  // 100-pixel spheres in 8 wedges, no type bits, a new image every 20 s,
  // 15 s palettes in Random mode without shift.
  const SphereEngine& e = sphereEngine;
  EXPECT_EQ(e.spriteSize, 100);
  EXPECT_EQ(e.symmetry, 8);
  EXPECT_EQ(e.typeBits, 0);
  EXPECT_EQ(e.wedgeClip | e.secondBlit | e.randomSize, 0);
  EXPECT_EQ(e.endTime, 1000u + 20000u);
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->durationMs, 15000);
  EXPECT_EQ(e.animator->shifted, 0);
  EXPECT_EQ(saverOptions.paletteMode, 4);
}

TEST_F(SphereSaver, EveryTimerMessageMakesOneStep) {
  WriteControlIni("[Screen Saver.Spheres]\nSymetry=5\nType=2\n");
  ASSERT_NE(Start(), nullptr);
  for (int k = 0; k < 3; k++) {
    GdiCallLogStart();
    ASSERT_TRUE(SubSaverTimer());
    EXPECT_EQ(GdiCallsNamed(GdiCallLogStop(), "BitBlt").size(), 10u);  // 2 x 5 copies
  }
}

TEST_F(SphereSaver, RunGivesBackEverythingItTook) {
  WriteControlIni("[Screen Saver.Spheres]\nDuration=1\nType=7\nSize=40\n");
  ASSERT_NE(Start(), nullptr);
  // 1.5 s of timer messages: the second image has begun.
  for (int k = 0; k < 150; k++) ASSERT_TRUE(SubSaverTimer());
  EXPECT_GT(sphereEngine.endTime, 1000u + 1000u);
  SubSaverDestroy();
  EXPECT_EQ(sphereEngine.started, 0);
  ExpectNothingHeld();
}

}  // namespace
