// The Stain saver as a whole: the shell with the Stain data and hooks on the
// headless screen-saver library, and the stain32 and Blot programs
// themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "display/png.h"
#include "effects/stain/stain.h"
#include "shell/saver.h"
#include "palette/palette.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/process.h"
#include "tests/support/saver_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Every test is a program of its own (SaverRunTest).
class StainSaverTest : public SaverRunTest {
 protected:
  static void Timers(int n) {
    for (int i = 0; i < n; i++) ASSERT_TRUE(SubSaverTimer());
  }
};

// ---- Settings --------------------------------------------------------------

TEST_F(StainSaverTest, RunsWithTheDefaultSettingsWhenTheSectionIsAbsent) {
  const char* files[] = {
      nullptr,                                         // no control.ini
      "[Screen Saver.Pattern]\nNumPts=4\nDelay=3\n",   // another effect's section only
      "[Screen Saver.Stain]\n",                        // an empty section
  };
  for (const char* file : files) {
    SCOPED_TRACE(file ? file : "no file");
    if (file) WriteControlIni(file);
    saverRunStarted = FALSE;
    ASSERT_NE(SubSaverCreate(SaverScreen(96, 64)), nullptr);
    SubSaverShow();
    EXPECT_EQ(currentSettings->value1, 2);
    EXPECT_EQ(currentSettings->value2, 27);
    EXPECT_EQ(currentSettings->value3, STAIN_WARPED);
    EXPECT_EQ(currentSettings->value4, 20);
    EXPECT_EQ(saverOptions.paletteDurationSec, 5);
    EXPECT_EQ(saverOptions.paletteMode, PAL_MODE_RANDOM);
    EXPECT_EQ(saverOptions.shifted, 0);
    EXPECT_EQ(saverOptions.passwordProtected, 0);
    // What the first picture made of them.
    EXPECT_EQ(stainEngine.nodeCount, 2);
    EXPECT_EQ(stainEngine.density, 27);
    EXPECT_EQ(stainEngine.stainType, STAIN_WARPED);
    EXPECT_EQ(stainEngine.holdMs, 20000);
    ASSERT_NE(stainEngine.animator, nullptr);
    EXPECT_EQ(stainEngine.animator->durationMs, 5000);
    EXPECT_EQ(stainEngine.animator->shifted, 0);
    EXPECT_EQ(stainEngine.animator->frequencyRange, 27);
    SubSaverDestroy();
  }
}

// The built-in presets in their order of adding, and what a run makes of
// each one's seven numbers once they stand in the settings file.
TEST_F(StainSaverTest, BuiltInPresetsAreTheEightStainTextsAndEachRunsAsWritten) {
  const char* const expected[] = {
      "Default ..... [2,27,4,20,5,1,4]",
      "Cats Eye ..... [2,13,2,10,5,1,2]",
      "Cockroach ..... [2,13,4,20,6,0,0]",
      "In And Out ..... [2,13,1,10,5,0,1]",
      "Ordered Interference ..... [2,12,3,10,5,0,1]",
      "Orion ..... [3,5,0,10,1,0,2]",
      "Stained Glass ..... [2,12,4,10,5,0,2]",
      "Supernova ..... [2,12,5,10,5,0,0]",
  };
  ASSERT_EQ(effectSaverData.builtInPresetCount, 8);
  for (int i = 0; i < 8; i++) {
    const char* text = effectSaverData.builtInPresets[i];
    SCOPED_TRACE(text);
    EXPECT_STREQ(text, expected[i]);
    int v[7];
    ASSERT_EQ(std::sscanf(std::strchr(text, '[') + 1, "%d,%d,%d,%d,%d,%d,%d]", &v[0], &v[1], &v[2],
                          &v[3], &v[4], &v[5], &v[6]),
              7);
    WriteControlIni("[Screen Saver.Stain]\nNumPts=" + std::to_string(v[0]) +
                    "\nDensity=" + std::to_string(v[1]) + "\nType=" + std::to_string(v[2]) +
                    "\nDelay=" + std::to_string(v[3]) + "\nTweak=" + std::to_string(v[4]) +
                    "\nShifted=" + std::to_string(v[5]) + "\nEffect=" + std::to_string(v[6]) +
                    "\n");
    saverRunStarted = FALSE;
    ASSERT_NE(SubSaverCreate(SaverScreen(64, 48)), nullptr);
    SubSaverShow();
    EXPECT_EQ(stainEngine.nodeCount, v[0]);
    EXPECT_EQ(stainEngine.density, v[1]);
    EXPECT_EQ(stainEngine.stainType, v[2]);
    EXPECT_EQ(stainEngine.holdMs, v[3] * 1000);
    ASSERT_NE(stainEngine.animator, nullptr);
    EXPECT_EQ(stainEngine.animator->durationMs, v[4] * 1000);
    EXPECT_EQ(stainEngine.animator->shifted, v[5]);
    EXPECT_EQ(rememberedMode, v[6]);
    SubSaverDestroy();
  }
}

// ---- A run -------------------------------------------------------------------

// Five steps per timer message: a 64-row picture (63 steps) is done after
// the thirteenth, then held with a black last column and row 0 mirrored at
// the bottom.
TEST_F(StainSaverTest, FirstPictureIsDoneAfterThirteenTimersAndHeld) {
  HWND window = SubSaverCreate(SaverScreen(96, 64));
  ASSERT_NE(window, nullptr);
  SubSaverShow();
  Timers(12);
  EXPECT_EQ(stainEngine.newImageRequested, 0);
  EXPECT_EQ(stainEngine.row, 60);
  Timers(1);
  EXPECT_EQ(stainEngine.newImageRequested, 1);
  for (int y = 0; y < 64; y++) ASSERT_EQ(SubWindowIndex(window, 95, y), 0) << "row " << y;
  for (int x = 0; x < 95; x++) {
    ASSERT_GE(SubWindowIndex(window, x, 0), 10);
    ASSERT_EQ(SubWindowIndex(window, x, 63), SubWindowIndex(window, x, 0)) << "x " << x;
  }
  Timers(20);
  EXPECT_EQ(stainEngine.row, 63) << "held";
}

TEST_F(StainSaverTest, EndOfARunLeavesNoObjectContextOrBlock) {
  const int objects = SubLiveGdiObjects();
  const int blocks = SubLiveMemoryBlocks();
  WriteControlIni("[Screen Saver.Stain]\nType=6\nDelay=0\nShifted=1\n");
  HWND window = SubSaverCreate(SaverScreen(80, 24));
  ASSERT_NE(window, nullptr);
  SubSaverShow();
  Timers(30);  // several pictures
  SubSaverDestroy();
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
}

// One of the four blocks missing: the message on the debugger output, a
// black window, a clean end.
TEST_F(StainSaverTest, AllocationFailureWritesTheMessageAndDrawsNothing) {
  for (int failing = 1; failing <= 4; failing++) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    const int objects = SubLiveGdiObjects();
    const int blocks = SubLiveMemoryBlocks();
    saverRunStarted = FALSE;
    HWND window = SubSaverCreate(SaverScreen(48, 32));
    ASSERT_NE(window, nullptr);
    testing::internal::CaptureStderr();
    SubFailAllocation(failing);
    SubSaverShow();
    SubFailAllocation(0);
    std::string debugOutput = testing::internal::GetCapturedStderr();
    EXPECT_NE(debugOutput.find("Could not allocate buffers"), std::string::npos) << debugOutput;
    Timers(20);
    for (int y = 0; y < 32; y++) {
      for (int x = 0; x < 48; x++) ASSERT_EQ(SubWindowIndex(window, x, y), 0) << x << "," << y;
    }
    SubSaverDestroy();
    EXPECT_EQ(SubLiveGdiObjects(), objects);
    EXPECT_EQ(SubHeldWindowDCs(), 0);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  }
}

// ---- The programs ------------------------------------------------------------

// The final screen of a headless run of a saver program with the settings
// folder of the test, from the PNG file it writes there.
sub::PngImage Picture(const TempDir& dir, const char* program, int startTick,
                      const std::string& png) {
  const std::string path = dir.file(png);
  Process run({program, "--headless", "160x120", "--start-tick", std::to_string(startTick),
               "--timers", "40", "--period", "10", "--png", path});
  EXPECT_TRUE(run.wait(60000)) << program << " did not end";
  EXPECT_EQ(run.exitStatus(), 0) << run.err();
  sub::PngImage image;
  EXPECT_TRUE(sub::ReadPng(path.c_str(), image)) << path;
  return image;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(StainSaverTest, HeadlessRunsAreReproducibleFromTheirStartTick) {
  sub::PngImage first = Picture(settings_, STAIN32_PATH, 70000, "a.png");
  sub::PngImage again = Picture(settings_, STAIN32_PATH, 70000, "b.png");
  sub::PngImage other = Picture(settings_, STAIN32_PATH, 70001, "c.png");
  ASSERT_TRUE(first.indexed);
  ASSERT_EQ(first.width, 160);
  ASSERT_EQ(first.height, 120);
  EXPECT_EQ(FileBytes(settings_.file("a.png")), FileBytes(settings_.file("b.png")));
  EXPECT_NE(first.pixels, other.pixels);
}

// The 16-bit saver keeps its counters in 16 bits and squares through the
// power function, yet draws the very same picture.
TEST_F(StainSaverTest, BlotDrawsTheSamePictureAsStain32) {
  sub::PngImage wide = Picture(settings_, STAIN32_PATH, 4321, "stain32.png");
  sub::PngImage narrow = Picture(settings_, BLOT_PATH, 4321, "blot.png");
  EXPECT_EQ(wide.pixels, narrow.pixels);
}

}  // namespace
