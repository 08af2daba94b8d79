// The Plasma saver (shell, palette engine, effect and its saver data) run
// by the screen-saver library without a display: its defaults, the key
// "PaletteDuration" in place of "Tweak", the default preset, five steps per
// timer message and a run that gives back everything it took.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/plasma/plasma.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/saver_run.h"

namespace {

class PlasmaSaver : public SaverRunTest {
 protected:
  void SetUp() override {
    // Each test is a program of its own: the shell's and the effect's state
    // are as at program start.
    SaverRunTest::SetUp();
    plasmaEngine = PlasmaEngine{};
  }

  // A small screen keeps the run fast.
  static HWND Start() { return SaverRunTest::Start(SaverScreen(64, 48)); }
};

TEST_F(PlasmaSaver, RunsWithTheDefaultsWithoutASection) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(effectSettings.width, 64);
  EXPECT_EQ(effectSettings.height, 48);
  EXPECT_EQ(effectSettings.value1, 50);
  EXPECT_EQ(effectSettings.value2, 30);
  EXPECT_EQ(effectSettings.value3, 30);
  EXPECT_EQ(effectSettings.value4, 30);
  EXPECT_EQ(saverOptions.paletteDurationSec, 15);
  EXPECT_EQ(saverOptions.paletteMode, 4);
  EXPECT_EQ(saverOptions.shifted, 1);
  EXPECT_EQ(saverOptions.passwordProtected, 0);

  // Roughness 50 is a factor of 2.5; Speed 30 a palette tick of 71 ms;
  // images of at least 30 s, palettes of 15 s.
  EXPECT_EQ(plasmaEngine.roughnessFactor, 2.5f);
  EXPECT_EQ(plasmaEngine.tickPeriodMs, 71);
  EXPECT_EQ(plasmaEngine.gradient, 30);
  EXPECT_EQ(plasmaEngine.imageDurationMs, 30000u);
  ASSERT_NE(plasmaEngine.animator, nullptr);
  EXPECT_EQ(plasmaEngine.animator->durationMs, 15000);
  EXPECT_EQ(plasmaEngine.animator->frequencyRange, 30);
}

TEST_F(PlasmaSaver, ReadsPaletteDurationAndIgnoresTweak) {
  WriteControlIni(
      "[Screen Saver.Plasma]\n"
      "Tweak=99\n"
      "PaletteDuration=7\n"
      "Roughness=100\n"
      "Speed=100\n"
      "Gradient=1\n"
      "ImageDuration=600\n");
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(saverOptions.paletteDurationSec, 7);
  EXPECT_EQ(plasmaEngine.animator->durationMs, 7000);
  EXPECT_EQ(plasmaEngine.tickPeriodMs, 1);
  EXPECT_EQ(plasmaEngine.gradient, 1);
  EXPECT_EQ(plasmaEngine.imageDurationMs, 600000u);
  EXPECT_GE(plasmaEngine.roughnessFactor, 1.0f);  // drawn: 1.00 .. 3.95
  EXPECT_LE(plasmaEngine.roughnessFactor, 3.95f + 1e-6f);
}

TEST_F(PlasmaSaver, DefaultPresetHasGradient15WhereTheDefaultIs30) {
  ASSERT_GE(effectSaverData.builtInPresetCount, 1);
  int values[7] = {};
  ASSERT_EQ(std::sscanf(effectSaverData.builtInPresets[0], "Default ..... [%d,%d,%d,%d,%d,%d,%d]",
                        &values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                        &values[6]),
            7);
  const SaverSetting* gradient = nullptr;
  for (const SaverSetting& s : effectSaverData.settings) {
    if (s.slot == SAVER_SLOT_VALUE3) gradient = &s;
  }
  ASSERT_NE(gradient, nullptr);
  EXPECT_STREQ(gradient->key, "Gradient");
  EXPECT_EQ(gradient->defaultValue, 30);
  EXPECT_EQ(values[2], 15);
  // The other six are the defaults: 50, 30, -, 30, 15 s, shifted, Random.
  EXPECT_EQ(values[0], 50);
  EXPECT_EQ(values[1], 30);
  EXPECT_EQ(values[3], 30);
  EXPECT_EQ(values[4], 15);
  EXPECT_EQ(values[5], 1);
  EXPECT_EQ(values[6], 4);
}

TEST_F(PlasmaSaver, EveryTimerMessageMakesFiveSteps) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(SubSaverTimer());
  // Where the depth-first order stands after a number of rectangles does
  // not depend on the values drawn: replay it on a scratch grid.
  const int count = plasmaEngine.stackCount;
  ASSERT_GT(count, 0);  // still building
  std::vector<PlasmaRect> stack(plasmaEngine.stack, plasmaEngine.stack + count + 1);

  uint8_t* bits = plasmaEngine.imageBits;
  std::vector<uint8_t> scratch(plasmaEngine.imageBytes, 0);
  plasmaEngine.imageBits = scratch.data();
  plasmaEngine.stackCount = 0;
  PlasmaPushRect(0, 0, 64, 48);
  for (int popped = 0; popped < 5 * PLASMA_RECTS_PER_STEP; popped++) {
    PlasmaRect rect = plasmaEngine.stack[plasmaEngine.stackCount--];
    PlasmaSubdivide(rect.x1, rect.y1, rect.x2, rect.y2);
  }
  plasmaEngine.imageBits = bits;
  ASSERT_EQ(plasmaEngine.stackCount, count);
  for (int i = 1; i <= count; i++) {
    EXPECT_EQ(plasmaEngine.stack[i].x1, stack[i].x1) << i;
    EXPECT_EQ(plasmaEngine.stack[i].y1, stack[i].y1) << i;
    EXPECT_EQ(plasmaEngine.stack[i].x2, stack[i].x2) << i;
    EXPECT_EQ(plasmaEngine.stack[i].y2, stack[i].y2) << i;
  }
}

TEST_F(PlasmaSaver, RunGivesBackEverythingItTook) {
  WriteControlIni("[Screen Saver.Plasma]\nImageDuration=1\n");
  ASSERT_NE(Start(), nullptr);
  // 1.5 s of timer messages: the first image finishes and a second begins.
  for (int k = 0; k < 150; k++) ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(plasmaEngine.firstImageShown, 1);
  EXPECT_GT(plasmaEngine.imageEndTime, 1000u + 1000u);
  SubSaverDestroy();
  EXPECT_EQ(plasmaEngine.started, 0);
  ExpectNothingHeld();
}

}  // namespace
