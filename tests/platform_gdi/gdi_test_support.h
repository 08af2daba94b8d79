// A tiny canvas with its own device context, and DIB builders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Inside a polygon by its fill mode, by the fill convention: an edge counts
// on the rows from its upper end to just above its lower end, and it lies
// left of a pixel whose centre is right of it or on it (so left and top
// edges belong to the polygon, right and bottom ones do not). The edges
// left of the pixel are counted (ALTERNATE) or summed by direction
// (WINDING). Exact for points of any integer type.
template <class Point>
bool InPolygon(int x, int y, const std::vector<Point>& p, int mode) {
  int crossings = 0, winding = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    const __int128 ay = a.y, by = b.y, ax = a.x, bx = b.x;
    if (ay == by || y < std::min(ay, by) || y >= std::max(ay, by)) continue;
    // The crossing ax + (y - ay) (bx - ax) / (by - ay) at or left of x.
    const __int128 lhs = (x - ax) * (by - ay), rhs = (y - ay) * (bx - ax);
    if (by > ay ? lhs < rhs : lhs > rhs) continue;
    ++crossings;
    winding += by > ay ? 1 : -1;
  }
  return mode == WINDING ? winding != 0 : crossings % 2 == 1;
}

// Inside the elliptic region CreateEllipticRgn makes for the box (l, t, r,
// b), read back through a clip on a canvas of its own. The calls that share
// its rows are checked against it: Ellipse fills the region of its box one
// pixel larger each way, and a wide pen's round end is such a region. The
// region of the last box asked for is kept.
inline bool InEllipticRegion(int x, int y, int l, int t, int r, int b) {
  struct Kept {
    int l = 0, t = 0, r = 0, b = 0;
    std::vector<bool> inside;
  };
  static Kept kept;
  if (kept.inside.empty() || kept.l != l || kept.t != t || kept.r != r || kept.b != b) {
    kept = Kept{l, t, r, b, {}};
    const int w = std::max(1, r - l), h = std::max(1, b - t);
    auto canvas = sub::SurfaceCreateWithBytes(w, h, 1);
    HDC scratch = sub::DeviceContextCreate(canvas);
    HRGN region = CreateEllipticRgn(0, 0, r - l, b - t);  // the same rows wherever the box lies
    SelectClipRgn(scratch, region);
    DeleteObject(region);
    PatBlt(scratch, 0, 0, w, h, WHITENESS);
    kept.inside.resize(static_cast<size_t>(w) * h);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) kept.inside[static_cast<size_t>(yy * w + xx)] = canvas->row(yy)[xx] != 0;
    sub::DeviceContextDestroy(scratch);
  }
  const int w = std::max(1, r - l), h = std::max(1, b - t);
  if (x < l || y < t || x - l >= w || y - t >= h) return false;
  return kept.inside[static_cast<size_t>((y - t) * w + (x - l))];
}

// What Ellipse fills for the box [l, r) x [t, b) (given in order): the
// elliptic region of the box one pixel larger each way; a box of 2 pixels
// or less either way is filled as Rectangle fills it without a pen.
inline bool InEllipse(int x, int y, int l, int t, int r, int b) {
  if (r - l <= 2 || b - t <= 2) return Inside(x, y, l, t, r - 1, b - 1);
  return InEllipticRegion(x, y, l, t, r + 1, b + 1);
}

struct Point64 {
  int64_t x, y;
};

// A pen of width w > 1, by the platform's rule: the band along the segment
// and the pen's round end at both ends. The round end is the elliptic
// region of the box [-(w / 2), (w + 1) / 2 + 1) about the end point. The
// band runs between the ends moved across the line by the pen's width
// across it (w |dy| / length in x, w |dx| / length in y) halved and
// rounded to the nearest pixel, on one side as it is and on the other with
// half a pixel more; it fills like a polygon. Horizontal and vertical
// segments have a band of [-(w / 2), w - w / 2) across, from the start up
// to the end.
inline bool OnWideLine(int x, int y, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  const int64_t h = width / 2;
  auto inEnd = [&](int64_t ex, int64_t ey) {
    const int64_t dx = x - ex + h, dy = y - ey + h;  // in the box [0, w + 1) both ways
    return dx >= 0 && dy >= 0 && dx <= width && dy <= width &&
           InEllipticRegion(static_cast<int>(dx), static_cast<int>(dy), 0, 0, width + 1, width + 1);
  };
  if (inEnd(x0, y0) || inEnd(x1, y1)) return true;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return false;
  if (dy == 0) return y >= y0 - h && y < y0 - h + width && x >= std::min(x0, x1) && x < std::max(x0, x1);
  if (dx == 0) return x >= x0 - h && x < x0 - h + width && y >= std::min(y0, y1) && y < std::max(y0, y1);
  const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  const double acrossX = width * static_cast<double>(std::llabs(dy)) / length;
  const double acrossY = width * static_cast<double>(std::llabs(dx)) / length;
  // One side of the line takes the halves as rounded, the other the halves
  // with half a pixel more; which side is which, and the signs, follow the
  // quadrant of the direction. a and b are the offsets of the two sides.
  const int64_t smallX = std::llround(acrossX / 2), smallY = std::llround(acrossY / 2);
  const int64_t largeX = std::llround((acrossX + 1) / 2), largeY = std::llround((acrossY + 1) / 2);
  int64_t ax, ay, bx, by;
  if (dx > 0 && dy > 0) { ax = -smallX; ay = smallY; bx = largeX; by = -largeY; }
  else if (dx < 0 && dy > 0) { ax = -smallX; ay = -smallY; bx = largeX; by = largeY; }
  else if (dx > 0) { ax = largeX; ay = largeY; bx = -smallX; by = -smallY; }
  else { ax = largeX; ay = -largeY; bx = -smallX; by = smallY; }
  const std::vector<Point64> band = {{x0 + ax, y0 + ay}, {x0 + bx, y0 + by}, {x1 + bx, y1 + by}, {x1 + ax, y1 + ay}};
  return InPolygon(x, y, band, ALTERNATE);
}

inline COLORREF EntryColor(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

}  // namespace gdi_test
