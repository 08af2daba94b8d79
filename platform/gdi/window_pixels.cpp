// What a window shows, for tests and drivers: one pixel, or the whole
// client area as a PNG file. Kept apart from the drawing calls because it
// reaches the window manager (WindowSurface).
#include "display/png.h"
#include "gdi_internal.h"
#include "pixels.h"
#include "substitute.h"

using namespace sub;
using namespace sub::gdi;

namespace {

// The stored value of a pixel, false outside the surface.
bool StoredValue(const Surface& s, int x, int y, uint32_t& value) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
  value = WithPixelFormat(s, [&](auto format) -> uint32_t {
    return decltype(format)::Row(s, y)[x];
  });
  return true;
}

}  // namespace

int SubWindowIndex(HWND window, int x, int y) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  uint32_t value;
  if (s == nullptr || s->bytesPerPixel != 1 || !StoredValue(*s, x, y, value)) return -1;
  return static_cast<int>(value);
}

COLORREF SubWindowColor(HWND window, int x, int y) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  uint32_t value;
  if (s == nullptr || !StoredValue(*s, x, y, value)) return CLR_INVALID;
  return PixelColor(value, s->bytesPerPixel);
}

bool SubWritePng(HWND window, const char* path) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  return s != nullptr && WriteSurfacePng(*s, path);
}
