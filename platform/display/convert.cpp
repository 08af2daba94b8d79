#include "display/convert.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace sub {
namespace {

// The conversion is bound by its look-ups and stores, not by memory: the
// 1 KiB table stays in the first-level cache, and every look-up's result
// goes into a wide register so that eight pixels leave in one 32-byte
// store (four-byte stores were the limit). A table of index pairs was
// tried: its 512 KiB compete with the output for the second-level cache
// and cost a rebuild at every palette change, for no gain.
using RowFn = void (*)(const uint8_t* src, uint32_t* dst, int width, const uint32_t* lut);

void Tail(const uint8_t* src, uint32_t* dst, int from, int width, const uint32_t* lut) {
  for (int x = from; x < width; ++x) dst[x] = lut[src[x]];
}

void RowSse2(const uint8_t* src, uint32_t* dst, int width, const uint32_t* lut) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    const __m128i a = _mm_set_epi32(static_cast<int>(lut[(v >> 24) & 0xFF]),
                                    static_cast<int>(lut[(v >> 16) & 0xFF]),
                                    static_cast<int>(lut[(v >> 8) & 0xFF]),
                                    static_cast<int>(lut[v & 0xFF]));
    const __m128i b = _mm_set_epi32(static_cast<int>(lut[v >> 56]),
                                    static_cast<int>(lut[(v >> 48) & 0xFF]),
                                    static_cast<int>(lut[(v >> 40) & 0xFF]),
                                    static_cast<int>(lut[(v >> 32) & 0xFF]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), b);
  }
  Tail(src, dst, x, width, lut);
}

__attribute__((target("avx2"))) void RowAvx2(const uint8_t* src, uint32_t* dst, int width,
                                             const uint32_t* lut) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    const __m256i a = _mm256_set_epi32(
        static_cast<int>(lut[v >> 56]), static_cast<int>(lut[(v >> 48) & 0xFF]),
        static_cast<int>(lut[(v >> 40) & 0xFF]), static_cast<int>(lut[(v >> 32) & 0xFF]),
        static_cast<int>(lut[(v >> 24) & 0xFF]), static_cast<int>(lut[(v >> 16) & 0xFF]),
        static_cast<int>(lut[(v >> 8) & 0xFF]), static_cast<int>(lut[v & 0xFF]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), a);
  }
  Tail(src, dst, x, width, lut);
}

RowFn ChooseRow() { return __builtin_cpu_supports("avx2") ? RowAvx2 : RowSse2; }

}  // namespace

void ConvertRows(const Surface& surface, const uint32_t lut[256], int top, int bottom, int width,
                 uint32_t* out, ptrdiff_t outStridePixels) {
  if (bottom > surface.height) bottom = surface.height;
  if (width > surface.width) width = surface.width;
  if (top < 0 || top >= bottom || width <= 0) return;
  if (surface.bytesPerPixel != 1) {
    for (int y = top; y < bottom; ++y)
      std::memcpy(out + (y - top) * outStridePixels, surface.row(y),
                  static_cast<size_t>(width) * 4);
    return;
  }
  static const RowFn row = ChooseRow();
  for (int y = top; y < bottom; ++y)
    row(surface.row(y), out + (y - top) * outStridePixels, width, lut);
}

void ConvertSpan(const Surface& surface, const uint32_t lut[256], int y, int x0, int x1,
                 uint32_t* out) {
  if (x0 >= x1) return;
  if (surface.bytesPerPixel != 1) {
    std::memcpy(out, surface.row(y) + static_cast<size_t>(x0) * 4, static_cast<size_t>(x1 - x0) * 4);
    return;
  }
  static const RowFn row = ChooseRow();
  row(surface.row(y) + x0, out, x1 - x0, lut);
}

std::vector<uint8_t> IconRgba(const SubIconResource& icon) {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(0, icon.width) * std::max(0, icon.height)) * 4, 0);
  if (!icon.rows || !icon.legend) return out;
  for (int y = 0; y < icon.height; ++y) {
    const char* row = icon.rows[y];
    bool ended = false;
    for (int x = 0; x < icon.width; ++x) {
      ended = ended || row[x] == '\0';  // a short row is transparent to its end
      const char* at = !ended && row[x] != ' ' ? std::strchr(icon.legend, row[x]) : nullptr;
      if (!at) continue;
      const COLORREF colour = icon.colours[at - icon.legend];
      uint8_t* p = &out[(static_cast<size_t>(y) * icon.width + x) * 4];
      p[0] = static_cast<uint8_t>(colour & 0xFF);
      p[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
      p[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
      p[3] = 255;
    }
  }
  return out;
}

}  // namespace sub
