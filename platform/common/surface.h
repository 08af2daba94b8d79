// Surfaces: the pixels that the graphics calls (gdi/) draw on, the window
// manager (user/) keeps for windows and the display backends (display/)
// show. The screen device that gives them their format is gdi's
// (gdi/screen.h).
#pragma once

#include <algorithm>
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
  // What was drawn since the display last took it: for each row, a mask of
  // the column tiles drawn in (bit i: columns [i << dirtyTileShift, (i + 1)
  // << dirtyTileShift)), and the rows [dirtyTop, dirtyBottom) outside which
  // every mask is 0. It is the whole story only while dirtyVersion equals
  // version: a drawing call that raises version without marking what it
  // drew makes the whole surface count as drawn.
  std::vector<uint64_t> dirtyTiles;  // one per row once anything is marked
  int dirtyTileShift = 0;
  int dirtyTop = 0;
  int dirtyBottom = 0;
  uint64_t dirtyVersion = 0;

  uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * stride; }
  const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * stride; }
};

// A rectangle of a surface, [left, right) x [top, bottom).
struct SurfaceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Column tiles: at most 64 across a row, none narrower than 8 pixels (the
// conversion's step).
inline int SurfaceTileShift(int width) {
  int shift = 3;
  while (shift < 30 && ((int64_t{width} + (int64_t{1} << shift) - 1) >> shift) > 64) ++shift;
  return shift;
}

// Makes the surface ready to note what is drawn on it.
inline void SurfacePrepareNotes(Surface& s) {
  if (s.dirtyTiles.size() != static_cast<size_t>(s.height)) {
    s.dirtyTiles.assign(static_cast<size_t>(s.height), 0);
    s.dirtyTileShift = SurfaceTileShift(s.width);
    s.dirtyTop = s.dirtyBottom = 0;
  }
}

// The tiles of pixels [x0, x1) of a row, x0 < x1, for tiles of 1 << shift
// columns.
inline uint64_t TilesOfColumns(int shift, int64_t x0, int64_t x1) {
  return (~uint64_t{0} >> (63 - ((x1 - 1) >> shift))) & (~uint64_t{0} << (x0 >> shift));
}

// The tiles of pixels [x0, x1) of a row, x0 < x1, of a prepared surface.
inline uint64_t SurfaceTilesOf(const Surface& s, int x0, int x1) {
  return TilesOfColumns(s.dirtyTileShift, x0, x1);
}

// Notes that a drawing call drew the tiles of row y of a prepared surface.
inline void SurfaceNoteTiles(Surface& s, int y, uint64_t tiles) {
  s.dirtyTiles[static_cast<size_t>(y)] |= tiles;
  if (s.dirtyTop >= s.dirtyBottom) {
    s.dirtyTop = y;
    s.dirtyBottom = y + 1;
  } else if (y < s.dirtyTop) {
    s.dirtyTop = y;
  } else if (y >= s.dirtyBottom) {
    s.dirtyBottom = y + 1;
  }
}

// Notes that a drawing call drew pixels [x0, x1) of row y, both within the
// surface and x0 < x1. The call ends with SurfaceMarkDrawn.
inline void SurfaceNoteSpan(Surface& s, int y, int x0, int x1) {
  SurfacePrepareNotes(s);
  SurfaceNoteTiles(s, y, SurfaceTilesOf(s, x0, x1));
}

// Ends a drawing call that changed the surface and noted all it drew
// (raises version).
inline void SurfaceMarkDrawn(Surface& s) {
  const bool complete = s.dirtyVersion == s.version;
  ++s.version;
  if (complete) s.dirtyVersion = s.version;
}

// Records a drawing call that changed the whole width of rows [top,
// bottom) (raises version).
inline void SurfaceMarkRows(Surface& s, int top, int bottom) {
  top = top < 0 ? 0 : top;
  bottom = bottom > s.height ? s.height : bottom;
  if (s.width > 0)
    for (int y = top; y < bottom; ++y) SurfaceNoteSpan(s, y, 0, s.width);
  SurfaceMarkDrawn(s);
}

// What was drawn since the last look: per-row tile masks of the rows [top,
// bottom), as the surface kept them. Every tile of every row when a drawing
// call did not say what it drew.
struct SurfaceDrawn {
  int top = 0;
  int bottom = 0;
  int tileShift = 0;
  std::vector<uint64_t> tiles;  // row top + i at i
  bool empty() const { return top >= bottom; }
  uint64_t tilesOf(int y) const { return tiles[static_cast<size_t>(y - top)]; }
};
// Calls f(left, right) for each run of set tiles in mask, left to right,
// as pixel columns [left, right) clipped to width; runs wholly past width
// are left out.
template <class F>
void ForEachTileRun(uint64_t mask, int tileShift, int width, F&& f) {
  while (mask != 0) {
    const int first = __builtin_ctzll(mask);
    const uint64_t from = mask >> first;
    const int length = from == ~uint64_t{0} ? 64 - first : __builtin_ctzll(~from);
    const int64_t left = int64_t{first} << tileShift;
    const int64_t right = std::min<int64_t>(int64_t{first + length} << tileShift, width);
    if (left < right) f(static_cast<int>(left), static_cast<int>(right));
    mask = first + length >= 64 ? 0 : mask & (~uint64_t{0} << (first + length));
  }
}
// Takes what was drawn into drawn and forgets it.
void SurfaceTakeDrawn(Surface& s, SurfaceDrawn* drawn);
// The rows drawn since the last look (all of them when a drawing call did
// not say which), and forgets what was drawn. Empty when nothing was.
inline void SurfaceTakeDirtyRows(Surface& s, int* top, int* bottom) {
  SurfaceDrawn drawn;
  SurfaceTakeDrawn(s, &drawn);
  *top = drawn.top;
  *bottom = drawn.bottom;
}
// At most maxRects rectangles, in the order of their tops, that cover
// every drawn tile (clipped to the surface's width), each row at most once:
// consecutive rows with the same tiles make one band, and bands of rows are
// joined (and then runs of tiles within a band) until so few are left.
void SurfaceDrawnRects(const SurfaceDrawn& drawn, int width, int maxRects,
                       std::vector<SurfaceRect>* rects);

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
