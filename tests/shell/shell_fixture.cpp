/*
 * Clears the hook log after the base set-up and supplies small saver screens.
 */
#include "tests/shell/shell_fixture.h"

void ShellRun::SetUp() {
  SaverRunTest::SetUp();
  ResetHookLog();
}

HWND ShellRun::Create(const SubSaverOptions& options) {
  return SubSaverCreate(options);
}

SubSaverOptions SmallScreen(void) { return SaverScreen(96, 64); }
