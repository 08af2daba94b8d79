#include "tests/support/x_display.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

TestDisplay::TestDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    unavailable_ = "no X display (DISPLAY is not set)";
    return;
  }
  x_ = XOpenDisplay(nullptr);
  if (!x_) {
    unavailable_ = std::string("cannot open the X display ") + name;
    return;
  }
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

TestDisplay::~TestDisplay() {
  if (x_) XCloseDisplay(x_);
}

int TestDisplay::screenWidth() const { return DisplayWidth(x_, DefaultScreen(x_)); }
int TestDisplay::screenHeight() const { return DisplayHeight(x_, DefaultScreen(x_)); }

std::vector<XWindowId> TestDisplay::windowsOfProcess(pid_t pid) const {
  const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
  std::vector<XWindowId> found;
  ::Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &n)) return found;
  for (unsigned int i = 0; i < n; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data) {
      XWindowAttributes attributes;
      if (items == 1 && format == 32 &&
          *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
          XGetWindowAttributes(x_, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found.push_back(children[i]);
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

XWindowId TestDisplay::windowOfProcess(pid_t pid, int timeoutMs,
                                       const std::function<bool()>& keepWaiting) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<XWindowId> windows = windowsOfProcess(pid);
    if (!windows.empty()) return windows.front();
    if (keepWaiting && !keepWaiting()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

std::string TestDisplay::title(XWindowId window) const {
  char* name = nullptr;
  std::string text;
  if (XFetchName(x_, window, &name) && name) {
    text = name;
    XFree(name);
  }
  return text;
}

bool TestDisplay::size(XWindowId window, int& width, int& height) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_, window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

std::set<unsigned long> TestDisplay::screenColours(int step) const {
  const std::vector<unsigned long> pixels = screenPixels(step);
  return std::set<unsigned long>(pixels.begin(), pixels.end());
}

std::vector<unsigned long> TestDisplay::screenPixels(int step) const {
  std::vector<unsigned long> pixels;
  const int width = screenWidth(), height = screenHeight();
  XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

long TestDisplay::pixel(XWindowId window, int x, int y) const {
  if (!window) return -1;
  XImage* image = XGetImage(x_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return colour;
}

bool TestDisplay::waitForPixel(XWindowId window, int x, int y, unsigned long colour,
                               int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pixel(window, x, y) == static_cast<long>(colour)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

XWindowId TestDisplay::createWindow(int width, int height) const {
  const ::Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0,
                                         static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0x336699);
  XMapWindow(x_, w);
  XSync(x_, False);
  return w;
}

void TestDisplay::destroyWindow(XWindowId window) const {
  XDestroyWindow(x_, window);
  XSync(x_, False);
}

bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}
