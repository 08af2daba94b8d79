// What a window shows, for tests and drivers: one pixel, or the whole
// client area as a PNG file.
#include "display/png.h"
#include "gdi/screen.h"
#include "substitute.h"
#include "user/window_manager.h"

using namespace sub;

int SubWindowIndex(HWND window, int x, int y) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  uint32_t value;
  if (s == nullptr || s->bytesPerPixel != 1 || !SurfacePixelValue(*s, x, y, &value)) return -1;
  return static_cast<int>(value);
}

COLORREF SubWindowColor(HWND window, int x, int y) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  uint32_t value;
  if (s == nullptr || !SurfacePixelValue(*s, x, y, &value)) return CLR_INVALID;
  return SurfaceValueColor(value, s->bytesPerPixel);
}

bool SubWritePng(HWND window, const char* path) {
  const std::shared_ptr<Surface> s = WindowSurface(window);
  return s != nullptr && WriteSurfacePng(*s, path);
}
