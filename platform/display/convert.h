// Converting a surface to the 32-bit pixels of a display: the hardware
// indices of the palette device through a 256-entry table, or a copy of
// 0x00RRGGBB pixels in the other display modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "surface.h"

namespace sub {

// Rows [top, bottom) of surface, the first `width` pixels of each, into
// out (row y at out + (y - top) * outStridePixels) as 0x00RRGGBB.
void ConvertRows(const Surface& surface, const uint32_t lut[256], int top, int bottom, int width,
                 uint32_t* out, ptrdiff_t outStridePixels);

}  // namespace sub
