#include "display/x11_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace sub::x11 {
namespace {

::Display* connection = nullptr;
std::vector<unsigned long> watched;
// Watched windows whose backing store we switched off, with the setting to
// give back when we stop drawing on them.
struct TakenBackingStore {
  unsigned long id;
  int backingStore;
};
std::vector<TakenBackingStore> takenBackingStore;
// Windows that an X error named as bad; read by Poll. The handler runs
// inside Xlib calls on this thread, so plain statics do.
std::vector<unsigned long> badWindows;
int errorCount = 0;

int recordError(::Display*, XErrorEvent* event) {
  ++errorCount;
  if (event->error_code == BadWindow || event->error_code == BadDrawable) {
    const unsigned long id = event->resourceid;
    if (std::find(badWindows.begin(), badWindows.end(), id) == badWindows.end())
      badWindows.push_back(id);
  }
  return 0;  // never the default handler: it ends the process
}

void writeError(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// The server is gone: every later Xlib call on the connection would fail
// again, and Xlib's own handler calls exit(), whose destructors destroy
// windows on that connection. So: a message and _exit, nothing else.
[[noreturn]] int serverGone(::Display*) {
  writeError(program_invocation_short_name);
  writeError(": the connection to the X display is lost; the saver ends\n");
  _exit(1);
}

}  // namespace

void InstallIoErrorHandler() {
  XSetIOErrorHandler(serverGone);
  // A write on the connection of a server that is gone would end the
  // process by SIGPIPE before Xlib sees the error: ignored, the write fails
  // and serverGone runs.
  std::signal(SIGPIPE, SIG_IGN);
  // SDL keeps the handler it finds and puts it back when it closes, so it
  // finds ours.
  XSetErrorHandler(recordError);
}

bool Open() {
  if (!connection) connection = XOpenDisplay(nullptr);
  if (!connection) return false;
  XSetErrorHandler(recordError);
  return true;
}

void Close() {
  if (connection) {
    XSync(connection, False);
    XCloseDisplay(connection);
    connection = nullptr;
  }
  watched.clear();
  takenBackingStore.clear();
  badWindows.clear();
  // Leave recordError installed: SDL's connection may still report errors
  // about windows that are gone while it shuts down.
}

bool WindowSize(unsigned long id, int* width, int* height) {
  if (!connection || id == 0) return false;
  const int before = errorCount;
  XWindowAttributes attributes{};
  const Status ok = XGetWindowAttributes(connection, static_cast<::Window>(id), &attributes);
  XSync(connection, False);
  if (!ok || errorCount != before) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

unsigned long RootWindowId() {
  if (!connection) return 0;
  const ::Window root = DefaultRootWindow(connection);
  const Atom vroot = XInternAtom(connection, "__SWM_VROOT", False);
  ::Window rootReturn = 0, parentReturn = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  ::Window found = root;
  if (XQueryTree(connection, root, &rootReturn, &parentReturn, &children, &count)) {
    for (unsigned int i = 0; i < count && found == root; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(connection, children[i], vroot, 0, 1, False, XA_WINDOW, &type,
                             &format, &items, &after, &data) == Success &&
          type == XA_WINDOW && format == 32 && items == 1 && data) {
        ::Window named;
        std::memcpy(&named, data, sizeof named);
        if (named) found = named;
      }
      if (data) XFree(data);
    }
    if (children) XFree(children);
  }
  // A child that went while we looked is no virtual root; its error is
  // taken here.
  XSync(connection, False);
  return static_cast<unsigned long>(found);
}

bool HasDirectRendering() {
  if (!connection) return false;
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(connection, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(connection, "DRI2", &opcode, &event, &error);
}

const char* UnsupportedVisual() {
  if (!connection) return nullptr;
  const Visual* visual = DefaultVisual(connection, DefaultScreen(connection));
  if (!visual) return nullptr;
  switch (visual->c_class) {
    case PseudoColor:
    case GrayScale:
    case StaticColor:
    case StaticGray:
      return "the X display keeps its colours in a colour map (an indexed visual of "
             "8 bits or fewer), which this program cannot draw on; run the X server with "
             "a TrueColor screen of 16 bits or more (Xvfb: -screen 0 WxHx24)";
    default:
      return nullptr;
  }
}

void Watch(unsigned long id) {
  if (!connection) return;
  if (std::find(watched.begin(), watched.end(), id) != watched.end()) return;
  watched.push_back(id);
  const ::Window window = static_cast<::Window>(id);
  // Exposures too: what another window uncovers is drawn again.
  XSelectInput(connection, window, StructureNotifyMask | ExposureMask);
  // A window with a backing store is redirected to a pixmap of its own,
  // so the server would copy every frame twice: into that pixmap, then
  // from it to the screen. The frames are drawn again whenever the window
  // is exposed, so its backing store is off while we draw on it, and its
  // owner's setting comes back when we stop.
  XWindowAttributes attributes{};
  const int before = errorCount;
  if (XGetWindowAttributes(connection, window, &attributes) && errorCount == before &&
      attributes.backing_store != NotUseful) {
    XSetWindowAttributes change{};
    change.backing_store = NotUseful;
    XChangeWindowAttributes(connection, window, CWBackingStore, &change);
    takenBackingStore.push_back({id, attributes.backing_store});
  }
  XFlush(connection);
}

void Unwatch(unsigned long id) {
  if (!connection) return;
  auto it = std::find(watched.begin(), watched.end(), id);
  if (it == watched.end()) return;
  watched.erase(it);
  // The window may be gone already: its BadWindow must come back now,
  // while our handler takes it, not at some later call.
  XSelectInput(connection, static_cast<::Window>(id), NoEventMask);
  for (auto taken = takenBackingStore.begin(); taken != takenBackingStore.end(); ++taken) {
    if (taken->id != id) continue;
    XSetWindowAttributes change{};
    change.backing_store = taken->backingStore;
    XChangeWindowAttributes(connection, static_cast<::Window>(id), CWBackingStore, &change);
    takenBackingStore.erase(taken);
    break;
  }
  XSync(connection, False);
  std::erase(badWindows, id);
}

std::vector<Change> Poll() {
  std::vector<Change> changes;
  if (!connection || watched.empty()) {
    badWindows.clear();
    return changes;
  }
  // One change per window, however many notices came: only its last size
  // matters, and a window that is gone has no size at all. (A window
  // resized hundreds of times and then destroyed would otherwise be
  // resized in turn for each notice before its end is seen.)
  auto changeOf = [&changes](unsigned long id) -> Change& {
    for (Change& c : changes)
      if (c.id == id) return c;
    changes.push_back(Change{});
    changes.back().id = id;
    return changes.back();
  };
  const int queued = XPending(connection);
  for (int i = 0; i < queued; ++i) {
    XEvent event;
    XNextEvent(connection, &event);
    if (event.type == DestroyNotify) {
      changeOf(event.xdestroywindow.window).destroyed = true;
    } else if (event.type == ConfigureNotify) {
      Change& c = changeOf(event.xconfigure.window);
      c.width = event.xconfigure.width;
      c.height = event.xconfigure.height;
    } else if (event.type == Expose && event.xexpose.count == 0) {
      changeOf(event.xexpose.window);  // no new size: only drawn again
    }
  }
  for (unsigned long id : badWindows) changeOf(id).destroyed = true;
  badWindows.clear();
  std::erase_if(changes, [](const Change& c) {
    return std::find(watched.begin(), watched.end(), c.id) == watched.end();
  });
  for (Change& c : changes)
    if (c.destroyed) c.width = c.height = 0;
  return changes;
}

}  // namespace sub::x11
