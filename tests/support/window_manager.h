// A window manager (openbox) on an X display, as users have one: tests of
// what programs do where one manages the windows (appearing, activating,
// raising, stacking, taking input) start it on their private Xvfb.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_display.h"

// Whether openbox is installed.
bool HaveOpenbox();

// Starts openbox on the display (":N") and waits until it manages windows:
// it owns the screen's WM_S0 selection, has announced its check window on
// the root, and answers requests (openbox drops what it is asked, windows
// mapped included, for a moment after it has announced itself). Null, with
// the reason in *error, when it is not installed or does not come up. The
// window manager ends with the process object.
std::unique_ptr<Process> StartOpenbox(const std::string& display, std::string* error);

// The same, for a fixture that keeps the manager as a member.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display)
      : manager_(StartOpenbox(display, &unavailable_)) {}

  // Why there is no window manager, for GTEST_SKIP or a failure; empty
  // when it runs.
  const std::string& unavailable() const { return unavailable_; }

 private:
  std::string unavailable_;
  std::unique_ptr<Process> manager_;
};

// The windows the manager manages, from the bottom of the stack to the top
// (_NET_CLIENT_LIST_STACKING).
std::vector<XWindowId> ManagedStack(_XDisplay* x);

// Returns once the manager has handled everything asked of it before the
// call (its answer to a request sent after them has come); false when no
// answer comes within the time.
bool SyncWithWindowManager(_XDisplay* x, int timeoutMs);
