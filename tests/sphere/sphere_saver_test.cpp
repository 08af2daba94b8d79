// The Sphere saver (shell, palette engine, effect and its saver data) run by
// the screen-saver library without a display: its defaults, one step per
// timer message, a run that gives back everything it took, and its picture
// on a true-colour screen; and the sphere32 and Bead programs there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/png.h"
#include "palette/palette.h"
#include "effects/sphere/sphere.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/gdi_call_log.h"
#include "tests/support/process.h"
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

TEST_F(SphereSaver, OnATrueColourScreenShowsTheColoursOfItsFirstPalette) {
  // The sprites are drawn with PC_EXPLICIT entries that name the hardware
  // slots of the animated palette. A true-colour screen has no hardware
  // palette to animate, so there the slots keep the colours the palette
  // was first realised with, and the spheres show them.
  SubSaverOptions options = SaverScreen(160, 120);
  options.displayBits = 24;
  const HWND window = SaverRunTest::Start(options);
  ASSERT_NE(window, nullptr);
  // The first step sets the palette's first colours, and the animation
  // stops there: the screen has no palette to animate.
  ASSERT_TRUE(SubSaverTimer());
  PALETTEENTRY first[PAL_ENTRY_COUNT];
  ASSERT_EQ(GetPaletteEntries(animatedPalette, 0, PAL_ENTRY_COUNT, first), UINT{PAL_ENTRY_COUNT});
  std::set<COLORREF> palette;
  for (const PALETTEENTRY& e : first) palette.insert(RGB(e.peRed, e.peGreen, e.peBlue));
  for (int k = 1; k < 300; k++) ASSERT_TRUE(SubSaverTimer());
  std::set<COLORREF> shown;
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 160; x++) {
      const COLORREF c = SubWindowColor(window, x, y);
      if (c == RGB(0, 0, 0)) continue;
      ASSERT_TRUE(palette.count(c) == 1) << "pixel " << x << "," << y << " shows " << std::hex << c
                                         << ", no colour of the first palette";
      shown.insert(c);
    }
  EXPECT_GE(shown.size(), 20u) << "the spheres show their rings in many colours";
  SubSaverDestroy();
  SubSetDisplayBits(8);
}

// The colours of the final screen of a headless run of a saver program on
// a screen of the given depth, from the RGB PNG file it writes.
std::vector<uint32_t> Picture(const TempDir& dir, const char* program, const char* bits) {
  const std::string path = dir.file(std::string("sphere-") + bits + ".png");
  Process run({program, "--headless", "160x120", "--start-tick", "5555", "--timers", "300", "--period", "10",
               "--display-bits", bits, "--png", path});
  EXPECT_TRUE(run.wait(60000)) << program << " did not end";
  EXPECT_EQ(run.exitStatus(), 0) << run.err();
  sub::PngImage image;
  EXPECT_TRUE(sub::ReadPng(path.c_str(), image)) << path;
  EXPECT_FALSE(image.indexed);
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 2 < image.pixels.size(); i += 3)
    colours.push_back((uint32_t{image.pixels[i]} << 16) | (uint32_t{image.pixels[i + 1]} << 8) | image.pixels[i + 2]);
  return colours;
}

TEST_F(SphereSaver, BothProgramsShowTheirSpheresOnTrueColourScreens) {
  for (const char* program : {SPHERE32_PATH, BEAD_PATH}) {
    for (const char* bits : {"24", "16"}) {
      SCOPED_TRACE(testing::Message() << program << " --display-bits " << bits);
      const std::vector<uint32_t> pixels = Picture(settings_, program, bits);
      ASSERT_EQ(pixels.size(), 160u * 120u);
      std::set<uint32_t> colours(pixels.begin(), pixels.end());
      EXPECT_GE(colours.size(), 20u) << "a picture in many colours, not a black screen";
    }
  }
}

}  // namespace
