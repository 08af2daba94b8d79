/*
 * Gives each test of the saver shell a known start. SetUp clears the shell's globals and records
 * the resource counts, Start brings the window up, and TearDown destroys it and drains the queue.
 * ExpectNothingHeld compares with the counts from SetUp, so objects that were live earlier do not
 * count.
 */
#include "tests/support/saver_run.h"

#include <fstream>

#include "shell/saver.h"
#include "substitute.h"

void SaverRunTest::SetUp() {
  saverWindow = nullptr;
  saverDC = nullptr;
  saverTimerId = 0;
  saverRunStarted = FALSE;
  SubSetCursor(0, 0);
  gdiObjects_ = SubLiveGdiObjects();
  windowDCs_ = SubHeldWindowDCs();
  memoryBlocks_ = SubLiveMemoryBlocks();
}

void SaverRunTest::ExpectNothingHeld() const {
  EXPECT_EQ(SubLiveGdiObjects(), gdiObjects_);
  EXPECT_EQ(SubHeldWindowDCs(), windowDCs_);
  EXPECT_EQ(SubLiveMemoryBlocks(), memoryBlocks_);
}

void SaverRunTest::TearDown() {
  SubSaverDestroy();
  // A window destroyed outside the driver leaves its quit message behind.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void SaverRunTest::WriteControlIni(const std::string& text) const {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the method returns.
  std::ofstream(settings_.file("control.ini")) << text;
}

HWND SaverRunTest::Start(const SubSaverOptions& options) {
  HWND window = SubSaverCreate(options);
  if (window) SubSaverShow();
  return window;
}

SubSaverOptions SaverScreen(int width, int height) {
  SubSaverOptions options;
  options.width = width;
  options.height = height;
  options.startTick = 1000;
  options.periodMs = 10;
  return options;
}
