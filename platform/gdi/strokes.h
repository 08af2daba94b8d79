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

// Floor and ceiling of a / b for b > 0, in 64 bits when a fits them (a
// wide division is a call, and strokes make many).
inline int64_t FloorDivNarrow(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline __int128 CeilDivNarrow(__int128 a, int64_t b) {
  if (a > INT64_MIN && a <= INT64_MAX) return -FloorDivNarrow(-static_cast<int64_t>(a), b);
  return CeilDiv(a, b);
}

// The rows of a convex quadrilateral band (corners in order), filled as a
// polygon region fills: an edge counts on the rows from its upper end to
// just above its lower end, and its crossing is the exact ceiling of its x
// there, so a row's pixels run from one crossing up to the other. The
// outline splits at its top and bottom corners into two chains that each
// cross every row once; each chain's current edge keeps its crossing as
// q = ceil(n / d) and the remainder r = q d - n in [0, d), stepped row by
// row. Rows are asked for in any order, but top to bottom they cost no
// division.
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
      for (int i = topCorner; i != bottomCorner; i = (i + step) & 3) {
        const Point64& up = corners[i];
        const Point64& low = corners[(i + step) & 3];
        if (up.y == low.y) continue;  // a horizontal edge crosses no row
        Edge& e = c.edges[c.count++];
        e.upper = up.y;
        e.lower = low.y;
        e.x0 = up.x;
        e.dx = low.x - up.x;
        e.d = low.y - up.y;
        e.stepQ = FloorDivNarrow(e.dx, e.d);
        e.stepR = e.dx - e.stepQ * e.d;
      }
    }
  }
  int64_t Top() const { return top_; }
  int64_t Bottom() const { return bottom_; }
  // The pixels [x0, x1) of row y in [Top(), Bottom()); false when none.
  [[gnu::always_inline]] bool Row(int64_t y, int64_t& x0, int64_t& x1) {
    const int64_t a = chains_[0].Crossing(y), b = chains_[1].Crossing(y);
    x0 = std::min(a, b);
    x1 = std::max(a, b);
    return x0 < x1;
  }
  // Calls row(y, x0, x1) for every row y of [y0, y1), top to bottom, with
  // the pixels [x0, x1) of the row as Row gives them (x0 == x1 when none).
  // Between the rows where an edge ends, both crossings step in locals,
  // whatever row() stores.
  template <class RowFn>
  [[gnu::always_inline]] void Rows(int64_t y0, int64_t y1, RowFn&& row) {
    Chain& c0 = chains_[0];
    Chain& c1 = chains_[1];
    for (int64_t y = y0; y < y1;) {
      int64_t q0 = c0.Crossing(y), q1 = c1.Crossing(y);
      const int64_t end = std::min({y1, c0.lower, c1.lower});
      int64_t r0 = c0.r, r1 = c1.r;
      const int64_t stepQ0 = c0.stepQ, stepR0 = c0.stepR, d0 = c0.d;
      const int64_t stepQ1 = c1.stepQ, stepR1 = c1.stepR, d1 = c1.d;
      for (;;) {
        row(y, std::min(q0, q1), std::max(q0, q1));
        if (++y >= end) break;
        Chain::Step(q0, r0, stepQ0, stepR0, d0);
        Chain::Step(q1, r1, stepQ1, stepR1, d1);
      }
      c0.q = q0, c0.r = r0, c0.row = y - 1;
      c1.q = q1, c1.r = r1, c1.row = y - 1;
    }
  }

 private:
  // Only the chain's first `count` edges are set.
  struct Edge {
    int64_t upper, lower;  // rows [upper, lower)
    int64_t x0, dx, d;
    int64_t stepQ, stepR;
  };
  struct Chain {
    Edge edges[3];
    int count = 0;
    int current = -1;
    int64_t row = INT64_MIN;  // the row q is the crossing of
    int64_t q = 0, r = 0;
    // The current edge's end and steps, for the next row's crossing.
    int64_t lower = INT64_MIN, stepQ = 0, stepR = 0, d = 1;
    [[gnu::always_inline]] int64_t Crossing(int64_t y) {
      if (y == row + 1 && y < lower) {
        Step(q, r, stepQ, stepR, d);
        row = y;
        return q;
      }
      return Start(y);
    }
    // On to the next row's crossing, without a branch: which way it goes
    // is as good as random.
    [[gnu::always_inline]] static void Step(int64_t& q, int64_t& r, int64_t stepQ, int64_t stepR, int64_t d) {
      r -= stepR;
      const int64_t borrow = r >> 63;  // -1 when the remainder ran out
      r += borrow & d;
      q += stepQ - borrow;
    }
    // The crossing of row y worked out afresh, on the edge that holds it
    // (rows may be asked for in any order here).
    [[gnu::noinline]] int64_t Start(int64_t y) {
      int next = 0;
      while (next + 1 < count && y >= edges[next].lower) ++next;
      const Edge& e = edges[next];
      if (next != current || row != y - 1) {
        if (y == e.upper) {  // the edge's own upper end
          q = e.x0;
          r = 0;
        } else {
          // x at row y: x0 + (y - upper) dx / d, as its ceiling.
          const __int128 n = __int128{e.x0} * e.d + __int128{y - e.upper} * e.dx;
          const __int128 c = CeilDivNarrow(n, e.d);
          q = static_cast<int64_t>(c);
          r = static_cast<int64_t>(c * e.d - n);
        }
        current = next;
        // The last edge serves the rows below it too, stepped as before.
        lower = next + 1 < count ? e.lower : INT64_MAX;
        stepQ = e.stepQ;
        stepR = e.stepR;
        d = e.d;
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
// left of the point. Besides its row insets, the disc keeps two radii about
// its centre: every pixel it holds lies within outer, and every pixel
// nearer than inner is held (pixels are taken at their integer
// coordinates, as the rows are). A stroke works out from them which rows
// of one part of it others already cover. Kept while the width is in use.
struct PenDisc {
  int width = -1;
  std::vector<int64_t> insets;
  double inner = 0, outer = 0;
  double centre = 0;  // the centre's offset from the end point on each axis
};

inline const PenDisc& PenDiscOf(int width) {
  static PenDisc kept;  // drawing runs on one thread
  if (width != kept.width) {
    EllipseInsets(width, width, kept.insets);
    const double half = (width - 1) / 2.0;  // the centre, in columns of the box
    const double nearestColumn = width % 2 != 0 ? 0.0 : 0.5;
    double inner = std::hypot(nearestColumn, half + 1);  // the rows just outside the box
    double outer = 0;
    for (int k = 0; k < width; ++k) {
      const double dy = k - half;
      const int64_t inset = kept.insets[static_cast<size_t>(k)];
      if (inset < 0) {
        inner = std::min(inner, std::hypot(nearestColumn, dy));
        continue;
      }
      const double reach = half - static_cast<double>(inset);  // the row's last pixel
      outer = std::max(outer, std::hypot(reach, dy));
      inner = std::min(inner, std::hypot(reach + 1, dy));
    }
    kept.inner = inner;
    kept.outer = outer;
    kept.centre = half - width / 2;
    kept.width = width;
  }
  return kept;
}

inline const std::vector<int64_t>& PenDiscInsets(int width) { return PenDiscOf(width).insets; }

// Rows [y0, y1) of one part of a stroke, at most four runs of them, kept
// apart and in no order.
struct RowRuns {
  int64_t y0[4], y1[4];
  int count = 0;
  void Add(int64_t a, int64_t b) {
    if (a >= b) return;
    for (int i = 0; i < count; ++i) {
      if (a <= y1[i] && b >= y0[i]) {  // overlaps or touches: one run
        a = std::min(a, y0[i]);
        b = std::max(b, y1[i]);
        y0[i] = y0[count - 1];
        y1[i] = y1[count - 1];
        --count;
        Add(a, b);
        return;
      }
    }
    y0[count] = a;
    y1[count] = b;
    ++count;
  }
};

// The rows that hold the offsets [lo, hi] (in rows, real numbers) from row
// `base`, within [top, bottom). A small margin takes in rounding errors.
inline void AddRowsAbout(RowRuns& runs, int64_t base, double lo, double hi, int64_t top, int64_t bottom) {
  const double margin = 1e-6 + 1e-9 * (std::fabs(lo) + std::fabs(hi));
  // Offsets beyond the rows asked for are cut before they are converted.
  const double lowest = static_cast<double>(top - base) - 1, highest = static_cast<double>(bottom - base) + 1;
  const double first = std::clamp(std::ceil(lo - margin), lowest, highest);
  const double last = std::clamp(std::floor(hi + margin), lowest, highest);
  const int64_t a = base + static_cast<int64_t>(first), b = base + static_cast<int64_t>(last) + 1;
  runs.Add(std::max(a, top), std::min(b, bottom));
}

// The radii of a pen's disc narrowed and widened by a margin for rounding.
inline double InnerRadius(const PenDisc& disc) { return disc.inner * (1 - 1e-9) - 1e-7; }
inline double OuterRadius(const PenDisc& disc) { return disc.outer * (1 + 1e-9) + 1e-7; }

// The rows of the disc about p that may hold pixels that none of the discs
// about the other points (up to two) holds; those discs are drawn or
// covered in turn. A pixel of the disc lies within outer of its centre; a
// pixel within inner of another disc's centre is one of that disc's, so a
// pixel of this disc that is none of theirs lies in the directions phi,
// from its centre, with u . (cos phi, sin phi) < (outer^2 + |u|^2 -
// inner^2) / (2 outer) for the offset u of each other point, and at least
// inner - |u| away. Rows are worked out from those arcs of directions.
inline RowRuns DiscRowsLeftUncovered(const PenDisc& disc, const Point64& p, const Point64* others, int count,
                                     int64_t top, int64_t bottom) {
  constexpr double kPi = 3.14159265358979323846, kTurn = 2 * kPi;
  const int64_t before = disc.width / 2;
  const int64_t discTop = std::max(top, p.y - before), discBottom = std::min(bottom, p.y - before + disc.width);
  RowRuns runs;
  if (discTop >= discBottom) return runs;
  const double rIn = InnerRadius(disc), rOut = OuterRadius(disc);
  struct Arc {
    double lo, hi;
  };
  Arc arcs[2] = {{0, kTurn}, {0, 0}};
  int arcCount = 1;
  bool constrained = false;
  double rhoMin = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t ix = others[i].x - p.x, iy = others[i].y - p.y;
    if (ix == 0 && iy == 0) return runs;  // the same disc
    const double dx = static_cast<double>(ix), dy = static_cast<double>(iy);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= rIn) continue;
    rhoMin = std::max(rhoMin, rIn - d);
    const double kappa = (rOut * rOut + d * d - rIn * rIn) / (2 * rOut * d) + 1e-9;
    if (kappa >= 1) continue;
    const double alpha = std::acos(kappa), theta = std::atan2(dy, dx);
    const Arc allowed{theta + alpha, theta + kTurn - alpha};
    if (!constrained) {
      arcs[0] = allowed;
      constrained = true;
      continue;
    }
    // Two arcs of a circle meet in at most two arcs.
    const Arc first = arcs[0];
    arcCount = 0;
    for (double shift : {-kTurn, 0.0, kTurn}) {
      const double lo = std::max(first.lo, allowed.lo + shift), hi = std::min(first.hi, allowed.hi + shift);
      if (lo <= hi && arcCount < 2) arcs[arcCount++] = Arc{lo, hi};
    }
  }
  if (rhoMin >= rOut) return runs;
  const double centreY = disc.centre;  // from p.y
  for (int i = 0; i < arcCount; ++i) {
    const Arc& a = arcs[i];
    auto holds = [&a](double phi) { return phi + std::ceil((a.lo - phi) / kTurn) * kTurn <= a.hi; };
    const double sinLo = std::sin(a.lo), sinHi = std::sin(a.hi);
    const double sMax = holds(kPi / 2) ? 1.0 : std::max(sinLo, sinHi);
    const double sMin = holds(3 * kPi / 2) ? -1.0 : std::min(sinLo, sinHi);
    const double yHi = sMax >= 0 ? rOut * sMax : rhoMin * sMax;
    const double yLo = sMin <= 0 ? rOut * sMin : rhoMin * sMin;
    AddRowsAbout(runs, p.y, centreY + yLo, centreY + yHi, discTop, discBottom);
  }
  return runs;
}

// The rows of the band of the piece from p to q (its corners, relative to
// p, given as real numbers; rows [top, bottom)) that may hold pixels that
// neither disc at its ends holds. In the piece's own axes (along, across,
// from p), every pixel of the band lies in the box of its corners, and one
// within the ends' inner radius of either centre is a disc's: only the
// two strips along its sides, where across is too far from the centres
// for the piece's length, can show. A piece longer than the pen is wide
// shows on every row.
inline RowRuns BandRowsLeftUncovered(const PenDisc& disc, const Point64& p, const Point64& q,
                                     const double (&corners)[4][2], int64_t top, int64_t bottom) {
  RowRuns runs;
  if (top >= bottom) return runs;
  const double dx = static_cast<double>(q.x - p.x), dy = static_cast<double>(q.y - p.y);
  const double length = std::sqrt(dx * dx + dy * dy);
  const double rIn = InnerRadius(disc);
  if (length / 2 >= rIn) {  // too long for the discs to cover its middle
    runs.Add(top, bottom);
    return runs;
  }
  const double tx = dx / length, ty = dy / length, nx = -ty, ny = tx;
  const double along0 = disc.centre * (tx + ty), across0 = disc.centre * (nx + ny);  // the centres
  double aMin = INFINITY, aMax = -INFINITY, sMin = INFINITY, sMax = -INFINITY;
  for (const auto& c : corners) {
    const double a = c[0] * tx + c[1] * ty, s = c[0] * nx + c[1] * ny;
    aMin = std::min(aMin, a);
    aMax = std::max(aMax, a);
    sMin = std::min(sMin, s);
    sMax = std::max(sMax, s);
  }
  // The farthest any point of the band lies along from the nearer centre.
  auto fromNearer = [&](double a) { return std::min(std::fabs(a - along0), std::fabs(a - along0 - length)); };
  const double along = std::max({length / 2, fromNearer(aMin), fromNearer(aMax)});
  if (along >= rIn) {
    runs.Add(top, bottom);
    return runs;
  }
  const double reach = std::sqrt(rIn * rIn - along * along) * (1 - 1e-9);
  auto strip = [&](double s0, double s1) {
    if (s0 >= s1) return;
    const double ys[4] = {aMin * ty + s0 * ny, aMin * ty + s1 * ny, aMax * ty + s0 * ny, aMax * ty + s1 * ny};
    AddRowsAbout(runs, p.y, *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4), top, bottom);
  };
  strip(across0 + reach, sMax);
  strip(sMin, across0 - reach);
  return runs;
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
// is worked out, with no rows gathered, top to bottom.
template <class P>
void WidePiece(P& painter, const Point64& p, const Point64& q, int width, const RECT& clip) {
  const int64_t* disc = PenDiscInsets(width).data();
  const int64_t before = width / 2;
  Point64 corners[4] = {};  // a rectangle leaves them unused
  RECT64 rect{0, 0, 0, 0};
  const bool slanted = (p.x != q.x || p.y != q.y) && PieceBand(p, q, width, corners, rect);
  BandWalker band(corners);
  const int64_t bandTop = slanted ? band.Top() : rect.top, bandBottom = slanted ? band.Bottom() : rect.bottom;
  const int64_t pTop = p.y - before, qTop = q.y - before;
  const int64_t pLeft = p.x - before, qLeft = q.x - before;
  const int64_t top = std::max<int64_t>(clip.top, std::min({pTop, qTop, bandTop}));
  const int64_t bottom = std::min<int64_t>(clip.bottom, std::max({pTop + width, qTop + width, bandBottom}));
  if (top >= bottom) return;
  WithLoopSpans(painter, [&](auto& spans) {
    constexpr int64_t kNone = INT64_MAX;  // a missing span starts at the far right
    auto discSpan = [&](int64_t left, int64_t discTop, int64_t y, int64_t& lo, int64_t& hi) {
      const int64_t inset = disc[y - discTop];
      if (inset >= 0) lo = left + inset, hi = left + width - inset;
    };
    // The rows fall into stretches where the same parts reach every row: the
    // band alone (the length of a long piece) paints its span as it is.
    int64_t cuts[8] = {top, bottom, bandTop, bandBottom, pTop, pTop + width, qTop, qTop + width};
    for (int64_t& c : cuts) c = std::clamp(c, top, bottom);
    std::sort(cuts, cuts + 8);
    for (int k = 0; k + 1 < 8; ++k) {
      const int64_t y0 = cuts[k], y1 = cuts[k + 1];
      if (y0 >= y1) continue;
      const bool inBand = y0 >= bandTop && y0 < bandBottom;
      const bool inP = y0 >= pTop && y0 < pTop + width, inQ = y0 >= qTop && y0 < qTop + width;
      if (!inP && !inQ) {
        if (!inBand) continue;
        if (slanted) {
          band.Rows(y0, y1, [&spans](int64_t y, int64_t x0, int64_t x1) __attribute__((always_inline)) {
            if (x0 < x1) spans.Span(y, x0, x1);
          });
        } else if (rect.left < rect.right) {
          for (int64_t y = y0; y < y1; ++y) spans.Span(y, rect.left, rect.right);
        }
        continue;
      }
      // Row y, with the band's span [lo0, hi0) (lo0 == kNone: none). At most
      // three spans: the band's and the discs'. They nearly always overlap;
      // pixel rounding can leave one a column apart. Missing ones are sorted
      // last; all stay in registers.
      auto row = [&](int64_t y, int64_t lo0, int64_t hi0) __attribute__((always_inline)) {
        int64_t lo1 = kNone, hi1 = 0, lo2 = kNone, hi2 = 0;
        if (inP) discSpan(pLeft, pTop, y, lo1, hi1);
        if (inQ) discSpan(qLeft, qTop, y, lo2, hi2);
        auto order = [](int64_t& aLo, int64_t& aHi, int64_t& bLo, int64_t& bHi) {
          if (bLo < aLo) {
            std::swap(aLo, bLo);
            std::swap(aHi, bHi);
          }
        };
        order(lo0, hi0, lo1, hi1);
        order(lo1, hi1, lo2, hi2);
        order(lo0, hi0, lo1, hi1);
        if (lo0 == kNone) return;
        int64_t runLo = lo0, runHi = hi0;
        for (const auto& [l, h] : {std::pair{lo1, hi1}, std::pair{lo2, hi2}}) {
          if (l == kNone) break;
          if (l <= runHi) {
            runHi = std::max(runHi, h);
          } else {
            spans.Span(y, runLo, runHi);
            runLo = l, runHi = h;
          }
        }
        spans.Span(y, runLo, runHi);
      };
      if (inBand && slanted) {
        band.Rows(y0, y1, [&row](int64_t y, int64_t x0, int64_t x1) __attribute__((always_inline)) {
          if (x0 < x1) {
            row(y, x0, x1);
          } else {
            row(y, kNone, 0);
          }
        });
      } else if (inBand && rect.left < rect.right) {
        for (int64_t y = y0; y < y1; ++y) row(y, rect.left, rect.right);
      } else {
        for (int64_t y = y0; y < y1; ++y) row(y, kNone, 0);
      }
    }
  });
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
//
// The parts overlap a great deal: under a wide pen the pieces of a curve
// are short, and each disc and band is mostly inside its neighbours. So
// each part is first narrowed to the rows where it may show
// (DiscRowsLeftUncovered, BandRowsLeftUncovered). A disc is narrowed
// against the discs of two other points of the chain at a distance of the
// lowest set bit of its index (the discs of 1 and 3 against those of 0, 2
// and 4, 2 against 0 and 4, ...), so each disc relies only on discs of a
// higher order, which are drawn or covered in turn, down to the disc of
// point 0, which is drawn whole. A band relies on the discs at its ends.
// The parts' spans on those rows are then set in a bitmap of the rows (a
// block of rows at a time), and each row's runs of set bits are painted
// once, top to bottom.
class StrokeBitmap {
 public:
  // Rows [top, bottom) of columns [left, right).
  void Start(int64_t left, int64_t right, int64_t top, int64_t bottom) {
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
    words_ = static_cast<size_t>((right - left + 63) / 64);
    maskWords_ = (words_ + 63) / 64;
    stride_ = maskWords_ + words_;
    const size_t rows = static_cast<size_t>(bottom - top);
    if (bits_.size() < rows * stride_) bits_.resize(rows * stride_, 0);
  }
  // Sets the pixels [x0, x1) of row y in [top, bottom).
  [[gnu::always_inline]] void Set(int64_t y, int64_t x0, int64_t x1) {
    x0 = std::max(x0, left_) - left_;
    x1 = std::min(x1, right_) - left_;
    if (x0 >= x1) return;
    const size_t row = static_cast<size_t>(y - top_);
    const auto first = static_cast<size_t>(x0 >> 6), last = static_cast<size_t>((x1 - 1) >> 6);
    uint64_t* touched = bits_.data() + row * stride_;
    SetBits(touched + maskWords_, static_cast<size_t>(x0), static_cast<size_t>(x1 - 1));
    SetBits(touched, first, last);
  }
  // Paints the runs of set pixels of every row, top to bottom, and clears
  // the bitmap for the next use.
  template <class P>
  void Paint(P& painter) {
    WithLoopSpans(painter, [&](auto& spans) { PaintThrough(spans); });
  }

 private:
  template <class Spans>
  void PaintThrough(Spans& spans) {
    for (int64_t y = top_; y < bottom_; ++y) {
      const size_t row = static_cast<size_t>(y - top_);
      uint64_t* touched = bits_.data() + row * stride_;
      uint64_t* bits = touched + maskWords_;
      int64_t runLo = 0, runHi = -1;  // the run being gathered, none yet
      for (size_t m = 0; m < maskWords_; ++m) {
        for (uint64_t mask = touched[m]; mask != 0; mask &= mask - 1) {
          const size_t k = m * 64 + static_cast<size_t>(__builtin_ctzll(mask));
          uint64_t word = bits[k];
          bits[k] = 0;
          const int64_t base = left_ + static_cast<int64_t>(k) * 64;
          if (word == ~uint64_t{0} && base == runHi) {  // the inside of a wide span
            runHi = base + 64;
            continue;
          }
          while (word != 0) {
            const int lo = __builtin_ctzll(word);
            const uint64_t above = ~word & (~uint64_t{0} << lo);
            const int hi = above == 0 ? 64 : __builtin_ctzll(above);
            word = hi == 64 ? 0 : word & (~uint64_t{0} << hi);
            if (base + lo == runHi) {
              runHi = base + hi;
              continue;
            }
            if (runLo < runHi) spans.Span(y, runLo, runHi);
            runLo = base + lo;
            runHi = base + hi;
          }
        }
        touched[m] = 0;
      }
      if (runLo < runHi) spans.Span(y, runLo, runHi);
    }
  }

  // Sets bits [first, last] of an array of words.
  [[gnu::always_inline]] static void SetBits(uint64_t* words, size_t first, size_t last) {
    const size_t a = first >> 6, b = last >> 6;
    const uint64_t head = ~uint64_t{0} << (first & 63), tail = ~uint64_t{0} >> (63 - (last & 63));
    if (a == b) {
      words[a] |= head & tail;
      return;
    }
    words[a] |= head;
    for (size_t k = a + 1; k < b; ++k) words[k] = ~uint64_t{0};
    words[b] |= tail;
  }

  int64_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  size_t words_ = 0, maskWords_ = 0, stride_ = 0;
  // Each row: a mask of the words touched, then the words of its pixels.
  std::vector<uint64_t> bits_;
};

// The union of spans that arrive in any order, for pens narrow enough
// that a row meets few parts at once: each row keeps up to two runs, joins
// a span that overlaps or touches one, and paints a run only when a span
// meets neither and both are in use, and at the end. (Painting a run twice
// where a later span overlaps it paints the same pixels again.) The runs
// live in a buffer kept between calls, whose runs are all free between
// them: Paint frees the rows it paints, so no call clears the rows it does
// not use.
template <class P>
class StrokeRowRuns {
 public:
  using Run = std::pair<int64_t, int64_t>;
  // A free run is empty, lo above hi, and overlaps nothing.
  static constexpr Run kFree{INT64_MAX, INT64_MIN};

  StrokeRowRuns(P& painter, std::vector<Run>& buffer, int64_t top, int64_t bottom)
      : painter_(painter), top_(top), rows_(static_cast<size_t>(bottom - top)) {
    if (buffer.size() < 2 * rows_) buffer.resize(2 * rows_, kFree);
    runs_ = buffer.data();
  }
  StrokeRowRuns(const StrokeRowRuns&) = delete;
  StrokeRowRuns& operator=(const StrokeRowRuns&) = delete;

  // Adds the pixels [x0, x1) of row y in [top, bottom).
  [[gnu::always_inline]] void Set(int64_t y, int64_t x0, int64_t x1) {
    if (x0 >= x1) return;
    Run* run = runs_ + 2 * static_cast<size_t>(y - top_);
    Run& a = run[0];
    Run& b = run[1];
    // A run that grows over the other takes it in, and the row keeps it
    // as a.
    auto grow = [&](Run& run) {
      run.first = std::min(run.first, x0);
      run.second = std::max(run.second, x1);
      if (b.first <= a.second && b.second >= a.first) {
        a.first = std::min(a.first, b.first);
        a.second = std::max(a.second, b.second);
        b = kFree;
      }
    };
    if (x0 <= a.second && x1 >= a.first) return grow(a);
    if (a.first > a.second) {
      a = Run{x0, x1};
      return;
    }
    if (x0 <= b.second && x1 >= b.first) return grow(b);
    if (b.first <= b.second) painter_.Span(y, a.first, a.second), a = b;
    b = Run{x0, x1};
  }
  // Paints what is left, row by row, and frees the runs for the next call.
  void Paint() {
    Run* const runs = runs_;
    const int64_t top = top_;
    const size_t end = 2 * rows_;
    WithLoopSpans(painter_, [&](auto& spans) __attribute__((always_inline)) {
      for (size_t k = 0; k < end; k += 2) {
        Run a = runs[k], b = runs[k + 1];
        if (a.first > a.second) continue;  // b is free too
        runs[k] = kFree;
        runs[k + 1] = kFree;
        const int64_t y = top + static_cast<int64_t>(k / 2);
        if (b.first <= b.second && b.first < a.first) std::swap(a, b);
        spans.Span(y, a.first, a.second);
        if (b.first <= b.second) spans.Span(y, b.first, b.second);
      }
    });
  }

 private:
  P& painter_;
  int64_t top_;
  size_t rows_;
  Run* runs_;
};

struct WideChainScratch {
  enum Kind : uint8_t { kDisc, kRect, kBand };
  struct Item {
    Kind kind;
    int64_t y0, y1;  // its rows to draw
    int64_t a, b;    // kDisc: the box's left and top; kRect: its left and right
    uint32_t band;   // kBand: the walker
  };
  std::vector<Item> parts;
  std::vector<BandWalker> bands;
  StrokeBitmap bitmap;
  std::vector<std::pair<int64_t, int64_t>> rowRuns;
  // One set per thread, kept between calls (a chain is drawn whole before
  // the next one starts). Found once per call, not at every use.
  [[gnu::noinline]] static WideChainScratch& Get() {
    static thread_local WideChainScratch scratch;
    return scratch;
  }
};

// Pens at least this wide gather a chain's spans in a bitmap, narrower
// ones in runs per row.
constexpr int kStrokeBitmapWidth = 32;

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
  if (top >= bottom) return;
  const PenDisc& disc = PenDiscOf(width);
  using S = WideChainScratch;
  S& s = S::Get();
  s.parts.clear();
  s.bands.clear();
  auto add = [&s](S::Item part, const RowRuns& runs) {
    for (int k = 0; k < runs.count; ++k) {
      part.y0 = runs.y0[k];
      part.y1 = runs.y1[k];
      s.parts.push_back(part);
    }
  };

  // Each point's disc, then the band of the piece that leaves it.
  const size_t pieces = count < 2 ? 0 : closed ? count : count - 1;
  for (size_t i = 0; i < count; ++i) {
    const Point64& p = points[i];
    Point64 others[2];
    int otherCount = 0;
    if (i > 0) {
      const size_t step = i & (~i + 1);
      others[otherCount++] = points[i - step];
      if (i + step < count) others[otherCount++] = points[i + step];
    }
    add(S::Item{S::kDisc, 0, 0, p.x - before, p.y - before, 0},
        DiscRowsLeftUncovered(disc, p, others, otherCount, top, bottom));
    if (i >= pieces) continue;
    const Point64& q = points[i + 1 == count ? 0 : i + 1];
    if (p.x == q.x && p.y == q.y) continue;
    Point64 corners[4];
    RECT64 rect{0, 0, 0, 0};
    double offsets[4][2];
    if (!PieceBand(p, q, width, corners, rect)) {
      const int64_t xs[2] = {rect.left - p.x, rect.right - p.x}, ys[2] = {rect.top - p.y, rect.bottom - p.y};
      for (int k = 0; k < 4; ++k) {
        offsets[k][0] = static_cast<double>(xs[k & 1]);
        offsets[k][1] = static_cast<double>(ys[k >> 1]);
      }
      add(S::Item{S::kRect, 0, 0, rect.left, rect.right, 0},
          BandRowsLeftUncovered(disc, p, q, offsets, std::max(rect.top, top), std::min(rect.bottom, bottom)));
      continue;
    }
    const BandWalker& band = s.bands.emplace_back(corners);
    for (int k = 0; k < 4; ++k) {
      offsets[k][0] = static_cast<double>(corners[k].x - p.x);
      offsets[k][1] = static_cast<double>(corners[k].y - p.y);
    }
    const RowRuns runs =
        BandRowsLeftUncovered(disc, p, q, offsets, std::max(band.Top(), top), std::min(band.Bottom(), bottom));
    if (runs.count == 0) {
      s.bands.pop_back();
      continue;
    }
    add(S::Item{S::kBand, 0, 0, 0, 0, static_cast<uint32_t>(s.bands.size() - 1)}, runs);
  }

  const int64_t* insets = disc.insets.data();
  // Sets every part's spans on its rows in [y0, y1) in sink.
  auto setParts = [&](auto& sink, int64_t rowsTop, int64_t rowsBottom) {
    for (const S::Item& part : s.parts) {
      const int64_t y0 = std::max(part.y0, rowsTop), y1 = std::min(part.y1, rowsBottom);
      if (y0 >= y1) continue;
      switch (part.kind) {
        case S::kDisc:
          for (int64_t y = y0; y < y1; ++y) {
            const int64_t inset = insets[y - part.b];
            if (inset >= 0) sink.Set(y, part.a + inset, part.a + width - inset);
          }
          break;
        case S::kRect:
          for (int64_t y = y0; y < y1; ++y) sink.Set(y, part.a, part.b);
          break;
        case S::kBand:
          s.bands[part.band].Rows(y0, y1, [&sink](int64_t y, int64_t x0, int64_t x1) __attribute__((always_inline)) {
            sink.Set(y, x0, x1);
          });
          break;
      }
    }
  };
  if (width < kStrokeBitmapWidth) {
    StrokeRowRuns<P> sink(painter, s.rowRuns, top, bottom);
    setParts(sink, top, bottom);
    sink.Paint();
    return;
  }
  // The bitmap is worked a block of rows at a time (128 KiB), so that it
  // stays in a near cache.
  StrokeBitmap& bitmap = s.bitmap;
  const int64_t words = (int64_t{clip.right} - clip.left + 63) / 64;
  const int64_t blockRows = std::max<int64_t>(8, 16384 / words);
  for (int64_t blockTop = top; blockTop < bottom; blockTop += blockRows) {
    const int64_t blockBottom = std::min(bottom, blockTop + blockRows);
    bitmap.Start(clip.left, clip.right, blockTop, blockBottom);
    setParts(bitmap, blockTop, blockBottom);
    bitmap.Paint(painter);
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
