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

// Looking for slots: one table look-up a pixel, or with AVX2 a test of 32
// pixels at once. There a slot s is bit (s >> 4) & 7 of one of two tables
// of 16 bytes indexed by s & 15: the first for s < 128, the second for the
// rest; a shuffle whose index has its top bit set gives 0, which picks the
// table by the pixel's own top bit.
using FindFn = bool (*)(const uint8_t* src, int width, const SlotFinder& slots, uint64_t* groups);

inline void MarkGroup(uint64_t* groups, int x) {
  const int g = x >> kSlotGroupShift;
  groups[g >> 6] |= uint64_t{1} << (g & 63);
}

bool FindTail(const uint8_t* src, int from, int width, const SlotFinder& slots,
              uint64_t* groups) {
  bool any = false;
  for (int x = from; x < width; ++x)
    if (slots.member[src[x]]) {
      MarkGroup(groups, x);
      any = true;
    }
  return any;
}

bool FindScalar(const uint8_t* src, int width, const SlotFinder& slots, uint64_t* groups) {
  const uint8_t* member = slots.member;
  bool any = false;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const uint8_t* p = src + x;
    if (member[p[0]] | member[p[1]] | member[p[2]] | member[p[3]] | member[p[4]] |
        member[p[5]] | member[p[6]] | member[p[7]]) {
      MarkGroup(groups, x);
      any = true;
    }
  }
  return FindTail(src, x, width, slots, groups) || any;
}

__attribute__((target("avx2"))) bool FindAvx2(const uint8_t* src, int width,
                                              const SlotFinder& slots, uint64_t* groups) {
  const __m256i lowTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(slots.low)));
  const __m256i highTable =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(slots.high)));
  const __m256i bitTable = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                            -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32,
                                            64, -128);
  const __m256i keep = _mm256_set1_epi8(static_cast<char>(0x8F));
  const __m256i top = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  uint64_t found = 0;
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    const __m256i lowBits = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(v, keep));
    const __m256i highBits =
        _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_xor_si256(v, top), keep));
    const __m256i which =
        _mm256_shuffle_epi8(bitTable, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i hit = _mm256_and_si256(_mm256_or_si256(lowBits, highBits), which);
    // One bit for each group of 8 pixels (a 64-bit lane) that holds none.
    const int none = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(hit, zero)));
    const uint64_t four = static_cast<uint64_t>(~none & 0xF);
    if (four != 0) {
      const int g = x >> kSlotGroupShift;
      groups[g >> 6] |= four << (g & 63);
      found |= four;
    }
  }
  return FindTail(src, x, width, slots, groups) || found != 0;
}

FindFn ChooseFind() { return __builtin_cpu_supports("avx2") ? FindAvx2 : FindScalar; }

RowFn rowFn = ChooseRow();
FindFn findFn = ChooseFind();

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
  for (int y = top; y < bottom; ++y)
    rowFn(surface.row(y), out + (y - top) * outStridePixels, width, lut);
}

void ConvertSpan(const Surface& surface, const uint32_t lut[256], int y, int x0, int x1,
                 uint32_t* out) {
  if (x0 >= x1) return;
  if (surface.bytesPerPixel != 1) {
    std::memcpy(out, surface.row(y) + static_cast<size_t>(x0) * 4, static_cast<size_t>(x1 - x0) * 4);
    return;
  }
  rowFn(surface.row(y) + x0, out, x1 - x0, lut);
}

SlotSet ChangedSlots(const uint32_t before[256], const uint32_t after[256]) {
  SlotSet changed;
  for (int i = 0; i < 256; ++i)
    if (before[i] != after[i]) changed.add(i);
  return changed;
}

SlotFinder::SlotFinder(const SlotSet& slots) : none(slots.empty()) {
  for (int i = 0; i < 256; ++i) member[i] = slots.has(i) ? 1 : 0;
  for (int l = 0; l < 16; ++l) {
    low[l] = high[l] = 0;
    for (int h = 0; h < 8; ++h) {
      if (slots.has(h << 4 | l)) low[l] = static_cast<uint8_t>(low[l] | 1 << h);
      if (slots.has((h + 8) << 4 | l)) high[l] = static_cast<uint8_t>(high[l] | 1 << h);
    }
  }
}

bool SlotFinder::find(const Surface& surface, int y, int width, uint64_t* groups) const {
  if (width <= 0 || none || surface.bytesPerPixel != 1) return false;
  return findFn(surface.row(y), width, *this, groups);
}

void ConvertUsePlainCode(bool plain) {
  rowFn = plain ? RowSse2 : ChooseRow();
  findFn = plain ? FindScalar : ChooseFind();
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
