// Surfaces: the pixels that the graphics calls (gdi/) draw on, the window
// manager (user/) keeps for windows and the display backends (display/)
// show. The screen device that gives them their format is gdi's
// (gdi/screen.h).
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

// A surface with the given pixel size (1 or 4 bytes), black; null for
// another size or when its memory cannot be had.
std::shared_ptr<Surface> SurfaceCreateWithBytes(int width, int height, int bytesPerPixel);
// Whether a surface could not be allocated since the last clear: the
// screen-saver library tells a run that failed for lack of memory from one
// that the saver refused.
bool SurfaceAllocationFailed();
void SurfaceAllocationFailedClear();

// Converts a surface to 32-bit 0x00RRGGBB pixels: indices through lut on
// the palette device, a plain copy otherwise.
void SurfaceToXrgb(const Surface& surface, const uint32_t lut[256], uint32_t* out,
                   int outStridePixels);

}  // namespace sub
