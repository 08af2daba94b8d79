// A window manager (openbox) on an X display, for tests of what programs
// do where one manages the windows: activating, raising, stacking.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_display.h"

class WindowManager {
 public:
  // Starts openbox on the display (":N") and waits until it manages
  // windows (it names itself on the root window).
  explicit WindowManager(const std::string& display);

  // Why there is no window manager, for GTEST_SKIP or a failure; empty
  // when it runs.
  const std::string& unavailable() const { return unavailable_; }
  Process& process() { return manager_; }

 private:
  static std::vector<std::string> arguments();
  Process manager_;
  std::string unavailable_;
};

// The windows the manager manages, from the bottom of the stack to the top
// (_NET_CLIENT_LIST_STACKING).
std::vector<XWindowId> ManagedStack(_XDisplay* x);

// Returns once the manager has handled everything asked of it before the
// call (its answer to a request sent after them has come); false when no
// answer comes within the time.
bool SyncWithWindowManager(_XDisplay* x, int timeoutMs);
