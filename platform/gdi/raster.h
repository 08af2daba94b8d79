// Rasterisation shared by the line, shape and curve calls: a painter that
// fills clipped spans in one colour, one-pixel lines, wide round-ended
// strokes, and polygon filling by either fill rule.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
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

// A stroke of a wide pen from (x0, y0) to (x1, y1): every point within
// half the pen's width of the segment, so both ends are round, and strokes
// that meet at a point join round (the platform's default geometric pen).
class Capsule {
 public:
  Capsule(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width)
      : ax_(static_cast<double>(x0)), ay_(static_cast<double>(y0)),
        bx_(static_cast<double>(x1)), by_(static_cast<double>(y1)), r_(width / 2.0),
        ay64_(y0), by64_(y1), discs_(DiscHalfWidths(width)) {
    const double dx = bx_ - ax_, dy = by_ - ay_;
    length_ = std::sqrt(dx * dx + dy * dy);
    ux_ = length_ > 0 ? dx / length_ : 0;
    uy_ = length_ > 0 ? dy / length_ : 0;
    // The band between the ends: 0 <= s <= length along the segment and
    // |h| <= r across it, with s = (x - ax) ux + (y - ay) uy and
    // h = (y - ay) ux - (x - ax) uy. On a row each is an interval of x
    // whose ends move linearly with y, so they are set up once here.
    sSlope_ = ux_ != 0 ? -uy_ / ux_ : 0;
    sEnd_ = ux_ != 0 ? length_ / ux_ : 0;
    hSlope_ = uy_ != 0 ? ux_ / uy_ : 0;
    hEnd_ = uy_ != 0 ? r_ / uy_ : 0;
  }
  // Rows [Top(), Bottom()) hold the whole stroke.
  int64_t Top() const { return static_cast<int64_t>(std::floor(std::min(ay_, by_) - r_)); }
  int64_t Bottom() const { return static_cast<int64_t>(std::ceil(std::max(ay_, by_) + r_)) + 1; }

  // The stroke's interval on the sample line of row py; the disc of the
  // start and the band always, the disc of the end when endDisc (a chain of
  // strokes has that disc as the next stroke's start).
  RowInterval Row(int64_t py, bool endDisc) const {
    const double y = static_cast<double>(py) + kSampleDy, t = y - ay_;
    RowInterval row;
    Disc(row, ax_, py - ay64_);
    if (endDisc) Disc(row, bx_, py - by64_);
    if (length_ > 0) {
      double from = -HUGE_VAL, to = HUGE_VAL;
      bool empty = false;
      if (ux_ != 0) {
        double lo = ax_ + t * sSlope_, hi = lo + sEnd_;
        if (lo > hi) std::swap(lo, hi);
        from = lo;
        to = hi;
      } else {
        const double along = t * uy_;
        empty = along < 0 || along > length_;
      }
      if (uy_ != 0) {
        const double mid = ax_ + t * hSlope_;
        double lo = mid - hEnd_, hi = mid + hEnd_;
        if (lo > hi) std::swap(lo, hi);
        from = std::max(from, lo);
        to = std::min(to, hi);
      } else {
        const double across = t * ux_;
        empty |= across < -r_ || across > r_;
      }
      if (!empty) row.Add(from, to);
    }
    return row;
  }

 private:
  // Half the width of a disc of the pen on the sample line of the row k
  // rows below its centre, for every k that meets it (negative where none
  // does): one table per pen width, kept while that width is in use, so
  // rows take no square root.
  struct DiscTable {
    int64_t reach = 0;  // |k| <= reach
    std::vector<double> half;
  };
  static std::shared_ptr<const DiscTable> DiscHalfWidths(int width) {
    thread_local int lastWidth = -1;
    thread_local std::shared_ptr<const DiscTable> last;
    if (width != lastWidth) {
      auto table = std::make_shared<DiscTable>();
      const double r = width / 2.0;
      table->reach = static_cast<int64_t>(std::ceil(r)) + 1;
      table->half.assign(static_cast<size_t>(2 * table->reach + 1), -1.0);
      for (int64_t k = -table->reach; k <= table->reach; ++k) {
        const double h = static_cast<double>(k) + kSampleDy;
        if (h * h < r * r) table->half[static_cast<size_t>(k + table->reach)] = std::sqrt(r * r - h * h);
      }
      last = std::move(table);
      lastWidth = width;
    }
    return last;
  }
  // The disc about (cx, the row's y - k) on the row.
  void Disc(RowInterval& row, double cx, int64_t k) const {
    if (k < -discs_->reach || k > discs_->reach) return;
    const double half = discs_->half[static_cast<size_t>(k + discs_->reach)];
    if (half >= 0) row.Add(cx - half, cx + half);
  }

  double ax_, ay_, bx_, by_, r_;
  int64_t ay64_, by64_;
  std::shared_ptr<const DiscTable> discs_;
  double length_ = 0, ux_ = 0, uy_ = 0, sSlope_ = 0, sEnd_ = 0, hSlope_ = 0, hEnd_ = 0;
};

// Rows outside the clip bounds are never visited.
template <class P>
void WideLine(P& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  const Capsule capsule(x0, y0, x1, y1, width);
  const RECT b = ClipBounds(painter.dc);
  const int64_t top = std::max<int64_t>(capsule.Top(), b.top);
  const int64_t bottom = std::min<int64_t>(capsule.Bottom(), b.bottom);
  for (int64_t py = top; py < bottom; ++py) PaintInterval(painter, py, capsule.Row(py, true));
}

struct Point64 {
  int64_t x = 0;
  int64_t y = 0;
};

// A chain of wide strokes through points (closed: back to the first point
// as well), joined round. The same pixels as one WideLine per piece, but
// each row paints the run it has gathered from consecutive pieces once, and
// every joint's disc is worked out once: a curve flattened into many short
// pieces under a pen 200 pixels wide would otherwise paint each row many
// times over.
template <class P>
void WideChain(P& painter, const Point64* points, size_t count, bool closed, int width) {
  if (count == 0) return;
  if (count == 1) {
    WideLine(painter, points[0].x, points[0].y, points[0].x, points[0].y, width);
    return;
  }
  const size_t pieces = closed ? count : count - 1;
  const RECT b = ClipBounds(painter.dc);
  if (b.left >= b.right || b.top >= b.bottom) return;
  // The run gathered so far on each visible row.
  std::vector<RowInterval> pending(static_cast<size_t>(b.bottom - b.top));
  for (size_t i = 0; i < pieces; ++i) {
    const Point64& a = points[i];
    const Point64& e = points[i + 1 == count ? 0 : i + 1];
    const Capsule capsule(a.x, a.y, e.x, e.y, width);
    // An open chain's last piece brings its end's disc; every other end is
    // the next piece's start.
    const bool endDisc = !closed && i + 1 == pieces;
    const int64_t top = std::max<int64_t>(capsule.Top(), b.top);
    const int64_t bottom = std::min<int64_t>(capsule.Bottom(), b.bottom);
    for (int64_t py = top; py < bottom; ++py) {
      const RowInterval row = capsule.Row(py, endDisc);
      if (row.Empty()) continue;
      RowInterval& run = pending[static_cast<size_t>(py - b.top)];
      if (!run.Empty() && (row.lo > run.hi || row.hi < run.lo)) {
        PaintInterval(painter, py, run);  // apart from this piece's interval
        run = RowInterval{};
      }
      run.Add(row.lo, row.hi);
    }
  }
  for (size_t k = 0; k < pending.size(); ++k) PaintInterval(painter, b.top + static_cast<int64_t>(k), pending[k]);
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

// A chain of strokes through points, closed or open: one-pixel lines each
// leaving out its last pixel, or wide strokes joined round.
template <class P>
void StrokeChain(P& painter, int width, const Point64* points, size_t count, bool closed) {
  if (width > 1) {
    WideChain(painter, points, count, closed, width);
    return;
  }
  const size_t pieces = count < 2 ? 0 : closed ? count : count - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const Point64& a = points[i];
    const Point64& e = points[i + 1 == count ? 0 : i + 1];
    CosmeticLine(painter, a.x, a.y, e.x, e.y);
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
