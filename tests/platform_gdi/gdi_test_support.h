// A tiny canvas with its own device context, and DIB builders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "substitute.h"
#include "gdi/screen.h"
#include "winapi.h"

namespace gdi_test {

// A surface of width x height in one format, a device context on it, and a
// check at the end that the test left no GDI object behind.
class Canvas : public ::testing::Test {
 protected:
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 6;

  void SetUp() override {
    liveAtStart = SubLiveGdiObjects();
    Open(kWidth, kHeight, 1);
  }
  void TearDown() override {
    Close();
    SubSetDisplayBits(8);
    EXPECT_EQ(SubLiveGdiObjects(), liveAtStart) << "GDI objects leaked";
  }

  void Open(int width, int height, int bytesPerPixel) {
    Close();
    surface = sub::SurfaceCreateWithBytes(width, height, bytesPerPixel);
    dc = sub::DeviceContextCreate(surface);
  }
  void Close() {
    if (dc != nullptr) sub::DeviceContextDestroy(dc);
    dc = nullptr;
  }

  // Stored value of a pixel: an index on a 1-byte surface, 0x00RRGGBB on a
  // 4-byte one.
  uint32_t At(int x, int y) const {
    const uint8_t* row = surface->row(y);
    if (surface->bytesPerPixel == 1) return row[x];
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  void FillIndices(uint8_t value) {
    std::fill(surface->pixels.begin(), surface->pixels.end(), value);
  }

  std::shared_ptr<sub::Surface> surface;
  HDC dc = nullptr;
  int liveAtStart = 0;
};

// A logical palette of n entries made by entry(i).
template <class EntryFn>
HPALETTE MakePalette(int n, EntryFn entry) {
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(n);
  for (int i = 0; i < n; ++i) lp->palPalEntry[i] = entry(i);
  return CreatePalette(lp);
}

// The animated palette of the savers: 235 reserved entries, all distinct.
inline PALETTEENTRY AnimatedEntry(int i) {
  return PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, PC_RESERVED};
}
inline HPALETTE MakeAnimatedPalette() { return MakePalette(235, AnimatedEntry); }

// An 8-bit DIB: header, a colour table of 256 slots and padded rows.
struct Dib {
  struct {
    BITMAPINFOHEADER header;
    union {
      WORD indices[256];
      RGBQUAD quads[256];
    };
  } info = {};
  std::vector<uint8_t> bits;
  int stride = 0;

  // width x |height| pixels; pixel(x, scan) gives the value of each pixel,
  // scans counted in storage order.
  template <class PixelFn>
  Dib(int width, int height, PixelFn pixel) {
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    stride = (width + 3) & ~3;
    const int scans = height < 0 ? -height : height;
    bits.assign(static_cast<size_t>(stride) * scans, 0xEE);  // padding bytes stand out
    for (int s = 0; s < scans; ++s)
      for (int x = 0; x < width; ++x) bits[s * stride + x] = pixel(x, s);
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

// A canvas whose pixels all differ (index x + 8y + 20) and, for the blits,
// the animated palette realised: entry i draws hardware index i + 10.
class Drawing : public Canvas {
 protected:
  void SetUp() override {
    Canvas::SetUp();
    palette = MakeAnimatedPalette();
    previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    Pattern();
  }
  void TearDown() override {
    SelectPalette(dc, previous, FALSE);
    DeleteObject(palette);
    Canvas::TearDown();
  }
  // A canvas of another size, with the animated palette selected.
  void Reopen(int width, int height) {
    Open(width, height, 1);
    SelectPalette(dc, palette, FALSE);
    Pattern();
  }
  static uint32_t Background(int x, int y) { return static_cast<uint32_t>(x + 8 * y + 20); }
  void Pattern() {
    for (int y = 0; y < surface->height; ++y)
      for (int x = 0; x < surface->width; ++x) surface->row(y)[x] = static_cast<uint8_t>(Background(x, y));
  }
  // Every pixel against expected(x, y).
  void ExpectPixels(const std::function<uint32_t(int, int)>& expected) {
    for (int y = 0; y < surface->height; ++y)
      for (int x = 0; x < surface->width; ++x)
        ASSERT_EQ(At(x, y), expected(x, y)) << "pixel (" << x << ", " << y << ")";
  }
  // Every pixel: value where lit(x, y), the background elsewhere.
  void ExpectPainted(uint32_t value, const std::function<bool(int, int)>& lit) {
    ExpectPixels([&](int x, int y) { return lit(x, y) ? value : Background(x, y); });
  }

  HPALETTE palette = nullptr;
  HPALETTE previous = nullptr;
};

inline bool Inside(int x, int y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// ---- Models of the drawing rules, pixel by pixel ----------------------------

// The diamond rule for integer end points, pixel by pixel: a line wider
// than high lights the pixel of column x (from x0 up to, not including, x1)
// whose row lies within half a pixel of the line, the upper one on a tie;
// a line higher than wide likewise per row, the left one on a tie.
inline bool OnThinLine(int x, int y, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const int64_t n = std::llabs(dMajor);
  if (n == 0) return false;
  const int64_t major = xMajor ? x : y, minor = xMajor ? y : x;
  const int64_t t = (major - (xMajor ? x0 : y0)) * (dMajor < 0 ? -1 : 1);
  if (t < 0 || t >= n) return false;
  // 2n (minor - exact minor), which must lie in [-n, n).
  const __int128 e = __int128{2} * n * (minor - (xMajor ? y0 : x0)) - __int128{2} * t * dMinor;
  return e >= -n && e < n;
}

// A pen of width w > 1: the points within w / 2 of the segment, sampled a
// hair right of and below each pixel's centre (the fill convention: left
// and top outlines belong to the shape, right and bottom ones do not).
inline bool OnWideLine(int x, int y, double x0, double y0, double x1, double y1, int width) {
  const double px = x + 1.0 / 1024, py = y + 1.0 / 4096;
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return ex * ex + ey * ey <= width * width / 4.0;
}

// Inside a polygon by its fill mode, sampled a hair right of and below the
// pixel's centre (so left and top edges belong to it, right and bottom ones
// do not): the edges that cross the row to the left of the sample point,
// counted (ALTERNATE) or summed by direction (WINDING).
inline bool InPolygon(int x, int y, const std::vector<POINT>& p, int mode) {
  const double px = x + 1.0 / 1024, py = y + 1.0 / (1 << 20);
  int crossings = 0, winding = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const POINT& a = p[i];
    const POINT& b = p[(i + 1) % p.size()];
    if ((a.y < py) == (b.y < py)) continue;
    const double cx = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
    if (cx >= px) continue;
    ++crossings;
    winding += b.y > a.y ? 1 : -1;
  }
  return mode == WINDING ? winding != 0 : crossings % 2 == 1;
}

// Inside the ellipse inscribed in [l, r) x [t, b): the pixel's centre, in
// half pixels from the ellipse's centre, satisfies X^2 h^2 + Y^2 w^2 <= w^2 h^2.
inline bool InEllipse(int x, int y, int64_t l, int64_t t, int64_t r, int64_t b) {
  const int64_t w = r - l, h = b - t;
  if (w <= 0 || h <= 0) return false;
  const int64_t X = 2 * x + 1 - (l + r), Y = 2 * y + 1 - (t + b);
  return X * X * h * h + Y * Y * w * w <= w * w * h * h;
}

inline COLORREF EntryColor(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

}  // namespace gdi_test
