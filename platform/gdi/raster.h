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
  Surface& surface;
  typename F::Pixel value;
  bool drawn = false;
  SpanClipper clipper;
  // The tiles of the row painted last by Span, noted on the surface when
  // the painter moves to another row or finishes.
  int noteRow = -1;
  uint64_t noteTiles = 0;

  Painter(DeviceContext& context, uint32_t deviceValue)
      : dc(context),
        surface(*context.surface),
        value(static_cast<typename F::Pixel>(deviceValue)),
        clipper(context) {
    SurfacePrepareNotes(surface);
  }

  [[gnu::always_inline]] void Span(int64_t y, int64_t x0, int64_t x1) {
    Surface& s = surface;
    drawn |= clipper.Row(y, x0, x1, [&](int row, int a, int b) {
      F::Fill(F::Row(s, row) + a, b - a, value);
      if (row != noteRow) {
        Note();
        noteRow = row;
      }
      noteTiles |= SurfaceTilesOf(s, a, b);
    });
  }
  // The runs [xs[2i], xs[2i + 1]), i < n / 2, of row y, sorted and apart:
  // clipped together, and noted once.
  [[gnu::always_inline]] void Runs(int64_t y, const int64_t* xs, size_t n) {
    Surface& s = surface;
    uint64_t tiles = 0;
    clipper.Runs(y, xs, n, [&](int a, int b) {
      F::Fill(F::Row(s, static_cast<int>(y)) + a, b - a, value);
      tiles |= SurfaceTilesOf(s, a, b);
    });
    if (tiles == 0) return;
    drawn = true;
    if (noteRow >= 0) Note();
    SurfaceNoteTiles(s, static_cast<int>(y), tiles);
  }
  void Note() {
    if (noteRow >= 0) SurfaceNoteTiles(surface, noteRow, noteTiles);
    noteRow = -1;
    noteTiles = 0;
  }
};

// A painter's spans for one loop of a drawing call on a context without a
// clip region, painted as its Span paints them: what a span needs (the
// surface's rows, the bounds, the value) stays here, where a loop keeps it
// in registers; each span notes its tiles on its row at once, and the rows
// noted are widened once, when this ends.
template <class F>
class PlainSpans {
 public:
  explicit PlainSpans(Painter<F>& painter)
      : painter_(painter),
        pixels_(painter.surface.pixels.data()),
        stride_(painter.surface.stride),
        tiles_(painter.surface.dirtyTiles.data()),
        shift_(painter.surface.dirtyTileShift),
        value_(painter.value) {
    const RECT b = ClipBounds(painter.dc);
    left_ = b.left, top_ = b.top, right_ = b.right, bottom_ = b.bottom;
  }
  PlainSpans(const PlainSpans&) = delete;
  PlainSpans& operator=(const PlainSpans&) = delete;
  ~PlainSpans() {
    if (first_ > last_) return;
    Surface& s = painter_.surface;
    SurfaceNoteTiles(s, static_cast<int>(first_), s.dirtyTiles[static_cast<size_t>(first_)]);
    SurfaceNoteTiles(s, static_cast<int>(last_), s.dirtyTiles[static_cast<size_t>(last_)]);
    painter_.drawn = true;
  }

  [[gnu::always_inline]] void Span(int64_t y, int64_t x0, int64_t x1) {
    if (y < top_ || y >= bottom_) return;
    if (x0 < left_) x0 = left_;
    if (x1 > right_) x1 = right_;
    if (x0 >= x1) return;
    auto* row = reinterpret_cast<typename F::Pixel*>(pixels_ + static_cast<size_t>(y) * stride_);
    F::Fill(row + x0, static_cast<int>(x1 - x0), value_);
    tiles_[y] |= TilesOfColumns(shift_, x0, x1);
    first_ = y < first_ ? y : first_;
    last_ = y > last_ ? y : last_;
  }

 private:
  Painter<F>& painter_;
  uint8_t* pixels_;
  size_t stride_;
  uint64_t* tiles_;
  int shift_;
  typename F::Pixel value_;
  int64_t left_, top_, right_, bottom_;
  int64_t first_ = INT64_MAX, last_ = INT64_MIN;  // the rows noted
};

// Runs fn(spans) with what one loop over rows paints its spans through: a
// Painter's PlainSpans when its context has no clip region; the painter
// itself otherwise, and any other painter as it is.
template <class P, class Fn>
[[gnu::always_inline]] inline void WithLoopSpans(P& painter, Fn&& fn) {
  fn(painter);
}
template <class F, class Fn>
[[gnu::always_inline]] inline void WithLoopSpans(Painter<F>& painter, Fn&& fn) {
  if (painter.dc.clip != nullptr) return fn(painter);
  PlainSpans<F> spans(painter);
  fn(spans);
}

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
  // The pixels of a line wider than high that share a row lie side by
  // side: they are painted as one span.
  int64_t runRow = 0, runLo = 0, runHi = 0;
  bool run = false;
  for (int64_t t = t0; t < t1; ++t) {
    const int64_t major = major0 + step * t, minor = minor0 + q;
    if (minor >= minorLo && minor < minorHi) {
      if (!xMajor) {
        painter.Span(major, minor, minor + 1);
      } else if (run && minor == runRow && (major == runHi || major + 1 == runLo)) {
        runLo = std::min(runLo, major);
        runHi = std::max(runHi, major + 1);
      } else {
        if (run) painter.Span(runRow, runLo, runHi);
        run = true;
        runRow = minor;
        runLo = major;
        runHi = major + 1;
      }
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
  if (run) painter.Span(runRow, runLo, runHi);
}

// ---- Filled shapes ---------------------------------------------------------

// Floor of a / b for b > 0.
inline int64_t FloorDiv64(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The tables of the polygon walk, kept between calls: a polygon is filled
// in one go, and the substitute's drawing runs on one thread.
struct PolygonWalk {
  // Each edge that is not horizontal, from its upper end.
  struct Edge {
    int64_t upperY, lowerY;
    int64_t x0, dx, d;  // upper end, run and rise
    int direction;
  };
  // An edge while a row is in its range: its crossing as q = ceil(n / d)
  // and the remainder r = q d - n in [0, d), stepped row by row without
  // division.
  struct Active {
    int64_t q, r, stepQ, stepR, d, lowerY;
    int direction;
  };
  // On to the next row: n grows by dx = stepQ d + stepR, so q by stepQ,
  // and by one more when the remainder runs out; without a branch, as
  // which way it goes is as good as random.
  static void Step(Active& e) {
    e.r -= e.stepR;
    const int64_t borrow = e.r >> 63;  // -1 when the remainder ran out
    e.r += borrow & e.d;
    e.q += e.stepQ - borrow;
  }
  std::vector<Edge> edges;
  std::vector<Active> active;
  std::vector<int64_t> xs;
  static PolygonWalk& Buffers() {
    static PolygonWalk walk;
    return walk;
  }
};

// Calls row(y, xs, n) for the pixels of a polygon on each row y in [top,
// bottom) that has any: n values xs[0] < xs[1] < ... < xs[n - 1], the runs
// [xs[2i], xs[2i + 1]) of the row, sorted, apart and none empty. The fill
// mode decides which pixels: ALTERNATE, inside where an odd number of edges
// lie to the left; WINDING, where the edges to the left do not cancel out.
// The platform's fill convention: a pixel whose centre is on an edge
// belongs to the polygon when the edge is a left or a top one, so shapes
// that share an edge never share a pixel. An edge counts on a row when the
// row is in [its upper end, its lower end); a pixel lies right of a
// crossing at x when px >= x, i.e. px >= ceil(x), so each crossing is kept
// as the exact ceiling of its x.
//
// The active edges are kept in the order of their crossings. Between two
// rows where an edge joins or leaves, the set stays the same: each row only
// steps every edge and checks that the order still holds; the edges are
// sorted again only where two of them crossed.
template <class RowFn>
void PolygonRows(const Point64* points, size_t count, int mode, int64_t top, int64_t bottom,
                 RowFn&& row) {
  if (count < 3) return;
  using Edge = PolygonWalk::Edge;
  using Active = PolygonWalk::Active;
  PolygonWalk& walk = PolygonWalk::Buffers();
  std::vector<Edge>& edges = walk.edges;
  edges.clear();
  int64_t minY = INT64_MAX, maxY = INT64_MIN;
  for (size_t i = 0; i < count; ++i) {
    const Point64& a = points[i];
    const Point64& b = points[i + 1 == count ? 0 : i + 1];
    if (a.y == b.y) continue;
    const bool down = b.y > a.y;
    const Point64& upper = down ? a : b;
    const Point64& lower = down ? b : a;
    edges.push_back(Edge{upper.y, lower.y, upper.x, lower.x - upper.x, lower.y - upper.y, down ? 1 : -1});
    minY = std::min(minY, upper.y);
    maxY = std::max(maxY, lower.y);
  }
  top = std::max(top, minY);
  bottom = std::min(bottom, maxY);
  if (top >= bottom) return;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& l, const Edge& r) { return l.upperY < r.upperY; });
  std::vector<Active>& active = walk.active;
  active.clear();
  // A row has at most one run per two edges.
  walk.xs.resize(edges.size() + 2);
  int64_t* const xs = walk.xs.data();
  size_t next = 0;
  int64_t y = top;
  bool sorted = true;
  for (;;) {
    // The set of active edges changes here: the edges that ended leave,
    // those that start on this row (or above the first row) join.
    {
      size_t kept = 0;
      for (size_t i = 0; i < active.size(); ++i)
        if (active[i].lowerY > y) active[kept++] = active[i];
      active.resize(kept);
    }
    while (next < edges.size() && edges[next].upperY <= y) {
      const Edge& e = edges[next++];
      if (e.lowerY <= y) continue;
      const int64_t stepQ = FloorDiv64(e.dx, e.d);
      int64_t q = e.x0, r = 0;
      if (y != e.upperY) {
        // x at row y: x0 + (y - upperY) dx / d, taken as its ceiling.
        const __int128 n = __int128{e.x0} * e.d + __int128{y - e.upperY} * e.dx;
        const __int128 wide = CeilDiv(n, e.d);
        q = static_cast<int64_t>(wide);
        r = static_cast<int64_t>(wide * e.d - n);
      }
      active.push_back(Active{q, r, stepQ, e.dx - stepQ * e.d, e.d, e.lowerY, e.direction});
      sorted = false;
    }
    // The next row where the set changes.
    int64_t event = bottom;
    if (next < edges.size()) event = std::min(event, edges[next].upperY);
    for (const Active& e : active) event = std::min(event, e.lowerY);
    Active* const a = active.data();
    const size_t n = active.size();
    if (n == 2) {
      // Two edges (every row of a convex figure): by either rule the run
      // lies between them, whichever is on the left. Kept in registers.
      Active e0 = a[0], e1 = a[1];
      int64_t run[2];
      for (; y < event; ++y) {
        run[0] = std::min(e0.q, e1.q);
        run[1] = std::max(e0.q, e1.q);
        if (run[0] < run[1]) row(y, static_cast<const int64_t*>(run), size_t{2});
        PolygonWalk::Step(e0);
        PolygonWalk::Step(e1);
      }
      a[0] = e0;
      a[1] = e1;
      sorted = false;
      if (y >= bottom) break;
      continue;
    }
    for (; y < event; ++y) {
      if (!sorted) {
        // The order from the row before is nearly right, so an insertion
        // sort has little to move.
        for (size_t i = 1; i < n; ++i) {
          if (a[i - 1].q <= a[i].q) continue;
          const Active e = a[i];
          size_t j = i;
          for (; j > 0 && a[j - 1].q > e.q; --j) a[j] = a[j - 1];
          a[j] = e;
        }
      }
      // The row's runs: ALTERNATE from each even edge to the next; WINDING
      // wherever the edges to the left do not cancel out. A run that starts
      // where the last one ended extends it.
      size_t k = 0;
      auto add = [&](int64_t x0, int64_t x1) {
        if (k != 0 && xs[k - 1] == x0) {
          xs[k - 1] = x1;
        } else {
          xs[k] = x0;
          xs[k + 1] = x1;
          k += 2;
        }
      };
      if (mode == WINDING) {
        int winding = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
          winding += a[i].direction;
          if (winding != 0 && a[i].q < a[i + 1].q) add(a[i].q, a[i + 1].q);
        }
      } else {
        for (size_t i = 0; i + 1 < n; i += 2)
          if (a[i].q < a[i + 1].q) add(a[i].q, a[i + 1].q);
      }
      if (k != 0) row(y, static_cast<const int64_t*>(xs), k);
      // On to the next row. The order holds unless two crossings passed
      // each other.
      int64_t last = INT64_MIN;
      sorted = true;
      for (size_t i = 0; i < n; ++i) {
        PolygonWalk::Step(a[i]);
        sorted &= last <= a[i].q;
        last = a[i].q;
      }
    }
    if (y >= bottom) break;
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
