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
    // One-pixel lines fill a pixel at a time.
    if (n == 1) {
      *p = static_cast<Pixel>(value);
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
