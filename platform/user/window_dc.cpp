// Device contexts of windows. A class with CS_OWNDC gives each window one
// context for its whole life: GetDC returns it every time and ReleaseDC
// keeps it. Other windows get a common context per GetDC, freed again by
// ReleaseDC.
#include <map>

#include "substitute.h"
#include "user/user_internal.h"
#include "user/window_manager.h"

namespace sub {
namespace {

struct CommonDc {
  HWND window = nullptr;
  bool counted = true;  // false for the window manager's own erase contexts
};

std::map<HDC, CommonDc>& commonDcs() {
  static std::map<HDC, CommonDc> dcs;
  return dcs;
}

bool ownsDc(const Window& w) { return w.windowClass && (w.windowClass->style & CS_OWNDC); }

HDC ownDc(Window& w) {
  if (!w.ownDc) w.ownDc = DeviceContextCreate(WindowSurface(w.self));
  return w.ownDc;
}

HDC commonDc(HWND window, bool counted) {
  auto surface = WindowSurface(window);
  if (!surface) return nullptr;
  HDC dc = DeviceContextCreate(surface);
  if (dc) commonDcs()[dc] = {window, counted};
  return dc;
}

}  // namespace

HDC WindowAcquireDc(HWND window) {
  Window* w = WindowGet(window);
  if (!w) return nullptr;
  return ownsDc(*w) ? ownDc(*w) : commonDc(window, false);
}

void WindowReleaseAcquiredDc(HWND window, HDC hdc) {
  Window* w = WindowGet(window);
  if (w && hdc == w->ownDc) return;
  auto it = commonDcs().find(hdc);
  if (it == commonDcs().end() || it->second.counted) return;
  DeviceContextDestroy(hdc);
  commonDcs().erase(it);
}

void WindowDcsForget(HWND window) {
  Window* w = WindowGet(window);
  if (!w) return;
  // The window's own context dies with it. Common contexts stay until they
  // are released (they keep the surface alive), so a leak still shows.
  if (w->ownDc) {
    DeviceContextDestroy(w->ownDc);
    w->ownDc = nullptr;
    w->ownDcHeld = false;
  }
}

void WindowDcsReset() {
  for (auto& [dc, info] : commonDcs()) DeviceContextDestroy(dc);
  commonDcs().clear();
}

}  // namespace sub

using sub::Window;
using sub::WindowGet;

HDC GetDC(HWND window) {
  if (!window) window = GetDesktopWindow();
  Window* w = WindowGet(window);
  if (!w) return nullptr;
  if (sub::ownsDc(*w)) {
    HDC dc = sub::ownDc(*w);
    if (dc) w->ownDcHeld = true;
    return dc;
  }
  return sub::commonDc(window, true);
}

int ReleaseDC(HWND window, HDC hdc) {
  if (!hdc) return 0;
  if (!window) window = GetDesktopWindow();
  if (Window* w = WindowGet(window); w && hdc == w->ownDc) {
    w->ownDcHeld = false;  // the context stays the window's
    return 1;
  }
  auto it = sub::commonDcs().find(hdc);
  if (it == sub::commonDcs().end() || !it->second.counted || it->second.window != window) return 0;
  sub::DeviceContextDestroy(hdc);
  sub::commonDcs().erase(it);
  return 1;
}

int SubHeldWindowDCs(void) {
  int held = 0;
  for (const auto& [dc, info] : sub::commonDcs())
    if (info.counted) ++held;
  for (HWND h : sub::WindowList())
    if (Window* w = WindowGet(h); w && w->ownDcHeld) ++held;
  return held;
}
