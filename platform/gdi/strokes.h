// Strokes of a pen along lines and chains of lines: one-pixel lines for
// pens of width 0 and 1, and the platform's wide strokes above.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "ellipses.h"
#include "raster.h"

namespace sub::gdi {

struct RECT64 {
  int64_t left, top, right, bottom;
};

// Paints the union of spans that arrive in any order, row by row: each row
// keeps the run it has gathered and paints it only when a span arrives that
// neither overlaps nor touches it, and at the end. The pieces of a wide
// stroke overlap a great deal (a chain of short pieces under a pen 200
// pixels wide would otherwise paint each row many times over).
template <class P>
class SpanUnion {
 public:
  // Rows [top, bottom) are gathered; spans on other rows are dropped.
  SpanUnion(P& painter, int64_t top, int64_t bottom)
      : painter_(painter), top_(top), bottom_(std::max(top, bottom)), runs_(Buffer()) {
    runs_.assign(static_cast<size_t>(bottom_ - top_), Run{});
  }
  ~SpanUnion() {
    for (size_t k = 0; k < runs_.size(); ++k)
      if (runs_[k].lo < runs_[k].hi) painter_.Span(top_ + static_cast<int64_t>(k), runs_[k].lo, runs_[k].hi);
  }
  SpanUnion(const SpanUnion&) = delete;
  SpanUnion& operator=(const SpanUnion&) = delete;

  void Add(int64_t y, int64_t x0, int64_t x1) {
    if (y < top_ || y >= bottom_ || x0 >= x1) return;
    Run& run = runs_[static_cast<size_t>(y - top_)];
    if (run.lo >= run.hi) {
      run = Run{x0, x1};
    } else if (x0 > run.hi || x1 < run.lo) {
      painter_.Span(y, run.lo, run.hi);
      run = Run{x0, x1};
    } else {
      run.lo = std::min(run.lo, x0);
      run.hi = std::max(run.hi, x1);
    }
  }

 private:
  struct Run {
    int64_t lo = 0;
    int64_t hi = 0;
  };
  // One buffer per thread, kept between calls: a stroke is drawn in one go.
  static std::vector<Run>& Buffer() {
    thread_local std::vector<Run> buffer;
    return buffer;
  }
  P& painter_;
  int64_t top_, bottom_;
  std::vector<Run>& runs_;
};

// The rows of a convex quadrilateral band (corners in order), filled as a
// polygon region fills: an edge counts on the rows from its upper end to
// just above its lower end, and its crossing is the exact ceiling of its x
// there, so a row's pixels run from one crossing up to the other. A convex
// figure has two edges on each of its rows; each keeps its crossing as
// q = ceil(n / d) and the remainder r = q d - n in [0, d), stepped row by
// row. Rows are asked for top to bottom.
class BandWalker {
 public:
  explicit BandWalker(const Point64 (&corners)[4]) {
    for (int i = 0; i < 4; ++i) {
      const Point64& a = corners[i];
      const Point64& b = corners[(i + 1) % 4];
      if (a.y == b.y) continue;
      const Point64& up = a.y < b.y ? a : b;
      const Point64& low = a.y < b.y ? b : a;
      Edge& e = edges_[count_++];
      e.upper = up.y;
      e.lower = low.y;
      e.x0 = up.x;
      e.dx = low.x - up.x;
      e.d = low.y - up.y;
      e.stepQ = static_cast<int64_t>(FloorDiv(e.dx, e.d));
      e.stepR = e.dx - e.stepQ * e.d;
      top_ = std::min(top_, up.y);
      bottom_ = std::max(bottom_, low.y);
    }
  }
  int64_t Top() const { return top_; }
  int64_t Bottom() const { return bottom_; }
  // The pixels [x0, x1) of row y; false when it has none.
  bool Row(int64_t y, int64_t& x0, int64_t& x1) {
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (int k = 0; k < count_; ++k) {
      Edge& e = edges_[k];
      if (y < e.upper || y >= e.lower) continue;
      if (e.row != y - 1) {
        // x at row y: x0 + (y - upper) dx / d, as its ceiling.
        const __int128 n = __int128{e.x0} * e.d + __int128{y - e.upper} * e.dx;
        const __int128 q = CeilDiv(n, e.d);
        e.q = static_cast<int64_t>(q);
        e.r = static_cast<int64_t>(q * e.d - n);
      } else {
        e.q += e.stepQ;
        e.r -= e.stepR;
        if (e.r < 0) {
          e.r += e.d;
          ++e.q;
        }
      }
      e.row = y;
      lo = std::min(lo, e.q);
      hi = std::max(hi, e.q);
    }
    x0 = lo;
    x1 = hi;
    return lo < hi;
  }

 private:
  struct Edge {
    int64_t upper = 0, lower = 0;  // rows [upper, lower)
    int64_t x0 = 0, dx = 0, d = 0;
    int64_t q = 0, r = 0, stepQ = 0, stepR = 0;
    int64_t row = INT64_MIN;  // the row q is the crossing of
  };
  Edge edges_[4];
  int count_ = 0;
  int64_t top_ = INT64_MAX, bottom_ = INT64_MIN;
};

// The round end of a pen of width w >= 2, as the platform makes it: the
// elliptic region of the box [-(w / 2), (w + 1) / 2) on both axes about the
// end point, so an even width puts the disc's centre half a pixel up and
// left of the point. Its row insets are kept while the width is in use.
inline const std::vector<int64_t>& PenDiscInsets(int width) {
  thread_local int lastWidth = -1;
  thread_local std::vector<int64_t> insets;
  if (width != lastWidth) {
    EllipseInsets(width, width, insets);
    lastWidth = width;
  }
  return insets;
}

// The band of the piece from p to q (not of length 0) of a pen of width w:
// false for a horizontal or vertical piece, whose band is the rectangle
// rect; true with the quadrilateral's corners otherwise.
inline bool PieceBand(const Point64& p, const Point64& q, int width, Point64 (&corners)[4], RECT64& rect) {
  const int64_t dx = q.x - p.x, dy = q.y - p.y, before = width / 2;
  if (dy == 0) {
    rect = RECT64{std::min(p.x, q.x), p.y - before, std::max(p.x, q.x), p.y - before + width};
    return false;
  }
  if (dx == 0) {
    rect = RECT64{p.x - before, std::min(p.y, q.y), p.x - before + width, std::max(p.y, q.y)};
    return false;
  }
  const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  const double acrossX = static_cast<double>(width * (dy < 0 ? -dy : dy)) / length;
  const double acrossY = static_cast<double>(width * (dx < 0 ? -dx : dx)) / length;
  auto nearest = [](double v) { return static_cast<int64_t>(v + 0.5); };  // v >= 0
  Point64 narrow{nearest(acrossX / 2), nearest(acrossY / 2)};
  Point64 wide{nearest((acrossX + 1) / 2), nearest((acrossY + 1) / 2)};
  if (dx < 0) {
    narrow.y = -narrow.y;
    wide.y = -wide.y;
  }
  if (dy < 0) {
    std::swap(narrow, wide);
    narrow.x = -narrow.x;
    wide.x = -wide.x;
  }
  corners[0] = Point64{p.x - narrow.x, p.y + narrow.y};
  corners[1] = Point64{p.x + wide.x, p.y - wide.y};
  corners[2] = Point64{q.x + wide.x, q.y - wide.y};
  corners[3] = Point64{q.x - narrow.x, q.y + narrow.y};
  return true;
}

// A wide stroke along a chain of points, open or closed, as the platform
// draws it: a band along every piece of the chain and a disc at every point
// (the round ends and the round joins of the default geometric pen), all
// painted as one.
//
// The band of a piece from p to q is no rectangle about the centre line but
// the quadrilateral whose corners are p and q moved across the line by whole
// pixels: the pen's width across the line, w |dy| / length in x and
// w |dx| / length in y, halved, rounded to the nearest pixel on one side
// (the narrow half) and with half a pixel more on the other (the wide
// half), so the band is up to a pixel wider than the pen and sits off the
// centre. Which side takes the wide half follows the direction of the
// piece. The quadrilateral fills like a polygon region. Horizontal and
// vertical pieces are the rectangles [p, q) along and [-(w / 2), w - w / 2)
// across.
template <class P>
void WideChain(P& painter, const Point64* points, size_t count, bool closed, int width) {
  if (count == 0) return;
  const RECT clip = ClipBounds(painter.dc);
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  const int64_t before = width / 2;  // rows and columns of a disc before its point
  int64_t minY = points[0].y, maxY = points[0].y;
  for (size_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  // A disc reaches w / 2 rows above its point and w - w / 2 - 1 below; a
  // band's corners lie at most a pixel further.
  const int64_t top = std::max<int64_t>(clip.top, minY - before - 1);
  const int64_t bottom = std::min<int64_t>(clip.bottom, maxY + (width - before) + 1);
  SpanUnion<P> spans(painter, top, bottom);
  const std::vector<int64_t>& disc = PenDiscInsets(width);
  for (size_t i = 0; i < count; ++i) {
    const Point64& p = points[i];
    const int64_t first = std::max<int64_t>(0, top - (p.y - before));
    const int64_t last = std::min<int64_t>(width, bottom - (p.y - before));
    for (int64_t k = first; k < last; ++k) {
      const int64_t inset = disc[static_cast<size_t>(k)];
      if (inset >= 0) spans.Add(p.y - before + k, p.x - before + inset, p.x - before + width - inset);
    }
  }
  const size_t pieces = count < 2 ? 0 : closed ? count : count - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const Point64& p = points[i];
    const Point64& q = points[i + 1 == count ? 0 : i + 1];
    if (p.x == q.x && p.y == q.y) continue;
    Point64 corners[4];
    RECT64 rect{0, 0, 0, 0};
    if (!PieceBand(p, q, width, corners, rect)) {
      const int64_t y0 = std::max<int64_t>(rect.top, clip.top), y1 = std::min<int64_t>(rect.bottom, clip.bottom);
      for (int64_t y = y0; y < y1; ++y) spans.Add(y, rect.left, rect.right);
      continue;
    }
    BandWalker band(corners);
    const int64_t y0 = std::max<int64_t>(band.Top(), clip.top), y1 = std::min<int64_t>(band.Bottom(), clip.bottom);
    for (int64_t y = y0; y < y1; ++y) {
      int64_t x0, x1;
      if (band.Row(y, x0, x1)) spans.Add(y, x0, x1);
    }
  }
}

// A stroke with a pen of the given width: one-pixel lines for widths 0 and
// 1, wide strokes above.
template <class P>
void Stroke(P& painter, int width, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (width <= 1) {
    CosmeticLine(painter, x0, y0, x1, y1);
    return;
  }
  const Point64 ends[2] = {{x0, y0}, {x1, y1}};
  WideChain(painter, ends, 2, false, width);
}

// A chain of strokes through points, closed or open: one-pixel lines each
// leaving out its last pixel, or one wide stroke.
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

}  // namespace sub::gdi
