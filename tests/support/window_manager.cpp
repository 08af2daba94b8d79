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

using Clock = std::chrono::steady_clock;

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
  const auto end = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  bool up = false;
  while (wm->started() && wm->running() && Clock::now() < end) {
    if ((up = Managed(x) && SyncWithWindowManager(x, 100))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wm->wait(0);  // notices an early end
  }
  XCloseDisplay(x);
  if (!up) return fail("openbox did not take the display " + display + ": " + wm->err());
  return wm;
}

std::vector<XWindowId> ManagedStack(_XDisplay* x) {
  std::vector<XWindowId> stack;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, DefaultRootWindow(x),
                         XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False,
                         XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      data && format == 32) {
    const auto* windows = reinterpret_cast<unsigned long*>(data);
    stack.assign(windows, windows + items);
  }
  if (data) XFree(data);
  return stack;
}

bool SyncWithWindowManager(_XDisplay* x, int timeoutMs) {
  // The manager answers a request for the frame extents of a window it
  // does not manage yet by setting them on the window.
  const ::Window probe =
      XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XSync(x, False);
  bool answered = false;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
       !answered && Clock::now() < end;) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    answered = XGetWindowProperty(x, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                  &items, &after, &data) == Success &&
               data && items == 4;
    if (data) XFree(data);
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XDestroyWindow(x, probe);
  XSync(x, False);
  return answered;
}
