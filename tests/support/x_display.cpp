/*
 * Looks at an X display from the outside, as a test does to see what another program shows: it
 * finds the windows of a process, reads titles, sizes and pixels, and sends input through xdotool.
 * All methods of the class share the connection x_, which is null whenever the constructor has
 * filled unavailable_. They hand it to Xlib unchecked, so a test must rule that case out first.
 * The waiting methods poll until their time is up.
 */
#include "tests/support/x_display.h"

#include <chrono>
#include <cstdlib>
#include <utility>
#include <thread>

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// A std::string cannot be built from a null pointer, so an unset DISPLAY becomes an empty name,
// which the other constructor reports.
TestDisplay::TestDisplay() : TestDisplay(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {}

TestDisplay::TestDisplay(const std::string& name) {
  if (name.empty()) {
    unavailable_ = "no X display (DISPLAY is not set)";
    return;
  }
  x_ = XOpenDisplay(name.c_str());
  if (!x_) {
    unavailable_ = "cannot open the X display " + name;
    return;
  }
  // Xlib's default handler ends the program on a protocol error. Windows of other programs can
  // vanish between being listed and being read; with this handler such calls just report failure.
  // It applies to the whole process, not only to this connection.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

TestDisplay::~TestDisplay() {
  if (x_) XCloseDisplay(x_);
}

int TestDisplay::screenWidth() const { return DisplayWidth(x_, DefaultScreen(x_)); }
int TestDisplay::screenHeight() const { return DisplayHeight(x_, DefaultScreen(x_)); }

namespace {

// A window manager's frame holds the program's window a level or two down
// (openbox: frame, then the client); deeper windows are a program's own.
constexpr int kFrameDepth = 3;

// The windows under parent that carry a process id, in stacking order from
// the bottom: the top-level windows of programs, found in their frames.
void programWindows(::Display* x, ::Window parent, Atom pidAtom, int depth,
                    std::vector<std::pair<::Window, unsigned long>>* found) {
  ::Window root, up, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(x, parent, &root, &up, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Xlib hands out items of format 32 as an array of long, even where long has 64 bits, hence
    // the unsigned long read below.
    const bool hasPid = XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL,
                                           &type, &format, &items, &after, &data) == Success &&
                        data && items == 1 && format == 32;
    if (hasPid) found->emplace_back(children[i], *reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    // A window with a process id is not searched further, so a program's inner windows are not
    // listed. Starting with depth 3 at the root, the search reaches the root's children, their
    // children and one level more.
    if (!hasPid && depth > 1) programWindows(x, children[i], pidAtom, depth - 1, found);
  }
  if (children) XFree(children);
}

}  // namespace

std::vector<XWindowId> TestDisplay::windowsOfProcess(pid_t pid) const {
  std::vector<std::pair<::Window, unsigned long>> windows;
  programWindows(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_WM_PID", False), kFrameDepth,
                 &windows);
  std::vector<XWindowId> found;
  for (const auto& [window, owner] : windows) {
    XWindowAttributes attributes;
    // IsViewable requires the window and all its ancestors to be mapped, so hidden windows are
    // left out.
    if (owner == static_cast<unsigned long>(pid) && XGetWindowAttributes(x_, window, &attributes) &&
        attributes.map_state == IsViewable)
      found.push_back(window);
  }
  return found;
}

XWindowId TestDisplay::windowOfProcess(pid_t pid, int timeoutMs,
                                       const std::function<bool()>& keepWaiting) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<XWindowId> windows = windowsOfProcess(pid);
    // When the process has several windows, this is the first one found in stacking order.
    if (!windows.empty()) return windows.front();
    // Asked only after a search, so a window that is already there is found even if keepWaiting
    // would say no.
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

// Takes every step-th pixel of every step-th row: 640x480 with step 10 gives 64 * 48 = 3072
// values. The step must be above 0, or the loops would not advance. The mask keeps the low 24
// bits, dropping any others a pixel value carries.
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

// Colours lie in 0..0xFFFFFF after the mask, so -1 cannot be mistaken for one. It also stands for
// a point outside the window, for which XGetImage fails.
long TestDisplay::pixel(XWindowId window, int x, int y) const {
  if (!window) return -1;
  XImage* image = XGetImage(x_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return colour;
}

// Pixel (x, y) ends up at index y * width + x. An area larger than the window makes XGetImage
// fail, and the result is then empty rather than cut short.
std::vector<unsigned long> TestDisplay::windowPixels(XWindowId window, int width,
                                                     int height) const {
  std::vector<unsigned long> out;
  if (!window || width <= 0 || height <= 0) return out;
  XImage* image = XGetImage(x_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

bool TestDisplay::waitForPixel(XWindowId window, int x, int y, unsigned long colour,
                               int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    // A failed read gives -1, which matches no colour, so the loop simply tries again.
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
  // Xlib buffers requests; the sync makes sure the server has handled them before another client
  // is given the id.
  XSync(x_, False);
  return w;
}

void TestDisplay::destroyWindow(XWindowId window) const {
  XDestroyWindow(x_, window);
  XSync(x_, False);
}

bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// The shell splits the arguments, so a value with spaces needs quotes of its own. An empty display
// leaves the inherited DISPLAY in force.
bool Xdotool(const std::string& arguments, const std::string& display) {
  const std::string on = display.empty() ? "" : "DISPLAY=" + display + " ";
  return std::system((on + "xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}
