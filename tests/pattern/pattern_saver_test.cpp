// The Pattern saver as the shell runs it, on the headless substitute: the
// defaults of a missing section, five steps per timer message, the end of
// the run.
#include <gtest/gtest.h>

#include "effects/pattern/pattern.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/saver_run.h"

namespace {

// Each test is a program of its own (SaverRunTest).
class PatternSaver : public SaverRunTest {
 protected:
  static HWND Start(int width, int height) {
    return SaverRunTest::Start(SaverScreen(width, height));
  }
};

// With no "Screen Saver.Pattern" section: 2 waves drawn down to 1 or 2 per
// picture, a formula drawn per picture, a palette tick every 63 ms, a hold
// of 30 s, palette duration 20 s, palette mode Random, Shifted on.
TEST_F(PatternSaver, DefaultsOfAMissingSection) {
  ASSERT_NE(Start(48, 32), nullptr);
  EXPECT_EQ(effectSettings.width, 48);
  EXPECT_EQ(effectSettings.height, 32);
  EXPECT_EQ(effectSettings.value1, 2);
  EXPECT_EQ(effectSettings.value2, 38);
  EXPECT_EQ(effectSettings.value3, 21);
  EXPECT_EQ(effectSettings.value4, 30);
  EXPECT_EQ(saverOptions.paletteDurationSec, 20);
  EXPECT_EQ(saverOptions.paletteMode, 4);
  EXPECT_EQ(saverOptions.shifted, 1);

  EXPECT_EQ(patternEngine.tickPeriodMs, 63);
  EXPECT_EQ(patternEngine.holdMs, 30000);
  ASSERT_NE(patternEngine.animator, nullptr);
  EXPECT_EQ(patternEngine.animator->durationMs, 20000);
  EXPECT_GE(patternEngine.waveCount, 1);
  EXPECT_LE(patternEngine.waveCount, 2);
  EXPECT_GE(patternEngine.patternType, 0);
  EXPECT_LE(patternEngine.patternType, 20);
}

// Every timer message makes five steps: a picture of 40 rows (3 + 5 + 40
// steps) is complete after the tenth message, not after the ninth.
TEST_F(PatternSaver, FiveStepsPerTimerMessage) {
  WriteControlIni("[Screen Saver.Pattern]\nType=4\nDelay=5\n");
  ASSERT_NE(Start(30, 40), nullptr);
  for (int k = 0; k < 9; k++) ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(patternEngine.blockSize, 1);
  EXPECT_EQ(patternEngine.currentRow, 45 - 8);
  ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(patternEngine.holdUntil, GetTickCount() + 5000);
  EXPECT_EQ(patternEngine.blockSize, 16);
}

// The end of the run (WM_DESTROY) leaves nothing behind.
TEST_F(PatternSaver, EndOfTheRunReleasesEverything) {
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  const int dcs = SubHeldWindowDCs();
  ASSERT_NE(Start(40, 24), nullptr);
  for (int k = 0; k < 30; k++) ASSERT_TRUE(SubSaverTimer());
  SubSaverDestroy();
  EXPECT_EQ(patternEngine.started, 0);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(SubHeldWindowDCs(), dcs);
}

}  // namespace
