// Converting a surface to the 32-bit pixels of a display: the hardware
// indices of the palette device through a 256-entry table, or a copy of
// 0x00RRGGBB pixels in the other display modes; and an icon resource to
// the RGBA pixels of a toolkit's icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource.h"
#include "surface.h"

namespace sub {

// Rows [top, bottom) of surface, the first `width` pixels of each, into
// out (row y at out + (y - top) * outStridePixels) as 0x00RRGGBB.
void ConvertRows(const Surface& surface, const uint32_t lut[256], int top, int bottom, int width,
                 uint32_t* out, ptrdiff_t outStridePixels);

// Pixels [x0, x1) of row y of surface into out (pixel x0 at out[0]) as
// 0x00RRGGBB; x0 and x1 within the surface's width.
void ConvertSpan(const Surface& surface, const uint32_t lut[256], int y, int x0, int x1,
                 uint32_t* out);

// An icon resource as RGBA bytes, row by row (transparent where its rows
// hold a blank or a character outside the legend).
std::vector<uint8_t> IconRgba(const SubIconResource& icon);

}  // namespace sub
