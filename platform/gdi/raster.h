// Rasterisation shared by the line, shape and curve calls: a painter that
// fills clipped spans in one colour, one-pixel lines, wide round-ended
// strokes, and polygon filling by either fill rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gdi_internal.h"
#include "pixels.h"

namespace sub::gdi {

// Floor and ceiling of a / b for b > 0, exact for any numerator.
inline __int128 FloorDiv(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline __int128 CeilDiv(__int128 a, __int128 b) { return -FloorDiv(-a, b); }

// Fills spans of one row in one device value, through the context's clip.
template <class F>
struct Painter {
  DeviceContext& dc;
  typename F::Pixel value;
  bool drawn = false;

  Painter(DeviceContext& context, uint32_t deviceValue)
      : dc(context), value(static_cast<typename F::Pixel>(deviceValue)) {}

  void Span(int64_t y, int64_t x0, int64_t x1) {
    Surface& s = *dc.surface;
    drawn |= ForEachClippedSpan(dc, x0, y, x1, y + 1, [&](int row, int a, int b) {
      F::Fill(F::Row(s, row) + a, b - a, value);
    });
  }
};

// Runs fn(painter) with a painter of the surface's format in the device
// value of color, and marks the surface changed when anything was drawn.
template <class Fn>
void Paint(DeviceContext& dc, COLORREF color, Fn&& fn) {
  Surface& s = *dc.surface;
  const uint32_t value = DeviceColor(dc, color, s.bytesPerPixel);
  const bool drawn = WithPixelFormat(s, [&](auto format) {
    Painter<decltype(format)> painter(dc, value);
    fn(painter);
    return painter.drawn;
  });
  if (drawn) ++s.version;
}

// A one-pixel line from (x0, y0) towards (x1, y1), by the platform's
// diamond rule for integer end points: one pixel per column of a line that
// is wider than high (per row otherwise), the pixel whose centre is nearest
// to the line, and where the line passes exactly half way between two
// pixels, the upper one (of two in a column) or the left one (of two in a
// row). The first pixel is drawn and the last one left out, as the
// platform does, so that joined lines draw their common point once.
//
// Only the steps whose major coordinate lies inside the clip bounds are
// visited, so ends far off the surface cost nothing; the minor coordinate
// of the first visited step is found exactly with a wide division, the
// rest by an error term.
template <class P>
void CosmeticLine(P& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const int64_t n = dMajor < 0 ? -dMajor : dMajor;
  if (n == 0) return;
  const int64_t step = dMajor < 0 ? -1 : 1;
  const RECT b = ClipBounds(painter.dc);
  const int64_t lo = xMajor ? b.left : b.top, hi = xMajor ? b.right : b.bottom;
  const int64_t minorLo = xMajor ? b.top : b.left, minorHi = xMajor ? b.bottom : b.right;
  if (lo >= hi || minorLo >= minorHi) return;
  // Steps t in [0, n) at major coordinate major0 + step * t inside [lo, hi).
  int64_t t0, t1;
  if (step > 0) {
    t0 = lo - major0;
    t1 = hi - major0;
  } else {
    t0 = major0 - hi + 1;
    t1 = major0 - lo + 1;
  }
  if (t0 < 0) t0 = 0;
  if (t1 > n) t1 = n;
  if (t0 >= t1) return;
  // Minor offset at step t: the exact offset t * dMinor / n rounded to the
  // nearest integer, halves towards the smaller coordinate, which is
  // ceil((2 t dMinor - n) / 2n). Kept as q and r with
  // 2 t dMinor - n = q * 2n - r, 0 <= r < 2n.
  const int64_t twoN = 2 * n;
  const __int128 a = __int128{2} * t0 * dMinor - n;
  int64_t q = static_cast<int64_t>(CeilDiv(a, twoN));
  int64_t r = static_cast<int64_t>(__int128{q} * twoN - a);
  const int64_t twoD = 2 * dMinor;
  for (int64_t t = t0; t < t1; ++t) {
    const int64_t major = major0 + step * t, minor = minor0 + q;
    if (minor >= minorLo && minor < minorHi) {
      if (xMajor)
        painter.Span(minor, major, major + 1);
      else
        painter.Span(major, minor, minor + 1);
    }
    r -= twoD;
    if (r < 0) {
      r += twoN;
      ++q;
    } else if (r >= twoN) {
      r -= twoN;
      --q;
    }
  }
}

// The x interval [lo, hi] of one row of a convex shape, empty when lo > hi.
struct RowInterval {
  double lo = 1.0;
  double hi = 0.0;
  bool Empty() const { return lo > hi; }
  void Add(double a, double b) {
    if (a > b) return;
    if (Empty()) {
      lo = a;
      hi = b;
    } else {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
  }
};

// Pixels are sampled a hair right of and below their centres: a centre
// exactly on the outline of a shape then belongs to it on the shape's left
// and top sides and not on its right and bottom sides, the platform's fill
// convention.
constexpr double kSampleDx = 1.0 / 1024;
constexpr double kSampleDy = 1.0 / 4096;

// Paints the pixels of row y whose sample points fall inside interval.
template <class P>
void PaintInterval(P& painter, int64_t y, const RowInterval& interval) {
  if (interval.Empty()) return;
  const double from = std::floor(interval.lo - kSampleDx) + 1;
  const double to = std::ceil(interval.hi - kSampleDx);
  if (from >= to) return;
  painter.Span(y, static_cast<int64_t>(from), static_cast<int64_t>(to));
}

// A stroke of a wide pen from (x0, y0) to (x1, y1): every point within half
// the pen's width of the segment, so both ends are round, and strokes that
// meet at a point join round (the platform's default geometric pen). Rows
// outside the clip bounds are never visited.
template <class P>
void WideLine(P& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  const double r = width / 2.0;
  const RECT b = ClipBounds(painter.dc);
  const double top = std::max<double>(std::floor(std::min(y0, y1) - r) , b.top);
  const double bottom = std::min<double>(std::ceil(std::max(y0, y1) + r) + 1, b.bottom);
  const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
  const double ax = static_cast<double>(x0), ay = static_cast<double>(y0);
  auto disc = [&](RowInterval& row, double cx, double cy, double y) {
    const double h = y - cy;
    if (h * h >= r * r) return;
    const double half = std::sqrt(r * r - h * h);
    row.Add(cx - half, cx + half);
  };
  // lo <= c * x + k <= hi narrows [from, to].
  auto narrow = [](double c, double k, double lo, double hi, double& from, double& to) {
    if (c == 0) {
      if (k < lo || k > hi) from = 1, to = 0;
      return;
    }
    double a = (lo - k) / c, e = (hi - k) / c;
    if (a > e) std::swap(a, e);
    from = std::max(from, a);
    to = std::min(to, e);
  };
  for (int64_t py = static_cast<int64_t>(top); py < static_cast<int64_t>(bottom); ++py) {
    const double y = static_cast<double>(py) + kSampleDy;
    RowInterval row;
    disc(row, ax, ay, y);
    disc(row, static_cast<double>(x1), static_cast<double>(y1), y);
    if (length > 0) {
      // Along the segment 0 <= s <= length, across it |h| <= r, with
      // s = (x - ax) ux + (y - ay) uy and h = -(x - ax) uy + (y - ay) ux.
      double from = -HUGE_VAL, to = HUGE_VAL;
      narrow(ux, -ax * ux + (y - ay) * uy, 0, length, from, to);
      narrow(-uy, ax * uy + (y - ay) * ux, -r, r, from, to);
      row.Add(from, to);
    }
    PaintInterval(painter, py, row);
  }
}

// A stroke with a pen of the given width: one-pixel lines for widths 0 and
// 1, round-ended strokes above.
template <class P>
void Stroke(P& painter, int width, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (width <= 1)
    CosmeticLine(painter, x0, y0, x1, y1);
  else
    WideLine(painter, x0, y0, x1, y1, width);
}

// ---- Filled shapes ---------------------------------------------------------

struct Point64 {
  int64_t x = 0;
  int64_t y = 0;
};

// Calls span(y, x0, x1) for the pixels of a polygon on each row y in
// [top, bottom), by the fill mode (ALTERNATE: inside where an odd number of
// edges lie to the left; WINDING: where the edges to the left do not cancel
// out). The platform's fill convention: a pixel whose centre is on an edge
// belongs to the polygon when the edge is a left or a top one, so shapes
// that share an edge never share a pixel. An edge counts on a row when the
// row is in [its upper end, its lower end); a pixel lies right of a
// crossing at x when px >= x, i.e. px >= ceil(x), so each crossing is kept
// as the exact ceiling of its x.
template <class SpanFn>
void PolygonSpans(const Point64* points, size_t count, int mode, int64_t top, int64_t bottom,
                  SpanFn&& span) {
  if (count < 3) return;
  int64_t minY = points[0].y, maxY = points[0].y;
  for (size_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  top = std::max(top, minY);
  bottom = std::min(bottom, maxY);
  struct Crossing {
    int64_t x;
    int direction;
  };
  std::vector<Crossing> crossings;
  crossings.reserve(count);
  for (int64_t y = top; y < bottom; ++y) {
    crossings.clear();
    for (size_t i = 0; i < count; ++i) {
      const Point64& a = points[i];
      const Point64& b = points[i + 1 == count ? 0 : i + 1];
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const Point64& upper = down ? a : b;
      const Point64& lower = down ? b : a;
      if (y < upper.y || y >= lower.y) continue;
      // x = upper.x + (y - upper.y) (lower.x - upper.x) / (lower.y - upper.y)
      const __int128 d = lower.y - upper.y;
      const __int128 n = __int128{upper.x} * d + __int128{y - upper.y} * (lower.x - upper.x);
      crossings.push_back({static_cast<int64_t>(CeilDiv(n, d)), down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      const bool inside = mode == WINDING ? winding != 0 : (i % 2) == 0;
      if (inside && crossings[i].x < crossings[i + 1].x) span(y, crossings[i].x, crossings[i + 1].x);
    }
  }
}

// The pixels [x0, x1) of row y of the ellipse inscribed in the box
// [left, right) x [top, bottom): those whose centres lie inside it or on it.
// The box is the figure's whole extent, so the ellipse is as wide as the
// box and leaves out its right and bottom edges, like a filled rectangle.
// With X = 2 px + 1 - (left + right) and Y = 2 py + 1 - (top + bottom), in
// half pixels from the centre, a centre is inside when
// X^2 h^2 + Y^2 w^2 <= w^2 h^2. False when the row holds no pixel.
inline bool EllipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y,
                       int64_t& x0, int64_t& x1) {
  const int64_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return false;
  const int64_t Y = 2 * y + 1 - (top + bottom);
  if (Y < -h || Y > h) return false;
  // The largest X with X^2 h^2 <= w^2 (h^2 - Y^2).
  const long double limit = static_cast<long double>(w) * w * (static_cast<long double>(h) * h - static_cast<long double>(Y) * Y);
  int64_t X = static_cast<int64_t>(std::sqrt(limit) / h);
  if (w < (int64_t{1} << 31) && h < (int64_t{1} << 31)) {
    const __int128 exact = __int128{w} * w * (__int128{h} * h - __int128{Y} * Y);
    auto fits = [&](int64_t v) { return __int128{v} * v * h * h <= exact; };
    while (X > 0 && !fits(X)) --X;
    while (fits(X + 1)) ++X;
  }
  // 2 px + 1 - (left + right) in [-X, X].
  const int64_t c = left + right - 1;
  x0 = static_cast<int64_t>(CeilDiv(c - X, 2));
  x1 = static_cast<int64_t>(FloorDiv(c + X, 2)) + 1;
  return x0 < x1;
}

// The pen a drawing call strokes with: its width and colour, or none.
struct PenStroke {
  bool visible = false;
  int width = 1;
  COLORREF color = 0;
};
PenStroke SelectedPen(const DeviceContext& dc);

}  // namespace sub::gdi
