#include "display/x11_watch.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace sub::x11 {
namespace {

::Display* connection = nullptr;
std::vector<unsigned long> watched;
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

}  // namespace

bool Open() {
  if (!connection) connection = XOpenDisplay(nullptr);
  if (!connection) return false;
  XSetErrorHandler(recordError);
  return true;
}

void Close() {
  if (connection) {
    XCloseDisplay(connection);
    connection = nullptr;
  }
  watched.clear();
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
  return connection ? static_cast<unsigned long>(DefaultRootWindow(connection)) : 0;
}

void Watch(unsigned long id) {
  if (!connection) return;
  if (std::find(watched.begin(), watched.end(), id) == watched.end()) watched.push_back(id);
  XSelectInput(connection, static_cast<::Window>(id), StructureNotifyMask);
  XFlush(connection);
}

void Unwatch(unsigned long id) {
  if (!connection) return;
  auto it = std::find(watched.begin(), watched.end(), id);
  if (it == watched.end()) return;
  watched.erase(it);
  XSelectInput(connection, static_cast<::Window>(id), NoEventMask);
  XFlush(connection);
}

std::vector<Change> Poll() {
  std::vector<Change> changes;
  if (!connection || watched.empty()) {
    badWindows.clear();
    return changes;
  }
  while (XPending(connection) > 0) {
    XEvent event;
    XNextEvent(connection, &event);
    if (event.type == DestroyNotify) {
      Change c;
      c.id = event.xdestroywindow.window;
      c.destroyed = true;
      changes.push_back(c);
    } else if (event.type == ConfigureNotify) {
      Change c;
      c.id = event.xconfigure.window;
      c.width = event.xconfigure.width;
      c.height = event.xconfigure.height;
      changes.push_back(c);
    }
  }
  for (unsigned long id : badWindows) {
    if (std::find(watched.begin(), watched.end(), id) == watched.end()) continue;
    Change c;
    c.id = id;
    c.destroyed = true;
    changes.push_back(c);
  }
  badWindows.clear();
  std::erase_if(changes, [](const Change& c) {
    return std::find(watched.begin(), watched.end(), c.id) == watched.end();
  });
  return changes;
}

}  // namespace sub::x11
