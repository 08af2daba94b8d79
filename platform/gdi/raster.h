// Rasterisation shared by the line, shape and curve calls: a painter that
// fills clipped spans in one colour, one-pixel lines, and polygon filling
// by either fill rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ellipses.h"
#include "gdi_internal.h"
#include "pixels.h"

namespace sub::gdi {

// Floor and ceiling of a / b for b > 0, exact for any numerator.
inline __int128 FloorDiv(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline __int128 CeilDiv(__int128 a, __int128 b) { return -FloorDiv(-a, b); }

// Fills spans of one row in one device value, through the context's clip,
// and notes on the surface what it fills.
template <class F>
struct Painter {
  DeviceContext& dc;
  typename F::Pixel value;
  bool drawn = false;
  SpanClipper clipper;
  // The tiles of the row painted last, noted on the surface when the
  // painter moves to another row or finishes.
  int noteRow = -1;
  uint64_t noteTiles = 0;

  Painter(DeviceContext& context, uint32_t deviceValue)
      : dc(context), value(static_cast<typename F::Pixel>(deviceValue)), clipper(context) {
    SurfacePrepareNotes(*dc.surface);
  }

  void Span(int64_t y, int64_t x0, int64_t x1) {
    Surface& s = *dc.surface;
    drawn |= clipper.Row(y, x0, x1, [&](int row, int a, int b) {
      F::Fill(F::Row(s, row) + a, b - a, value);
      if (row != noteRow) {
        Note();
        noteRow = row;
      }
      noteTiles |= SurfaceTilesOf(s, a, b);
    });
  }
  void Note() {
    if (noteRow >= 0) SurfaceNoteTiles(*dc.surface, noteRow, noteTiles);
    noteRow = -1;
    noteTiles = 0;
  }
};

// Runs fn(painter) with a painter of the surface's format in the device
// value of color, and marks the surface changed when anything was drawn.
template <class Fn>
void Paint(DeviceContext& dc, COLORREF color, Fn&& fn) {
  Surface& s = *dc.surface;
  const uint32_t value = DeviceColor(dc, color, s.bytesPerPixel);
  // Only the spans drawn are noted, so a presentation sends only those.
  WithPixelFormat(s, [&](auto format) {
    Painter<decltype(format)> painter(dc, value);
    fn(painter);
    painter.Note();
    if (painter.drawn) SurfaceMarkDrawn(s);
  });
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

// ---- Filled shapes ---------------------------------------------------------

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
  // Each edge that is not horizontal, from its upper end.
  struct Edge {
    int64_t upperY, lowerY;
    int64_t x0, y0, dx, d;  // upper end, run and rise
    int direction;
  };
  // An edge while a row is in its range: its crossing as q = ceil(n / d)
  // and the remainder r = q d - n in [0, d), stepped row by row without
  // division. Kept by value in one array, in the order of q.
  struct Active {
    int64_t q, r, stepQ, stepR, d, lowerY;
    int direction;
  };
  std::vector<Edge> edges;
  edges.reserve(count);
  int64_t minY = INT64_MAX, maxY = INT64_MIN;
  for (size_t i = 0; i < count; ++i) {
    const Point64& a = points[i];
    const Point64& b = points[i + 1 == count ? 0 : i + 1];
    if (a.y == b.y) continue;
    const bool down = b.y > a.y;
    const Point64& upper = down ? a : b;
    const Point64& lower = down ? b : a;
    Edge e{};
    e.upperY = upper.y;
    e.lowerY = lower.y;
    e.x0 = upper.x;
    e.y0 = upper.y;
    e.dx = lower.x - upper.x;
    e.d = lower.y - upper.y;
    e.direction = down ? 1 : -1;
    edges.push_back(e);
    minY = std::min(minY, upper.y);
    maxY = std::max(maxY, lower.y);
  }
  top = std::max(top, minY);
  bottom = std::min(bottom, maxY);
  if (top >= bottom) return;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& l, const Edge& r) { return l.upperY < r.upperY; });
  std::vector<Active> active;
  active.reserve(edges.size());
  size_t next = 0;
  for (int64_t y = top; y < bottom; ++y) {
    // Edges that start on this row (or above the first row) join; the
    // edges that ended were dropped when the last row stepped.
    bool joined = false;
    while (next < edges.size() && edges[next].upperY <= y) {
      const Edge& e = edges[next++];
      if (e.lowerY <= y) continue;
      // x at row y: x0 + (y - y0) dx / d, taken as its ceiling.
      const __int128 n = __int128{e.x0} * e.d + __int128{y - e.y0} * e.dx;
      const __int128 q = CeilDiv(n, e.d);
      const int64_t stepQ = static_cast<int64_t>(FloorDiv(e.dx, e.d));
      active.push_back(Active{static_cast<int64_t>(q), static_cast<int64_t>(q * e.d - n), stepQ,
                              e.dx - stepQ * e.d, e.d, e.lowerY, e.direction});
      joined = true;
    }
    // The active edges stay sorted by their crossing from row to row, so
    // an insertion sort has little to move; it runs only when two edges
    // crossed or one joined.
    const size_t n = active.size();
    Active* a = active.data();
    bool sorted = !joined;
    for (size_t i = 1; sorted && i < n; ++i) sorted = a[i - 1].q <= a[i].q;
    if (!sorted) {
      for (size_t i = 1; i < n; ++i) {
        if (a[i - 1].q <= a[i].q) continue;
        const Active e = a[i];
        size_t j = i;
        for (; j > 0 && a[j - 1].q > e.q; --j) a[j] = a[j - 1];
        a[j] = e;
      }
    }
    // Spans: ALTERNATE from each even edge to the next; WINDING wherever
    // the edges to the left do not cancel out.
    if (mode == WINDING) {
      int winding = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        winding += a[i].direction;
        if (winding != 0 && a[i].q < a[i + 1].q) span(y, a[i].q, a[i + 1].q);
      }
    } else {
      for (size_t i = 0; i + 1 < n; i += 2)
        if (a[i].q < a[i + 1].q) span(y, a[i].q, a[i + 1].q);
    }
    // On to the next row: n grows by dx = stepQ d + stepR, so q by stepQ,
    // and by one more when the remainder runs out; edges that end there
    // leave, the others keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      Active e = a[i];
      if (e.lowerY <= y + 1) continue;
      // Without a branch: which way it goes is as good as random.
      e.r -= e.stepR;
      const int64_t borrow = e.r >> 63;  // -1 when the remainder ran out
      e.r += borrow & e.d;
      e.q += e.stepQ - borrow;
      a[kept++] = e;
    }
    active.resize(kept);
  }
}

// The pen a drawing call strokes with: its width and colour, or none.
struct PenStroke {
  bool visible = false;
  int width = 1;
  COLORREF color = 0;
};
inline PenStroke SelectedPen(const DeviceContext& dc) {
  PenStroke stroke;
  const Pen* pen = dc.penObject;
  if (pen == nullptr || pen->style == PS_NULL) return stroke;
  stroke.visible = true;
  // A negative width is taken as its size.
  stroke.width = pen->width < 0 ? -pen->width : pen->width;
  stroke.color = pen->color;
  return stroke;
}

}  // namespace sub::gdi
