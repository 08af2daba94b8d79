#include "display/x11_hold.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace sub::x11 {
namespace {

// A grab not had is tried again this often.
constexpr uint64_t kRetryMs = 50;
// A grab had is taken again this often as well (taking a grab one holds
// is a no-op that says whether one still holds it): nothing tells a
// client that its grab went, only that its window was unmapped.
constexpr uint64_t kRecheckMs = 1000;
// How long a grab may be wanted before the person running the saver is
// told that it cannot be had.
constexpr uint64_t kReportAfterMs = 1000;
// The stack is looked at whenever the held window's visibility changes,
// and this often besides: a window that comes above one of ours only (the
// saver's own dialog) changes nothing in the held window's visibility.
constexpr uint64_t kRestackMs = 500;

constexpr unsigned int kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// The window's _NET_WM_PID; false when it has none.
bool windowPid(::Display* d, ::Window w, unsigned long* pid) {
  const Atom atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && items == 1) {
    *pid = *reinterpret_cast<unsigned long*>(data);
    found = true;
  }
  if (data) XFree(data);
  return found;
}

// The window of a top-level window that names the program showing it:
// the window itself when it has a _NET_WM_PID, else the client window that
// a window manager put into it (its frame), looked for two levels down; 0
// when none names one.
::Window namingWindow(::Display* d, ::Window top, unsigned long* pid, int depth = 0) {
  if (windowPid(d, top, pid)) return top;
  if (depth >= 2) return 0;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, top, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned int i = count; i-- > 0 && !found;)
    found = namingWindow(d, children[i], pid, depth + 1);
  if (children) XFree(children);
  return found;
}

// The child of the root that holds w (w itself without a window manager,
// its frame with one); 0 when w is gone.
::Window topLevelOf(::Display* d, ::Window w) {
  const ::Window rootWindow = DefaultRootWindow(d);
  while (w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == rootWindow) return w;
    w = parent;
  }
  return 0;
}

bool haveWindowManager(::Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &data) == Success &&
                     data && items == 1;
  if (data) XFree(data);
  return found;
}

// Asks the window manager to activate w (raise it and give it the focus),
// as a pager does: a window manager may refuse an application's own
// request to take the focus.
void activate(::Display* d, ::Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request of a pager
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

const char* grabProblem(int status) {
  return status == GrabNotViewable ? "the saver's window is not shown"
                                   : "another program holds it";
}

}  // namespace

InputHold::InputHold(_XDisplay* owner, unsigned long window, uint64_t nowMs)
    : owner_(owner), window_(window) {
  watch_ = XOpenDisplay(DisplayString(owner_));
  if (watch_) {
    XSelectInput(watch_, window_, VisibilityChangeMask | StructureNotifyMask | FocusChangeMask);
    XFlush(watch_);
  }
  grab(nowMs);
}

InputHold::~InputHold() {
  ungrab();
  if (watch_) XCloseDisplay(watch_);
}

void InputHold::grab(uint64_t nowMs) {
  const int keyboard =
      XGrabKeyboard(owner_, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer = XGrabPointer(owner_, window_, True, kPointerEvents, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime);
  keyboard_ = keyboard == GrabSuccess;
  pointer_ = pointer == GrabSuccess;
  if (keyboard_ && pointer_) {
    tryingSinceMs_ = 0;
    nextGrabMs_ = nowMs + kRecheckMs;
    return;
  }
  if (!tryingSinceMs_) tryingSinceMs_ = nowMs ? nowMs : 1;
  nextGrabMs_ = nowMs + kRetryMs;
  if (reported_ || nowMs - tryingSinceMs_ < kReportAfterMs) return;
  reported_ = true;
  std::string what;
  if (!keyboard_) what += std::string("the keyboard (") + grabProblem(keyboard) + ")";
  if (!pointer_) {
    if (!what.empty()) what += " or ";
    what += std::string("the pointer (") + grabProblem(pointer) + ")";
  }
  Report("%s: cannot hold %s; the saver runs on, and other programs may get that input",
         program_invocation_short_name, what.c_str());
}

void InputHold::ungrab() {
  // Without asking what is held: giving back what one does not hold does
  // nothing.
  XUngrabKeyboard(owner_, CurrentTime);
  XUngrabPointer(owner_, CurrentTime);
  // Gone at the server before anyone else asks for a grab.
  XSync(owner_, False);
  keyboard_ = pointer_ = false;
}

void InputHold::lend(bool lent, uint64_t nowMs) {
  if (lent == lent_) return;
  lent_ = lent;
  if (lent) {
    ungrab();
  } else {
    tryingSinceMs_ = 0;
    grab(nowMs);
  }
}

void InputHold::serve(uint64_t nowMs) {
  while (watch_ && XPending(watch_) > 0) {
    XEvent event;
    XNextEvent(watch_, &event);
    switch (event.type) {
      case VisibilityNotify:
        if (event.xvisibility.state != VisibilityUnobscured) checkStack_ = true;
        break;
      case UnmapNotify:
        // An unviewable window loses its grabs.
        keyboard_ = pointer_ = false;
        nextGrabMs_ = nowMs;
        break;
      case MapNotify:
        nextGrabMs_ = nowMs;
        checkStack_ = true;
        break;
      case FocusIn:
      case FocusOut:
        // A keyboard grab began or ended: look whether ours still holds.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)
          nextGrabMs_ = nowMs;
        break;
      default:
        break;
    }
  }
  if (!lent_ && nowMs >= nextGrabMs_) grab(nowMs);
  if (watch_ && (checkStack_ || nowMs >= nextRestackMs_)) {
    checkStack_ = false;
    nextRestackMs_ = nowMs + kRestackMs;
    restack();
  }
}

// When a window of another program shows above the held one, the held
// window is raised, and then the windows of this process that were above
// it, in their order; with a window manager the topmost of them is also
// activated, since a manager keeps a focused full-screen window above the
// others.
void InputHold::restack() {
  ::Display* d = watch_;
  const ::Window top = topLevelOf(d, window_);
  if (!top) return;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return;
  const unsigned long self = static_cast<unsigned long>(getpid());
  std::vector<::Window> ours;  // bottom to top
  bool above = false, other = false;
  for (unsigned int i = 0; i < count; ++i) {
    if (children[i] == top) {
      above = true;
      continue;
    }
    if (!above) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, children[i], &attributes) ||
        attributes.map_state != IsViewable || attributes.c_class == InputOnly)
      continue;
    unsigned long pid = 0;
    const ::Window client = namingWindow(d, children[i], &pid);
    if (client && pid == self) {
      ours.push_back(client);
    } else {
      other = true;
    }
  }
  if (children) XFree(children);
  if (!other) return;
  // Raised by their client windows: a window manager takes the request
  // of a window it manages from there, not from its frame.
  XRaiseWindow(d, window_);
  for (::Window w : ours) XRaiseWindow(d, w);
  if (haveWindowManager(d)) activate(d, ours.empty() ? window_ : ours.back());
  XFlush(d);
}

}  // namespace sub::x11
