#include "tests/support/window_manager.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr int kStartTimeoutMs = 20000;

// Whether a window manager has taken the display's first screen: the
// selection that only the screen's window manager owns, and the check
// window it announces on the root once it has taken over.
bool Managed(Display* x) {
  char selection[32];
  snprintf(selection, sizeof(selection), "WM_S%d", DefaultScreen(x));
  if (XGetSelectionOwner(x, XInternAtom(x, selection, False)) == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool announced =
      XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False),
                         0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1;
  if (data) XFree(data);
  return announced;
}

}  // namespace

bool HaveOpenbox() { return access(kOpenbox, X_OK) == 0; }

std::unique_ptr<Process> StartOpenbox(const std::string& display, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (!HaveOpenbox()) return fail("openbox is not installed");
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return fail("cannot open the X display " + display);
  if (Managed(x)) {
    XCloseDisplay(x);
    return fail("the display " + display + " has a window manager already");
  }
  // No session manager to register with; the desktop's configuration
  // stands (a user's own rc.xml would too).
  auto wm = std::make_unique<Process>(std::vector<std::string>{kOpenbox, "--sm-disable"},
                                      std::vector<std::string>{"DISPLAY=" + display});
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  bool up = false;
  while (wm->started() && wm->running() && std::chrono::steady_clock::now() < end) {
    if ((up = Managed(x))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wm->wait(0);  // notices an early end
  }
  XCloseDisplay(x);
  if (!up) return fail("openbox did not take the display " + display + ": " + wm->err());
  return wm;
}
