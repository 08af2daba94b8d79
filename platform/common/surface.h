// Surfaces and the screen device: shared by the graphics calls (gdi/), the
// window manager (user/) and the display backends (display/).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win_types.h"

namespace sub {

// Pixels of a window's client area or a memory bitmap. On the palette
// device (8 bits) a pixel is one byte, the hardware palette index; in the
// other display modes a pixel is a 32-bit 0x00RRGGBB value.
struct Surface {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 1;
  int stride = 0;  // bytes per row
  std::vector<uint8_t> pixels;
  uint64_t version = 0;  // raised by every drawing call that touches it
  // The rows drawn since the display last took them, [dirtyTop,
  // dirtyBottom). They are the whole story only while dirtyVersion equals
  // version: a drawing call that raises version without SurfaceMarkRows
  // makes the whole surface count as drawn.
  int dirtyTop = 0;
  int dirtyBottom = 0;
  uint64_t dirtyVersion = 0;

  uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * stride; }
  const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * stride; }
};

// Records a drawing call that changed rows [top, bottom) (raises version).
inline void SurfaceMarkRows(Surface& s, int top, int bottom) {
  const bool complete = s.dirtyVersion == s.version;
  ++s.version;
  if (!complete) return;
  top = top < 0 ? 0 : top;
  bottom = bottom > s.height ? s.height : bottom;
  if (top < bottom) {
    if (s.dirtyTop >= s.dirtyBottom) {
      s.dirtyTop = top;
      s.dirtyBottom = bottom;
    } else {
      s.dirtyTop = top < s.dirtyTop ? top : s.dirtyTop;
      s.dirtyBottom = bottom > s.dirtyBottom ? bottom : s.dirtyBottom;
    }
  }
  s.dirtyVersion = s.version;
}

// The rows drawn since the last call (all of them when a drawing call did
// not say which), and forgets them. Empty when nothing was drawn.
inline void SurfaceTakeDirtyRows(Surface& s, int* top, int* bottom) {
  if (s.dirtyVersion != s.version) {
    *top = 0;
    *bottom = s.height;
  } else {
    *top = s.dirtyTop;
    *bottom = s.dirtyBottom;
  }
  s.dirtyTop = s.dirtyBottom = 0;
  s.dirtyVersion = s.version;
}

// A surface in the screen's current format, black; null when its memory
// cannot be had.
std::shared_ptr<Surface> SurfaceCreate(int width, int height);
// A surface with the given pixel size (1 or 4 bytes), black; null for
// another size or when its memory cannot be had.
std::shared_ptr<Surface> SurfaceCreateWithBytes(int width, int height, int bytesPerPixel);
// Whether a surface could not be allocated since the last clear: the
// screen-saver library tells a run that failed for lack of memory from one
// that the saver refused.
bool SurfaceAllocationFailed();
void SurfaceAllocationFailedClear();

// The screen device: its size and format, and on the palette device the
// 256-entry hardware palette (20 static colours at 0..9 and 246..255).
struct Screen {
  int width = 1024;
  int height = 768;
  int bitsPerPixel = 8;
  PALETTEENTRY hardware[256] = {};
  uint64_t paletteVersion = 1;  // raised whenever a hardware entry changes
};
Screen& screen();

// 256 entries 0x00RRGGBB of the hardware palette as it stands.
void HardwarePaletteXrgb(uint32_t out[256]);

// Converts a surface to 32-bit 0x00RRGGBB pixels: indices through lut on
// the palette device, a plain copy otherwise.
void SurfaceToXrgb(const Surface& surface, const uint32_t lut[256], uint32_t* out,
                   int outStridePixels);

// Device contexts of windows and of the screen, made by the window manager
// on a window's surface. DeviceContextCreate gives a new handle of kind
// WindowDc drawing on the surface; DeviceContextDestroy frees it and every
// object it owns (not the objects selected into it).
HDC DeviceContextCreate(std::shared_ptr<Surface> surface);
bool DeviceContextDestroy(HDC hdc);
// Puts a device context back in its first state (stock objects, default
// palette), as a released common context is.
void DeviceContextReset(HDC hdc);

// The surface of a window's client area, kept by the window manager; null
// for a handle that is not a live window. The desktop window's surface is
// the screen.
std::shared_ptr<Surface> WindowSurface(HWND window);

}  // namespace sub
