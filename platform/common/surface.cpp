#include "surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "substitute.h"

namespace sub {

namespace {

int failCountdown = 0;  // SubFailSurfaceAllocation
bool allocationFailed = false;

}  // namespace

std::shared_ptr<Surface> SurfaceCreateWithBytes(int width, int height, int bytesPerPixel) {
  if (bytesPerPixel != 1 && bytesPerPixel != 4) return nullptr;
  width = width > 0 ? width : 0;
  height = height > 0 ? height : 0;
  int stride = 0;
  size_t bytes = 0;
  const bool fits = !__builtin_mul_overflow(width, bytesPerPixel, &stride) &&
                    !__builtin_mul_overflow(static_cast<size_t>(stride), static_cast<size_t>(height),
                                            &bytes);
  const bool injected = failCountdown > 0 && --failCountdown == 0;
  if (fits && !injected) {
    try {
      auto s = std::make_shared<Surface>();
      s->width = width;
      s->height = height;
      s->bytesPerPixel = bytesPerPixel;
      s->stride = stride;
      // Zero is black in both formats: hardware index 0 is the black
      // static colour.
      s->pixels.assign(bytes, 0);
      return s;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  allocationFailed = true;
  return nullptr;
}

namespace {

// The tiles of a row of the given width.
uint64_t AllTiles(int width, int shift) {
  if (width <= 0) return 0;
  const int last = (width - 1) >> shift;
  return ~uint64_t{0} >> (63 - last);
}

}  // namespace

void SurfaceTakeDrawn(Surface& s, SurfaceDrawn* drawn) {
  const bool known = s.dirtyVersion == s.version;
  const bool kept = s.dirtyTiles.size() == static_cast<size_t>(s.height);
  drawn->tileShift = kept ? s.dirtyTileShift : SurfaceTileShift(s.width);
  if (!known) {
    drawn->top = 0;
    drawn->bottom = s.height;
    drawn->tiles.assign(static_cast<size_t>(s.height), AllTiles(s.width, drawn->tileShift));
  } else if (kept && s.dirtyTop < s.dirtyBottom) {
    drawn->top = s.dirtyTop;
    drawn->bottom = s.dirtyBottom;
    drawn->tiles.assign(s.dirtyTiles.begin() + s.dirtyTop, s.dirtyTiles.begin() + s.dirtyBottom);
  } else {
    drawn->top = drawn->bottom = 0;
    drawn->tiles.clear();
  }
  if (kept && s.dirtyTop < s.dirtyBottom)
    std::fill(s.dirtyTiles.begin() + s.dirtyTop, s.dirtyTiles.begin() + s.dirtyBottom, 0);
  s.dirtyTop = s.dirtyBottom = 0;
  s.dirtyVersion = s.version;
}

namespace {

// The rectangles of the runs of tiles of mask over rows [top, bottom).
void AddRuns(uint64_t mask, int top, int bottom, int shift, int width,
             std::vector<SurfaceRect>* rects) {
  ForEachTileRun(mask, shift, width, [&](int left, int right) {
    rects->push_back(SurfaceRect{left, top, right, bottom});
  });
}

int Runs(uint64_t mask) {
  // A run starts at each set bit whose lower neighbour is clear.
  return __builtin_popcountll(mask & ~(mask << 1));
}

}  // namespace

void SurfaceDrawnRects(const SurfaceDrawn& drawn, int width, int maxRects,
                       std::vector<SurfaceRect>* rects) {
  rects->clear();
  if (drawn.empty() || width <= 0) return;
  if (maxRects < 1) maxRects = 1;
  const int rows = drawn.bottom - drawn.top;
  // Rows are taken in groups of 1, 2, 4, ... rows, each group as the union
  // of its rows' tiles, and equal neighbouring groups make one band; the
  // first grouping that needs few enough rectangles is taken.
  struct Band {
    int top, bottom;
    uint64_t mask;
  };
  std::vector<Band> bands;
  for (int group = 1;; group *= 2) {
    bands.clear();
    int count = 0;
    for (int at = 0; at < rows; at += group) {
      const int end = std::min(rows, at + group);
      uint64_t mask = 0;
      for (int k = at; k < end; ++k) mask |= drawn.tiles[static_cast<size_t>(k)];
      if (mask == 0) continue;
      if (!bands.empty() && bands.back().bottom == drawn.top + at && bands.back().mask == mask) {
        bands.back().bottom = drawn.top + end;
        continue;
      }
      bands.push_back(Band{drawn.top + at, drawn.top + end, mask});
      count += Runs(mask);
    }
    if (count <= maxRects || group >= rows) break;
  }
  // Still too many (then all rows are one group, one band): the narrowest
  // gap between two of its runs is filled, again and again.
  if (bands.size() == 1) {
    uint64_t& mask = bands[0].mask;
    while (Runs(mask) > maxRects) {
      int best = 65, bestAt = 0;
      for (int x = 0; x < 64;) {
        if ((mask >> x) & 1) {
          ++x;
          continue;
        }
        int end = x;
        while (end < 64 && !((mask >> end) & 1)) ++end;
        // A gap has set tiles on both sides.
        if (x > 0 && end < 64 && end - x < best) {
          best = end - x;
          bestAt = x;
        }
        x = end;
      }
      if (best == 65) break;
      for (int k = bestAt; k < bestAt + best; ++k) mask |= uint64_t{1} << k;
    }
  }
  for (const Band& band : bands) AddRuns(band.mask, band.top, band.bottom, drawn.tileShift, width, rects);
}

bool SurfaceAllocationFailed() { return allocationFailed; }
void SurfaceAllocationFailedClear() { allocationFailed = false; }

namespace {

// Eight pixels per round: one 64-bit load of indices, eight look-ups in the
// 1 KiB table, which stays in the first-level cache.
void IndicesToXrgb(const uint8_t* src, uint32_t* dst, int width, const uint32_t lut[256]) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    dst[x + 0] = lut[v & 0xFF];
    dst[x + 1] = lut[(v >> 8) & 0xFF];
    dst[x + 2] = lut[(v >> 16) & 0xFF];
    dst[x + 3] = lut[(v >> 24) & 0xFF];
    dst[x + 4] = lut[(v >> 32) & 0xFF];
    dst[x + 5] = lut[(v >> 40) & 0xFF];
    dst[x + 6] = lut[(v >> 48) & 0xFF];
    dst[x + 7] = lut[v >> 56];
  }
  for (; x < width; ++x) dst[x] = lut[src[x]];
}

// For large surfaces, a table of pixel pairs: one look-up of two indices
// gives two output pixels as one 64-bit store, which halves the loads and
// stores. Its 512 KiB take about 20 us to build, so it is kept while the
// palette stays the same and only used when a frame is big enough to repay
// a rebuild (gathers were measured slower than plain look-ups).
constexpr int64_t kPairTableMinPixels = 512 * 512;

struct PairTable {
  uint32_t key[256] = {};
  std::unique_ptr<uint64_t[]> pairs;
};

const uint64_t* PairsFor(const uint32_t lut[256]) {
  thread_local PairTable table;
  if (table.pairs == nullptr) {
    // Without the memory for it, the plain look-ups do (nullptr).
    table.pairs.reset(new (std::nothrow) uint64_t[65536]);
    if (table.pairs == nullptr) return nullptr;
  } else if (std::memcmp(table.key, lut, sizeof table.key) == 0) {
    return table.pairs.get();
  }
  std::memcpy(table.key, lut, sizeof table.key);
  // Entry (second << 8 | first) for the little-endian load of two bytes.
  for (int second = 0; second < 256; ++second) {
    const uint64_t high = uint64_t{lut[second]} << 32;
    uint64_t* row = table.pairs.get() + second * 256;
    for (int first = 0; first < 256; ++first) row[first] = high | lut[first];
  }
  return table.pairs.get();
}

void IndexPairsToXrgb(const uint8_t* src, uint32_t* dst, int width, const uint64_t* pairs,
                      const uint32_t lut[256]) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    const uint64_t a = pairs[v & 0xFFFF], b = pairs[(v >> 16) & 0xFFFF];
    const uint64_t c = pairs[(v >> 32) & 0xFFFF], d = pairs[v >> 48];
    std::memcpy(dst + x, &a, 8);
    std::memcpy(dst + x + 2, &b, 8);
    std::memcpy(dst + x + 4, &c, 8);
    std::memcpy(dst + x + 6, &d, 8);
  }
  for (; x < width; ++x) dst[x] = lut[src[x]];
}

}  // namespace

void SurfaceToXrgb(const Surface& surface, const uint32_t lut[256], uint32_t* out,
                   int outStridePixels) {
  if (surface.bytesPerPixel != 1) {
    for (int y = 0; y < surface.height; ++y)
      std::memcpy(out + static_cast<ptrdiff_t>(y) * outStridePixels, surface.row(y),
                  static_cast<size_t>(surface.width) * 4);
    return;
  }
  const bool big = int64_t{surface.width} * surface.height >= kPairTableMinPixels;
  const uint64_t* pairs = big ? PairsFor(lut) : nullptr;
  for (int y = 0; y < surface.height; ++y) {
    uint32_t* dst = out + static_cast<ptrdiff_t>(y) * outStridePixels;
    if (pairs != nullptr)
      IndexPairsToXrgb(surface.row(y), dst, surface.width, pairs, lut);
    else
      IndicesToXrgb(surface.row(y), dst, surface.width, lut);
  }
}

}  // namespace sub

void SubFailSurfaceAllocation(int n) { sub::failCountdown = n > 0 ? n : 0; }
