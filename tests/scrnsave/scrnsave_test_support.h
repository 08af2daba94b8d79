// A fixture for in-process runs of the test saver.
#pragma once

#include <gtest/gtest.h>

#include "scrnsave.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "test_saver.h"
#include "user/window_manager.h"

class SaverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    sub::UserReset();
    TestSaverEvents().clear();
    testSaverRefuses = false;
    SubSetCursor(100, 100);
    options_.width = 64;
    options_.height = 48;
    options_.startTick = 5000;
  }
  void TearDown() override {
    SubSaverDestroy();
    testSaverRefuses = false;
    sub::UserReset();
    SubUseRealClock();
  }

  // Creates and shows the saver window.
  HWND start() {
    HWND h = SubSaverCreate(options_);
    if (h) SubSaverShow();
    return h;
  }

  // Dispatches what is posted now (never a timer message); notes WM_QUIT.
  void pump() {
    MSG msg;
    while (sub::PeekMessageWithoutTimers(&msg, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quitSeen_ = true;
      else DispatchMessage(&msg);
    }
  }

  SubSaverOptions options_;
  bool quitSeen_ = false;
};
