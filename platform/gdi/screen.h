// The screen device and the device contexts made on surfaces: what the
// window manager (user/), the display backends (display/) and the
// screen-saver library see of the graphics calls beyond the platform calls.
#pragma once

#include <cstdint>
#include <memory>

#include "surface.h"
#include "win_types.h"

namespace sub {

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

// A surface in the screen's current format, black; null when its memory
// cannot be had.
std::shared_ptr<Surface> SurfaceCreate(int width, int height);

// The stored value of a pixel of a surface (a hardware index or
// 0x00RRGGBB); false outside the surface.
bool SurfacePixelValue(const Surface& surface, int x, int y, uint32_t* value);
// The colour a stored value shows on a surface of the given pixel size.
COLORREF SurfaceValueColor(uint32_t value, int bytesPerPixel);

// Device contexts of windows and of the screen, made by the window manager
// on a window's surface. DeviceContextCreate gives a new handle of kind
// WindowDc drawing on the surface; DeviceContextDestroy frees it and every
// object it owns (not the objects selected into it).
HDC DeviceContextCreate(std::shared_ptr<Surface> surface);
bool DeviceContextDestroy(HDC hdc);
// Puts a device context back in its first state (stock objects, default
// palette), as a released common context is.
void DeviceContextReset(HDC hdc);

}  // namespace sub
