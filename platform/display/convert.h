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

// A set of the 256 hardware slots (palette indices).
struct SlotSet {
  uint64_t bits[4] = {};
  bool has(int slot) const { return (bits[slot >> 6] >> (slot & 63)) & 1; }
  void add(int slot) { bits[slot >> 6] |= uint64_t{1} << (slot & 63); }
  bool empty() const { return (bits[0] | bits[1] | bits[2] | bits[3]) == 0; }
};

// The slots whose colour differs between two tables.
SlotSet ChangedSlots(const uint32_t before[256], const uint32_t after[256]);

// Pixels are looked for in groups of 8, each aligned to a multiple of 8.
constexpr int kSlotGroupShift = 3;

// Looks for the pixels of a set of slots in rows of a palette surface.
class SlotFinder {
 public:
  explicit SlotFinder(const SlotSet& slots);
  // Marks every group of the first `width` pixels of row y (bit g of
  // groups[g >> 6]: pixels [8g, 8g + 8)) that holds a pixel whose index is
  // in the set; groups already marked stay so. Whether it marked any.
  // width is within the surface's.
  bool find(const Surface& surface, int y, int width, uint64_t* groups) const;

  // The set's tables: membership by index, and bit (s >> 4) & 7 of
  // low[s & 15] for each slot s < 128 and of high[s & 15] for the others.
  uint8_t member[256];
  alignas(16) uint8_t low[16];
  alignas(16) uint8_t high[16];
  bool none;
};

// For tests: the code for processors without AVX2 in place of the one
// chosen for this processor (true), or back (false).
void ConvertUsePlainCode(bool plain);

// An icon resource as RGBA bytes, row by row (transparent where its rows
// hold a blank or a character outside the legend).
std::vector<uint8_t> IconRgba(const SubIconResource& icon);

}  // namespace sub
