// A fixture for tests that drive an effect's hooks on the effect canvas
// (effect_canvas.h): the virtual clock from a start tick, the run's window
// opened and closed as the shell does it, and at the end of every test the
// check that the run gave back every GDI object, window device context and
// memory block it took. The hooks and their order are the derived fixture's.
//
// Header-only: each test program builds it in its own variant, like the
// canvas.
#pragma once

#include <gtest/gtest.h>

#include "substitute.h"
#include "tests/support/effect_canvas.h"

class EffectRunTest : public ::testing::Test {
 protected:
  explicit EffectRunTest(DWORD startTick) : startTick_(startTick) {}

  void SetUp() override {
    SubUseVirtualClock(startTick_);
    gdiObjects_ = SubLiveGdiObjects();
    windowDCs_ = SubHeldWindowDCs();
    memoryBlocks_ = SubLiveMemoryBlocks();
  }

  void TearDown() override {
    if (open_) End();
    // Everything the run took is given back.
    EXPECT_EQ(SubLiveGdiObjects(), gdiObjects_);
    EXPECT_EQ(SubHeldWindowDCs(), windowDCs_);
    EXPECT_EQ(SubLiveMemoryBlocks(), memoryBlocks_);
    SubFailAllocation(0);
  }

  // The run's window, cleared; the hooks are the caller's.
  void OpenCanvas(const EffectCanvasSetup& setup) {
    OpenEffectCanvas(setup);
    open_ = true;
  }

  // Ends the run: EffectEnd, then what the fixture checks of an ended run
  // (Ended, given EffectEnd's result), then the window goes.
  void End() {
    const int result = EffectEnd();
    Ended(result);
    CloseEffectCanvas();
    open_ = false;
  }
  virtual void Ended(int /*endResult*/) {}

  // The window is black again, as EffectEnd leaves it.
  static void ExpectClearedWindow() {
    for (int index : CanvasIndices()) ASSERT_EQ(index, -kFirstAnimatedIndex) << "cleared at the end";
  }

  static void Steps(int n) {
    for (int i = 0; i < n; i++) EffectStep();
  }
  static void StepAt(DWORD tick) {
    SubSetTick(tick);
    EffectStep();
  }

  bool open_ = false;
  // What was live when the test began.
  int gdiObjects_ = 0;
  int windowDCs_ = 0;
  int memoryBlocks_ = 0;

 private:
  DWORD startTick_;
};
