// The X display of $DISPLAY for tests of programs on a real display (Xvfb
// in CI), and xdotool for the input a user would give them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;             // Xlib's Display
using XWindowId = unsigned long;  // Xlib's Window

class TestDisplay {
 public:
  // Opens the display of $DISPLAY, or the one named (":N"); errors about
  // windows that went while a test looked at them are answers, not reasons
  // to end the test program.
  TestDisplay();
  explicit TestDisplay(const std::string& name);
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  // Why there is no display, for GTEST_SKIP; empty when it is open.
  const std::string& unavailable() const { return unavailable_; }
  _XDisplay* get() const { return x_; }

  int screenWidth() const;
  int screenHeight() const;

  // The viewable top-level window of process pid (SDL and GTK set
  // _NET_WM_PID); 0 when none shows within the time or keepWaiting says no
  // more. By process, not by title: other programs may show windows of the
  // same title on the same display. Under a window manager that frames its
  // windows, the program's window is the one inside the frame.
  XWindowId windowOfProcess(pid_t pid, int timeoutMs,
                            const std::function<bool()>& keepWaiting = {}) const;
  // The viewable top-level windows of process pid now, from the bottom of
  // the stack to the top.
  std::vector<XWindowId> windowsOfProcess(pid_t pid) const;
  std::string title(XWindowId window) const;
  // The window's size; false when it is gone.
  bool size(XWindowId window, int& width, int& height) const;

  // The distinct colours (0xRRGGBB) of every step-th pixel of every
  // step-th row of the screen.
  std::set<unsigned long> screenColours(int step) const;
  // The colours (0xRRGGBB) of the same pixels in rows; empty when the
  // screen cannot be read.
  std::vector<unsigned long> screenPixels(int step) const;
  // The colour (0xRRGGBB) shown at (x, y) of the window; -1 when it cannot
  // be read.
  long pixel(XWindowId window, int x, int y) const;
  // The colours (0xRRGGBB) of the window's pixels [0, width) x [0, height),
  // row by row; empty when they cannot be read.
  std::vector<unsigned long> windowPixels(XWindowId window, int width, int height) const;
  // Waits until (x, y) of the window shows colour; false after the timeout.
  bool waitForPixel(XWindowId window, int x, int y, unsigned long colour, int timeoutMs) const;

  // A mapped top-level window of this connection.
  XWindowId createWindow(int width, int height) const;
  void destroyWindow(XWindowId window) const;

 private:
  _XDisplay* x_ = nullptr;
  std::string unavailable_;
};

// Whether xdotool is installed.
bool HaveXdotool();
// Runs xdotool with the arguments (its output discarded) on $DISPLAY, or
// on the display named; true when it succeeded.
bool Xdotool(const std::string& arguments, const std::string& display = "");
