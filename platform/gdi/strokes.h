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
  // One buffer, kept between calls: a stroke is drawn in one go, and the
  // substitute's drawing runs on one thread, as its handle table does.
  static std::vector<Run>& Buffer() {
    static std::vector<Run> buffer;
    return buffer;
  }
  P& painter_;
  int64_t top_, bottom_;
  std::vector<Run>& runs_;
};

// The rows of a convex quadrilateral band (corners in order), filled as a
// polygon region fills: an edge counts on the rows from its upper end to
// just above its lower end, and its crossing is the exact ceiling of its x
// there, so a row's pixels run from one crossing up to the other. The
// outline splits at its top and bottom corners into two chains that each
// cross every row once; each chain's current edge keeps its crossing as
// q = ceil(n / d) and the remainder r = q d - n in [0, d), stepped row by
// row. Rows are asked for top to bottom, each at most once.
class BandWalker {
 public:
  explicit BandWalker(const Point64 (&corners)[4]) {
    int topCorner = 0, bottomCorner = 0;
    for (int i = 1; i < 4; ++i) {
      if (corners[i].y < corners[topCorner].y) topCorner = i;
      if (corners[i].y > corners[bottomCorner].y) bottomCorner = i;
    }
    top_ = corners[topCorner].y;
    bottom_ = corners[bottomCorner].y;
    for (int side = 0; side < 2; ++side) {
      Chain& c = chains_[side];
      const int step = side == 0 ? 1 : 3;  // around one way, or the other
      for (int i = topCorner; i != bottomCorner; i = (i + step) % 4) {
        const Point64& up = corners[i];
        const Point64& low = corners[(i + step) % 4];
        if (up.y == low.y) continue;  // a horizontal edge crosses no row
        Edge& e = c.edges[c.count++];
        e.upper = up.y;
        e.lower = low.y;
        e.x0 = up.x;
        e.dx = low.x - up.x;
        e.d = low.y - up.y;
        e.stepQ = static_cast<int64_t>(FloorDiv(e.dx, e.d));
        e.stepR = e.dx - e.stepQ * e.d;
      }
    }
  }
  int64_t Top() const { return top_; }
  int64_t Bottom() const { return bottom_; }
  // The pixels [x0, x1) of row y in [Top(), Bottom()); false when none.
  bool Row(int64_t y, int64_t& x0, int64_t& x1) {
    const int64_t a = chains_[0].Crossing(y), b = chains_[1].Crossing(y);
    x0 = std::min(a, b);
    x1 = std::max(a, b);
    return x0 < x1;
  }

 private:
  struct Edge {
    int64_t upper = 0, lower = 0;  // rows [upper, lower)
    int64_t x0 = 0, dx = 0, d = 0;
    int64_t stepQ = 0, stepR = 0;
  };
  struct Chain {
    Edge edges[3];
    int count = 0;
    int current = -1;
    int64_t row = INT64_MIN;  // the row q is the crossing of
    int64_t q = 0, r = 0;
    int64_t Crossing(int64_t y) {
      int next = current < 0 ? 0 : current;
      while (next + 1 < count && y >= edges[next].lower) ++next;
      const Edge& e = edges[next];
      if (next != current || row != y - 1) {
        // x at row y: x0 + (y - upper) dx / d, as its ceiling.
        const __int128 n = __int128{e.x0} * e.d + __int128{y - e.upper} * e.dx;
        const __int128 c = CeilDiv(n, e.d);
        q = static_cast<int64_t>(c);
        r = static_cast<int64_t>(c * e.d - n);
        current = next;
      } else {
        q += e.stepQ;
        r -= e.stepR;
        if (r < 0) {
          r += e.d;
          ++q;
        }
      }
      row = y;
      return q;
    }
  };
  Chain chains_[2];
  int64_t top_ = 0, bottom_ = 0;
};

// The round end of a pen of width w >= 2, as the platform makes it: the
// elliptic region of the box [-(w / 2), (w + 1) / 2) on both axes about the
// end point, so an even width puts the disc's centre half a pixel up and
// left of the point. Its row insets are kept while the width is in use.
inline const std::vector<int64_t>& PenDiscInsets(int width) {
  struct Kept {
    int width = -1;
    std::vector<int64_t> insets;
  };
  static Kept kept;  // drawing runs on one thread
  if (width != kept.width) {
    EllipseInsets(width, width, kept.insets);
    kept.width = width;
  }
  return kept.insets;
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

// One piece with both its round ends (LineTo): each row is the union of
// the band's span and the spans of the discs that reach it, painted as it
// is worked out, with no rows gathered.
template <class P>
void WidePiece(P& painter, const Point64& p, const Point64& q, int width, const RECT& clip) {
  const std::vector<int64_t>& disc = PenDiscInsets(width);
  const int64_t before = width / 2;
  Point64 corners[4];
  RECT64 rect{0, 0, 0, 0};
  const bool slanted = (p.x != q.x || p.y != q.y) && PieceBand(p, q, width, corners, rect);
  BandWalker band(corners);
  const int64_t bandTop = slanted ? band.Top() : rect.top, bandBottom = slanted ? band.Bottom() : rect.bottom;
  const int64_t pTop = p.y - before, qTop = q.y - before;
  const int64_t top = std::max<int64_t>(clip.top, std::min({pTop, qTop, bandTop}));
  const int64_t bottom = std::min<int64_t>(clip.bottom, std::max({pTop + width, qTop + width, bandBottom}));
  for (int64_t y = top; y < bottom; ++y) {
    // At most three spans: the band's and the discs'. They nearly always
    // overlap; pixel rounding can leave one a column apart. Missing ones
    // start at the far right and are sorted last; all stay in registers.
    constexpr int64_t kNone = INT64_MAX;
    int64_t lo0 = kNone, hi0 = 0, lo1 = kNone, hi1 = 0, lo2 = kNone, hi2 = 0;
    if (y >= bandTop && y < bandBottom) {
      if (slanted) {
        int64_t x0, x1;
        if (band.Row(y, x0, x1)) lo0 = x0, hi0 = x1;
      } else if (rect.left < rect.right) {
        lo0 = rect.left, hi0 = rect.right;
      }
    }
    if (y >= pTop && y < pTop + width) {
      const int64_t inset = disc[static_cast<size_t>(y - pTop)];
      if (inset >= 0) lo1 = p.x - before + inset, hi1 = p.x - before + width - inset;
    }
    if (y >= qTop && y < qTop + width) {
      const int64_t inset = disc[static_cast<size_t>(y - qTop)];
      if (inset >= 0) lo2 = q.x - before + inset, hi2 = q.x - before + width - inset;
    }
    auto order = [](int64_t& aLo, int64_t& aHi, int64_t& bLo, int64_t& bHi) {
      if (bLo < aLo) {
        std::swap(aLo, bLo);
        std::swap(aHi, bHi);
      }
    };
    order(lo0, hi0, lo1, hi1);
    order(lo1, hi1, lo2, hi2);
    order(lo0, hi0, lo1, hi1);
    if (lo0 == kNone) continue;
    int64_t runLo = lo0, runHi = hi0;
    for (const auto& [l, h] : {std::pair{lo1, hi1}, std::pair{lo2, hi2}}) {
      if (l == kNone) break;
      if (l <= runHi) {
        runHi = std::max(runHi, h);
      } else {
        painter.Span(y, runLo, runHi);
        runLo = l, runHi = h;
      }
    }
    painter.Span(y, runLo, runHi);
  }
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
  if (!closed && count <= 2) {
    WidePiece(painter, points[0], points[count - 1], width, clip);
    return;
  }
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
