// The screen device: its format and the hardware palette.
#include "gdi/screen.h"

#include "gdi_internal.h"
#include "pixels.h"

namespace sub {

std::shared_ptr<Surface> SurfaceCreate(int width, int height) {
  // Any depth other than 8 gets 4 bytes per pixel, matching the two formats WithPixelFormat
  // chooses between.
  return SurfaceCreateWithBytes(width, height, screen().bitsPerPixel == 8 ? 1 : 4);
}

Screen& screen() {
  // Built on the first call, palette included, and never deleted, so the reference stays valid
  // even in destructors that run at exit.
  static Screen* s = [] {
    auto* created = new Screen;
    gdi::InitHardwarePalette(*created);
    return created;
  }();
  return *s;
}

void HardwarePaletteXrgb(uint32_t out[256]) {
  const PALETTEENTRY* hw = screen().hardware;
  for (int i = 0; i < 256; ++i) out[i] = gdi::Xrgb(hw[i].peRed, hw[i].peGreen, hw[i].peBlue);
}

bool SurfacePixelValue(const Surface& s, int x, int y, uint32_t* value) {
  // The column index below is unchecked, so this test must come first; on false, *value keeps its
  // old content.
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
  *value = gdi::WithPixelFormat(s, [&](auto format) -> uint32_t {
    // The explicit return type widens an Indexed8 byte, so both formats give one type.
    return decltype(format)::Row(s, y)[x];
  });
  return true;
}

COLORREF SurfaceValueColor(uint32_t value, int bytesPerPixel) {
  return gdi::PixelColor(value, bytesPerPixel);
}

}  // namespace sub
