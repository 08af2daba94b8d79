// The Bezier saver as a whole: the shell with the Bezier data and hooks on
// the headless screen-saver library, and the bezier32 and Arc programs
// themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "display/png.h"
#include "effects/bezier/bezier.h"
#include "palette/palette.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/process.h"
#include "tests/support/saver_run.h"
#include "tests/support/temp_dir.h"

namespace {

class BezierSaverTest : public SaverRunTest {
 protected:
  static void Timers(int n) {
    for (int i = 0; i < n; i++) ASSERT_TRUE(SubSaverTimer());
  }
  static void Run() {
    saverRunStarted = FALSE;
    ASSERT_NE(SubSaverCreate(SaverScreen(160, 120)), nullptr);
    SubSaverShow();
  }
};

// ---- Settings --------------------------------------------------------------

// Only "ScreenSaver.Arc", without a blank, holds the Bezier settings.
TEST_F(BezierSaverTest, SettingsComeFromScreenSaverArcOnly) {
  struct Case {
    const char* file;
    int curves, symmetry, tail, pen, duration, mode, shifted;
  } cases[] = {
      {nullptr, 1, 10, 100, 12, 15, 4, 1},
      {"[Screen Saver.Arc]\nBeziers=5\nSymetry=3\nTailLength=7\nPenWidth=2\nTweak=9\nEffect=1\n"
       "Shifted=0\n",
       1, 10, 100, 12, 15, 4, 1},
      {"[Screen Saver.Bezier]\nBeziers=5\n", 1, 10, 100, 12, 15, 4, 1},
      {"[ScreenSaver.Arc]\n", 1, 10, 100, 12, 15, 4, 1},
      {"[ScreenSaver.Arc]\nBeziers=5\nSymetry=3\nTailLength=7\nPenWidth=2\nTweak=9\nEffect=1\n"
       "Shifted=0\n",
       5, 3, 7, 2, 9, 1, 0},
      {"[screensaver.arc]\nbeziers=6\n", 6, 10, 100, 12, 15, 4, 1},  // names in any case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    if (c.file) WriteControlIni(c.file);
    Run();
    EXPECT_EQ(bezierEngine.curveSetting, c.curves);
    EXPECT_EQ(bezierEngine.symmetry, c.symmetry);
    EXPECT_EQ(bezierEngine.trailSteps, 3 * c.tail);
    EXPECT_EQ(bezierEngine.penWidth, c.pen);
    ASSERT_NE(bezierEngine.animator, nullptr);
    EXPECT_EQ(bezierEngine.animator->durationMs, c.duration * 1000);
    EXPECT_EQ(bezierEngine.animator->shifted, c.shifted);
    EXPECT_EQ(rememberedMode, c.mode);
    EXPECT_EQ(saverOptions.passwordProtected, 0);
    SubSaverDestroy();
  }
}

// The six presets in their order of adding; the two without a blank before
// the dots are cut and applied like the others.
TEST_F(BezierSaverTest, BuiltInPresetsEachRunAsWritten) {
  const char* const expected[] = {
      "Default ..... [1,10,100,12,15,1,4]",      "Flasher ..... [2,6,100,18,15,1,0]",
      "Narrow Way..... [2,5,15,1,15,1,3]",       "Sun Flower ..... [1,20,100,6,20,1,2]",
      "Pixel Dance ..... [2,7,1,1,20,1,2]",      "Spastic Runner..... [1,8,100,100,15,1,4]",
  };
  ASSERT_EQ(effectSaverData.builtInPresetCount, 6);
  for (int i = 0; i < 6; i++) {
    const char* text = effectSaverData.builtInPresets[i];
    SCOPED_TRACE(text);
    EXPECT_STREQ(text, expected[i]);
    // Cut as the setup dialog cuts a preset: the name up to "[", then the
    // numbers between "," and the closing "]".
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    std::strtok(buffer, "[");
    int v[7];
    for (int k = 0; k < 7; k++) v[k] = std::atoi(std::strtok(nullptr, k < 6 ? "," : "]"));
    WriteControlIni("[ScreenSaver.Arc]\nBeziers=" + std::to_string(v[0]) +
                    "\nSymetry=" + std::to_string(v[1]) + "\nTailLength=" + std::to_string(v[2]) +
                    "\nPenWidth=" + std::to_string(v[3]) + "\nTweak=" + std::to_string(v[4]) +
                    "\nShifted=" + std::to_string(v[5]) + "\nEffect=" + std::to_string(v[6]) + "\n");
    Run();
    EXPECT_EQ(bezierEngine.curveSetting, v[0]);
    EXPECT_EQ(bezierEngine.symmetry, v[1]);
    EXPECT_EQ(bezierEngine.trailSteps, 3 * v[2]);
    EXPECT_EQ(bezierEngine.penWidth, v[3]);
    ASSERT_NE(bezierEngine.animator, nullptr);
    EXPECT_EQ(bezierEngine.animator->durationMs, v[4] * 1000);
    EXPECT_EQ(bezierEngine.animator->shifted, v[5]);
    EXPECT_EQ(rememberedMode, v[6]);
    Timers(3);
    SubSaverDestroy();
  }
}

// ---- A run -------------------------------------------------------------------

TEST_F(BezierSaverTest, OneStepPerTimerAndACleanEnd) {
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  WriteControlIni("[ScreenSaver.Arc]\nBeziers=20\nSymetry=32\nTailLength=1\n");
  Run();
  EXPECT_EQ(bezierEngine.colour, 0);
  for (int n = 1; n <= 12; n++) {
    Timers(1);
    ASSERT_EQ(bezierEngine.colour, n);
  }
  SubSaverDestroy();
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
}

// ---- The programs ------------------------------------------------------------

struct Program {
  const char* name;
  const char* path;
};

class BezierProgramTest : public BezierSaverTest, public ::testing::WithParamInterface<Program> {};

// A headless run with Trail Length 1, one curve and a one-pixel pen, a frame
// after every timer message: the pen's colour of step k (palette index k,
// hardware index k + 10) shows in the frames of steps k to k + 3 and is
// gone, erased by the tail, in the frame of step k + 4.
TEST_P(BezierProgramTest, EachCurveIsErasedFourStepsLater) {
  WriteControlIni("[ScreenSaver.Arc]\nBeziers=1\nSymetry=1\nTailLength=1\nPenWidth=0\n");
  const std::string pattern = settings_.file("f%d.png");
  Process run({GetParam().path, "--headless", "200x150", "--start-tick", "5000", "--timers", "60",
               "--frames-every", "1", "--frames", pattern});
  ASSERT_TRUE(run.wait(60000));
  ASSERT_EQ(run.exitStatus(), 0) << run.err();
  for (int n = 1; n <= 60; n++) {
    SCOPED_TRACE("frame " + std::to_string(n));
    char path[64];
    std::snprintf(path, sizeof(path), "f%d.png", n);
    sub::PngImage frame;
    ASSERT_TRUE(sub::ReadPng(settings_.file(path).c_str(), frame));
    ASSERT_TRUE(frame.indexed);
    std::set<int> shown;
    for (uint8_t index : frame.pixels) {
      if (index != 0) shown.insert(index - 10);
    }
    const int oldest = n > 4 ? n - 3 : 1;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*shown.begin(), oldest);
    EXPECT_EQ(*shown.rbegin(), n);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BezierProgramTest,
                         ::testing::Values(Program{"bezier32", BEZIER32_PATH}, Program{"Arc", ARC_PATH}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
