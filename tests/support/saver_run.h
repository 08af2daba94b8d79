// A run of the saver shell on the headless screen-saver library, as a
// program of its own: a fresh settings folder, the shell's run state zero
// and the pointer at (0, 0); afterwards the saver window destroyed and the
// message queue empty.
//
// Built into each test program with the program's own build variant
// (add_support_sources in CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "substitute_scrnsave.h"
#include "tests/support/temp_dir.h"

class SaverRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes control.ini of the settings folder.
  void WriteControlIni(const std::string& text) const;
  // Creates and shows the saver window: the run has started when it
  // returns. NULL when the window is refused.
  static HWND Start(const SubSaverOptions& options);
  // The GDI objects, window device contexts and memory blocks live now are
  // the ones that were live when the test began.
  void ExpectNothingHeld() const;

  TempWindowsDir settings_;

 private:
  int gdiObjects_ = 0;
  int windowDCs_ = 0;
  int memoryBlocks_ = 0;
};

// A screen of the given size, the clock from tick 1000, a timer message
// every 10 ms.
SubSaverOptions SaverScreen(int width, int height);
