#include "tests/support/window_manager.h"

#include <unistd.h>

#include <chrono>
#include <thread>

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr const char* kOpenbox = "/usr/bin/openbox";

using Clock = std::chrono::steady_clock;

// The window a property of type WINDOW on w names; 0 when there is none.
::Window WindowProperty(::Display* x, ::Window w, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &data) == Success &&
      data && items == 1 && format == 32)
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

}  // namespace

std::vector<std::string> WindowManager::arguments() {
  if (access(kOpenbox, X_OK) != 0) return {"/bin/true"};
  // No session manager to talk to.
  return {kOpenbox, "--sm-disable"};
}

WindowManager::WindowManager(const std::string& display)
    : manager_(arguments(), {"DISPLAY=" + display}) {
  if (access(kOpenbox, X_OK) != 0) {
    unavailable_ = "openbox is not installed";
    return;
  }
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) {
    unavailable_ = "cannot open the X display " + display;
    return;
  }
  // A manager names its check window on the root, and the window names
  // itself, once it has taken the screen over; openbox then still drops
  // what it is asked (windows mapped included) until its start is done, so
  // it is asked until it answers.
  bool managing = false;
  for (auto end = Clock::now() + std::chrono::seconds(20);
       !managing && manager_.running() && Clock::now() < end;) {
    const ::Window check = WindowProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK");
    managing = check && WindowProperty(x, check, "_NET_SUPPORTING_WM_CHECK") == check &&
               SyncWithWindowManager(x, 100);
    if (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manager_.wait(0);
  }
  XCloseDisplay(x);
  if (!managing) unavailable_ = "openbox did not start: " + manager_.err();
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
