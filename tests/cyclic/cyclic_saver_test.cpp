// The Cyclic saver as a whole: the shell with the Cyclic data and hooks on
// the headless screen-saver library, and the cyclic32 and Hoop programs
// themselves.
#include <gtest/gtest.h>

#include <string>

#include "display/png.h"
#include "effects/cyclic/cyclic.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/process.h"
#include "tests/support/saver_run.h"

namespace {

// Every test is a program of its own (SaverRunTest).
class CyclicSaverTest : public SaverRunTest {
 protected:
  void SetUp() override {
    SaverRunTest::SetUp();
    cyclicEngine = CyclicEngine{};
  }
  static void Timers(int n) {
    for (int i = 0; i < n; i++) ASSERT_TRUE(SubSaverTimer());
  }
};

TEST_F(CyclicSaverTest, RunsWithTheDefaultsWithoutASection) {
  // 4 points, Spasticity 25, trails never erased, pen 100, 15 s palettes
  // in Random mode, shifted.
  ASSERT_NE(Start(SaverScreen(96, 64)), nullptr);
  const CyclicEngine& e = cyclicEngine;
  EXPECT_EQ(e.pointCount, 4);
  EXPECT_EQ(e.speedDivisor, 26);
  EXPECT_EQ(e.tailDelay, CYCLIC_TAIL_NEVER);
  EXPECT_EQ(e.penWidth, 100);
  EXPECT_EQ(e.pulsing, 0);
  EXPECT_EQ(saverOptions.paletteMode, PAL_MODE_RANDOM);
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->durationMs, 15000);
  EXPECT_EQ(e.animator->shifted, 1);
  EXPECT_EQ(e.centreX, 48);
  EXPECT_EQ(e.centreY, 32);
}

TEST_F(CyclicSaverTest, EveryTimerMessageMakesFiveSteps) {
  // "Fast Noise": TailLength 1, so the eraser's first move is the fifth
  // step, the last of the first timer message.
  WriteControlIni("[Screen Saver.Cyclic]\nCyclics=32\nSpasticity=50\nTailLength=1\nPenWidth=1\n");
  ASSERT_NE(Start(SaverScreen(96, 64)), nullptr);
  const float eraserAngle = cyclicEngine.eraser->angle0;
  Timers(1);
  EXPECT_EQ(cyclicEngine.colourIndex, 5);
  EXPECT_EQ(cyclicEngine.stepCounter, 4);
  EXPECT_EQ(cyclicEngine.eraser->angle0, eraserAngle + cyclicEngine.angleSpeed0);
  Timers(2);
  EXPECT_EQ(cyclicEngine.colourIndex, 15);
}

TEST_F(CyclicSaverTest, RunGivesBackEverythingItTook) {
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  WriteControlIni("[Screen Saver.Cyclic]\nTailLength=2\nPenWidth=0\n");
  ASSERT_NE(Start(SaverScreen(64, 48)), nullptr);
  Timers(100);
  SubSaverDestroy();
  EXPECT_EQ(cyclicEngine.head, nullptr);
  EXPECT_EQ(cyclicEngine.animatorCreated, 0);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
}

// ---- The programs ------------------------------------------------------------

// The final screen of a headless run of a saver program with the settings
// folder of the test, from the PNG file it writes there.
sub::PngImage Picture(const TempDir& dir, const char* program, const std::string& png) {
  const std::string path = dir.file(png);
  Process run({program, "--headless", "160x120", "--start-tick", "5555", "--timers", "60",
               "--period", "10", "--png", path});
  EXPECT_TRUE(run.wait(60000)) << program << " did not end";
  EXPECT_EQ(run.exitStatus(), 0) << run.err();
  sub::PngImage image;
  EXPECT_TRUE(sub::ReadPng(path.c_str(), image)) << path;
  return image;
}

// The 16-bit saver keeps its settings and draws with MoveTo, yet draws the
// very same picture, mirrored or not.
TEST_F(CyclicSaverTest, HoopDrawsTheSamePictureAsCyclic32) {
  WriteControlIni("[Screen Saver.Cyclic]\nCyclics=16\nSpasticity=40\nTailLength=20\nPenWidth=9\n");
  sub::PngImage wide = Picture(settings_, CYCLIC32_PATH, "cyclic32.png");
  sub::PngImage narrow = Picture(settings_, HOOP_PATH, "hoop.png");
  ASSERT_EQ(wide.width, 160);
  ASSERT_EQ(wide.height, 120);
  EXPECT_EQ(wide.pixels, narrow.pixels);
}

}  // namespace
