// The Star saver as a whole: the shell with the Star data and hooks on the
// headless screen-saver library.
#include <gtest/gtest.h>

#include "effects/star/star.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/saver_run.h"

namespace {

// Every test is a program of its own (SaverRunTest).
class StarSaverTest : public SaverRunTest {
 protected:
  void SetUp() override {
    SaverRunTest::SetUp();
    starEngine = StarEngine{};
  }
  static void Timers(int n) {
    for (int i = 0; i < n; i++) ASSERT_TRUE(SubSaverTimer());
  }
};

TEST_F(StarSaverTest, RunsWithTheDefaultsWithoutASection) {
  // 400 stars, a pen 1 pixel wide, 4 units per step, no rotation, 20 s
  // palettes in Ramp mode without shift.
  ASSERT_NE(Start(SaverScreen(96, 64)), nullptr);
  const StarEngine& e = starEngine;
  EXPECT_EQ(e.starCount, 400);
  EXPECT_EQ(e.penWidth, 1);
  EXPECT_EQ(e.speed, 4);
  EXPECT_EQ(e.rotationBits, 0);
  EXPECT_EQ(e.paletteOff, 0);
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->durationMs, 20000);
  EXPECT_EQ(e.animator->rampMode, 1);
  EXPECT_EQ(e.animator->shifted, 0);
  EXPECT_EQ(e.width, 96);
  EXPECT_EQ(e.height, 64);
}

TEST_F(StarSaverTest, EveryTimerMessageMakesFiveSteps) {
  ASSERT_NE(Start(SaverScreen(96, 64)), nullptr);
  Timers(1);
  EXPECT_EQ(starEngine.colour, 5);
  Timers(46);
  EXPECT_EQ(starEngine.colour, 0);  // step 235
}

TEST_F(StarSaverTest, PaletteDurationZeroShowsTheDots) {
  // The slider goes down to 0 for this saver only: dots on a grey ramp,
  // visible on the screen, and no palette animation.
  WriteControlIni("[Screen Saver.Star]\nTweak=0\nStars=99\n");
  HWND window = Start(SaverScreen(96, 64));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(saverOptions.paletteDurationSec, 0);
  EXPECT_EQ(starEngine.paletteOff, 1);
  Timers(20);
  int lit = 0;
  for (int y = 0; y < 64; y++) {
    for (int x = 0; x < 96; x++) lit += SubWindowColor(window, x, y) != RGB(0, 0, 0) ? 1 : 0;
  }
  EXPECT_GT(lit, 20);
  EXPECT_LE(lit, 495);  // one dot a star at most
}

TEST_F(StarSaverTest, RunGivesBackEverythingItTook) {
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  WriteControlIni("[Screen Saver.Star]\nType=15\nSize=7\n");
  ASSERT_NE(Start(SaverScreen(64, 48)), nullptr);
  Timers(100);
  SubSaverDestroy();
  EXPECT_EQ(starEngine.camera, nullptr);
  EXPECT_EQ(starEngine.animator, nullptr);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
}

}  // namespace
