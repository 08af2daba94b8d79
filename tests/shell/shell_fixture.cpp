#include "tests/shell/shell_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "substitute.h"

void ShellRun::SetUp() {
  std::string base = testing::TempDir() + "shell_test_XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  dir_ = base;
  setenv("SAVERS_WINDOWS_DIR", dir_.c_str(), 1);
  // The shell's run state is zero when a program starts; each test is a
  // program of its own.
  saverWindow = nullptr;
  saverDC = nullptr;
  saverTimerId = 0;
  saverRunStarted = FALSE;
  ResetHookLog();
  SubSetCursor(0, 0);
}

void ShellRun::TearDown() {
  SubSaverDestroy();
  // A window destroyed outside the driver leaves its quit message behind.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  std::filesystem::remove_all(dir_);
}

void ShellRun::WriteControlIni(const std::string& text) {
  std::ofstream(dir_ + "/control.ini") << text;
}

HWND ShellRun::Create(SubSaverOptions options) {
  return SubSaverCreate(options);
}

HWND ShellRun::Start(SubSaverOptions options) {
  HWND window = SubSaverCreate(options);
  if (window) SubSaverShow();
  return window;
}

SubSaverOptions SmallScreen(void) {
  SubSaverOptions options;
  options.width = 96;
  options.height = 64;
  options.startTick = 1000;
  options.periodMs = 10;
  return options;
}
