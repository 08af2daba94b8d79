#include "surface.h"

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
