// Pixel primitives, one set per surface format. A drawing call picks the set
// once (WithPixelFormat) and runs its whole loop with it, so no pixel pays
// for a format test.
#pragma once

#include <cstdint>
#include <cstring>

#include "surface.h"

namespace sub::gdi {

// 1 byte per pixel: the hardware palette index.
struct Indexed8 {
  using Pixel = uint8_t;
  static constexpr int kBytes = 1;
  static constexpr uint32_t kMask = 0xFF;
  static Pixel* Row(Surface& s, int y) { return s.row(y); }
  static const Pixel* Row(const Surface& s, int y) { return s.row(y); }
  static void Fill(Pixel* p, int n, uint32_t value) {
    // One-pixel lines fill a pixel at a time. Most spans of narrow strokes
    // are short too: they are stored here, with no call. Two stores of one
    // size, one at each end, cover any length from that size to twice it.
    if (n == 1) {
      *p = static_cast<Pixel>(value);
      return;
    }
    if (n <= 32) {
      const uint64_t bytes = 0x0101010101010101u * (value & kMask);
      if (n >= 16) {
        using Bytes16 = uint64_t __attribute__((vector_size(16)));
        const Bytes16 v = {bytes, bytes};
        std::memcpy(p, &v, 16);
        std::memcpy(p + n - 16, &v, 16);
      } else if (n >= 8) {
        std::memcpy(p, &bytes, 8);
        std::memcpy(p + n - 8, &bytes, 8);
      } else if (n >= 4) {
        const auto v = static_cast<uint32_t>(bytes);
        std::memcpy(p, &v, 4);
        std::memcpy(p + n - 4, &v, 4);
      } else if (n > 0) {
        const auto v = static_cast<Pixel>(value);
        p[0] = v;
        p[n / 2] = v;
        p[n - 1] = v;
      }
      return;
    }
    std::memset(p, static_cast<int>(value & kMask), static_cast<size_t>(n));
  }
};

// 4 bytes per pixel: 0x00RRGGBB.
struct Xrgb32 {
  using Pixel = uint32_t;
  static constexpr int kBytes = 4;
  static constexpr uint32_t kMask = 0xFFFFFF;
  // Rows start at multiples of 4 bytes of a heap block, so they are aligned.
  static Pixel* Row(Surface& s, int y) { return reinterpret_cast<Pixel*>(s.row(y)); }
  static const Pixel* Row(const Surface& s, int y) {
    return reinterpret_cast<const Pixel*>(s.row(y));
  }
  static void Fill(Pixel* p, int n, uint32_t value) {
    for (int i = 0; i < n; ++i) p[i] = value;
  }
};

template <class Format>
inline void InvertSpan(typename Format::Pixel* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<typename Format::Pixel>(~p[i] & Format::kMask);
}

template <class Format>
inline void XorSpan(typename Format::Pixel* p, int n, uint32_t value) {
  const auto v = static_cast<typename Format::Pixel>(value & Format::kMask);
  for (int i = 0; i < n; ++i) p[i] = static_cast<typename Format::Pixel>(p[i] ^ v);
}

// Runs fn(Format{}) with the primitives of the surface's format.
template <class Fn>
inline decltype(auto) WithPixelFormat(const Surface& s, Fn&& fn) {
  if (s.bytesPerPixel == 1) return fn(Indexed8{});
  return fn(Xrgb32{});
}

}  // namespace sub::gdi
