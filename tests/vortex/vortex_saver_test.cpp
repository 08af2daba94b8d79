// The Vortex saver (shell, palette engine, effect and its saver data) run by
// the screen-saver library without a display: its defaults, five steps per
// timer message and a run that gives back everything it took.
#include <gtest/gtest.h>

#include "effects/vortex/vortex.h"
#include "shell/saver.h"
#include "shell/settings.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "tests/support/saver_run.h"

namespace {

class VortexSaver : public SaverRunTest {
 protected:
  void SetUp() override {
    // Each test is a program of its own: the shell's and the effect's state
    // are as at program start.
    SaverRunTest::SetUp();
    vortexEngine = VortexEngine{};
  }

  // Large enough for a vortex of more than five bands.
  static HWND Start() { return SaverRunTest::Start(SaverScreen(320, 240)); }
};

TEST_F(VortexSaver, RunsWithTheDefaultsWithoutASection) {
  ASSERT_NE(Start(), nullptr);
  // 60 vertices, Scale 300, Amplitude 20, a 20 s hold, 15 s palettes in
  // Random mode with shift.
  EXPECT_EQ(vortexEngine.vertexCount, 60);
  EXPECT_GE(vortexEngine.twistDivisor, 3.0f);
  EXPECT_LE(vortexEngine.twistDivisor, 4.0f);
  EXPECT_EQ(vortexEngine.twistAmplitude, 20 * 0.0033333334f);
  EXPECT_EQ(vortexEngine.holdMs, 20000);
  ASSERT_NE(vortexEngine.animator, nullptr);
  EXPECT_EQ(vortexEngine.animator->durationMs, 15000);
  EXPECT_EQ(vortexEngine.animator->shifted, 1);
  EXPECT_EQ(saverOptions.paletteMode, 4);
  EXPECT_EQ(vortexEngine.centreX, 160);
  EXPECT_EQ(vortexEngine.centreY, 120);
}

TEST_F(VortexSaver, EveryTimerMessageMakesFiveSteps) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(vortexEngine.colourOffset, 1);
  ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(vortexEngine.colourOffset, 6);  // five bands
  ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(vortexEngine.colourOffset, 11);
}

TEST_F(VortexSaver, RunGivesBackEverythingItTook) {
  WriteControlIni("[Screen Saver.Vortex]\nDuration=0\nVortex=100\n");
  ASSERT_NE(Start(), nullptr);
  // 1.5 s of timer messages: several vortices, each drawn over the last.
  for (int k = 0; k < 150; k++) ASSERT_TRUE(SubSaverTimer());
  EXPECT_EQ(vortexEngine.vertexCount, 100);
  SubSaverDestroy();
  EXPECT_EQ(vortexEngine.firstImageDone, 0);
  ExpectNothingHeld();
}

}  // namespace
