// The Polygon saver as a whole: the shell with the Polygon data and hooks on
// the headless screen-saver library, and the polygon32 and Gem programs
// themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "display/png.h"
#include "effects/polygon/polygon.h"
#include "palette/palette.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/process.h"
#include "tests/support/saver_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the saver shell inside the test process through create, show, timers and destroy, and reads
// the outcome from globals such as polygonEngine and rememberedMode. Settings reach a run through
// control.ini, so a test writes that file before it calls Run. Because the globals outlive a run,
// a test that starts several destroys each one before the next. The parameterized tests at the end
// start the built programs as child processes instead and judge them by exit status and the PNG
// they write.
class PolygonSaverTest : public SaverRunTest {
 protected:
  static void Timers(int n) {
    for (int i = 0; i < n; i++) ASSERT_TRUE(SubSaverTimer());
  }
  static void Run(int width = 160, int height = 120) {
    saverRunStarted = FALSE;
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(SubSaverCreate(SaverScreen(width, height)), nullptr);
    SubSaverShow();
  }
};

TEST_F(PolygonSaverTest, MissingSectionGivesTheDefaults) {
  Run();
  // These three values agree with the Default preset as well; the duration below is what tells the
  // two apart.
  EXPECT_EQ(polygonEngine.vertexCount, 3);
  EXPECT_EQ(polygonEngine.symmetry, 10);
  EXPECT_EQ(polygonEngine.speed, 4);
  EXPECT_EQ(polygonEngine.randomPlay, 0);
  ASSERT_NE(polygonEngine.animator, nullptr);
  EXPECT_EQ(polygonEngine.animator->durationMs, 3000) << "Tweak 3, not the Default preset's 12";
  EXPECT_EQ(polygonEngine.animator->shifted, 0);
  EXPECT_EQ(rememberedMode, PAL_MODE_RANDOM);
}

TEST_F(PolygonSaverTest, BuiltInPresetsEachRunAsWritten) {
  const char* const expected[] = {
      "Default ..... [3,10,4,0,12,0,4]",
      "Black Hole ..... [3,7,4,0,3,0,1]",
      "Overload ..... [3,11,30,0,11,0,2]",
      "The Heart of the Sun ..... [2,32,7,0,10,0,2]",
  };
  // The loop indexes expected by the same count, so a different number of presets must stop the
  // test here.
  ASSERT_EQ(effectSaverData.builtInPresetCount, 4);
  for (int i = 0; i < 4; i++) {
    const char* text = effectSaverData.builtInPresets[i];
    SCOPED_TRACE(text);
    EXPECT_STREQ(text, expected[i]);
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    // strtok writes into its input, hence the copy. This first call drops the title up to the
    // bracket; the calls below then cut "3,10,4,0,12,0,4]" into seven numbers, the last one ended
    // by "]".
    std::strtok(buffer, "[");
    int v[7];
    for (int k = 0; k < 7; k++) v[k] = std::atoi(std::strtok(nullptr, k < 6 ? "," : "]"));
    // The numbers follow the order of the preset text. The key is spelled "Symetry" in the
    // settings, and a corrected spelling here would not set the symmetry.
    WriteControlIni("[Screen Saver.Polygon]\nVertices=" + std::to_string(v[0]) +
                    "\nSymetry=" + std::to_string(v[1]) + "\nSpeed=" + std::to_string(v[2]) +
                    "\nType=" + std::to_string(v[3]) + "\nTweak=" + std::to_string(v[4]) +
                    "\nShifted=" + std::to_string(v[5]) + "\nEffect=" + std::to_string(v[6]) + "\n");
    Run();
    EXPECT_EQ(polygonEngine.vertexCount, v[0]);
    EXPECT_EQ(polygonEngine.symmetry, v[1]);
    EXPECT_EQ(polygonEngine.speed, v[2]);
    EXPECT_EQ(polygonEngine.randomPlay, v[3]);
    ASSERT_NE(polygonEngine.animator, nullptr);
    // Tweak counts seconds and the animator milliseconds: 12 in the Default preset gives 12000.
    EXPECT_EQ(polygonEngine.animator->durationMs, v[4] * 1000);
    EXPECT_EQ(polygonEngine.animator->shifted, v[5]);
    EXPECT_EQ(rememberedMode, v[6]);
    SubSaverDestroy();
  }
}

TEST_F(PolygonSaverTest, FiveStepsPerTimerAndACleanEnd) {
  // Both counts are taken before the run, so that the comparison after the destroy shows only what
  // the run left behind.
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  WriteControlIni("[Screen Saver.Polygon]\nVertices=99\nSymetry=50\nSpeed=30\nType=1\n");
  Run();
  EXPECT_EQ(polygonEngine.colour, 1);
  for (int n = 1; n <= 10; n++) {
    Timers(1);
    // The colour starts at 1 and moves one per step: 6 after the first timer, 51 after the tenth.
    ASSERT_EQ(polygonEngine.colour, 1 + 5 * n);
  }
  SubSaverDestroy();
  EXPECT_EQ(polygonEngine.started, 0);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
}

// ---- The programs ------------------------------------------------------------

struct Program {
  const char* name;
  const char* path;
};

// The fixture already is a Test, so only the parameter interface is added to it.
class PolygonProgramTest : public PolygonSaverTest, public ::testing::WithParamInterface<Program> {};

// A preview of 100 x 100 leaves no room for the box margin of 25 copies or
// more: the run goes on, and draws.
TEST_P(PolygonProgramTest, SmallWindowWithManyCopiesRunsAndDraws) {
  WriteControlIni("[Screen Saver.Polygon]\nVertices=5\nSymetry=50\nSpeed=6\n");
  const std::string png = settings_.file("small.png");
  std::vector<std::string> args = {GetParam().path, "--headless", "100x100", "--timers", "40",
                                   "--png", png};
  // polygon32 gets its 100 x 100 area as a preview on a larger screen, while Gem gets a screen of
  // that size.
  if (std::strcmp(GetParam().name, "polygon32") == 0) {
    args = {GetParam().path, "--headless", "640x480", "--preview", "100x100", "--timers", "40",
            "--png", png};
  }
  Process run(args);
  ASSERT_TRUE(run.wait(60000));
  ASSERT_EQ(run.exitStatus(), 0) << run.err();
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(png.c_str(), image));
  // The set keeps each pixel value once, so a blank or nearly plain picture fails the check below.
  std::set<int> shown(image.pixels.begin(), image.pixels.end());
  EXPECT_GT(shown.size(), 20u) << "bands of many fills";
}

INSTANTIATE_TEST_SUITE_P(Programs, PolygonProgramTest,
                         ::testing::Values(Program{"polygon32", POLYGON32_PATH}, Program{"Gem", GEM_PATH}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
