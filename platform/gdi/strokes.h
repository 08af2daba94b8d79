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
    // The current edge's end and steps, for the next row's crossing.
    int64_t lower = INT64_MIN, stepQ = 0, stepR = 0, d = 1;
    int64_t Crossing(int64_t y) {
      if (y == row + 1 && y < lower) {
        // Without a branch: which way it goes is as good as random.
        r -= stepR;
        const int64_t borrow = r >> 63;  // -1 when the remainder ran out
        r += borrow & d;
        q += stepQ - borrow;
        row = y;
        return q;
      }
      return Start(y);
    }
    // The crossing of row y worked out afresh, on the edge that holds it.
    [[gnu::noinline]] int64_t Start(int64_t y) {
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
    const double d = std::hypot(dx, dy);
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
  const double length = std::hypot(dx, dy);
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
  const double rIn = InnerRadius(disc);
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
//
// The parts overlap a great deal: under a wide pen the pieces of a curve
// are short, and each disc and band is mostly inside its neighbours. So
// each part is first narrowed to the rows where it may show
// (DiscRowsLeftUncovered, BandRowsLeftUncovered), and the rows are then
// swept top to bottom: a row takes the spans of the parts that reach it,
// in the order of the chain, joins those that overlap and paints each run
// once. A disc is narrowed against the discs of two other points of the
// chain at a distance of the lowest set bit of its index (the discs of 1
// and 3 against those of 0, 2 and 4, 2 against 0 and 4, ...), so each
// disc relies only on discs of a higher order, which are drawn or covered
// in turn, down to the disc of point 0, which is drawn whole. A band relies
// on the discs at its ends.
// The parts of one kind (discs, or bands and rectangles) while the rows
// are swept: each run of rows of a part by its first row, and the parts
// on the current row, both in the order of the chain.
template <class Part>
struct SweptParts {
  struct Entry {
    uint32_t key;  // the place in the chain
    int64_t y0, y1;
    Part part;
  };
  std::vector<Entry> entries;     // as added, in the order of the chain
  std::vector<uint32_t> rowStart;  // entries by first row: where each row's begin
  std::vector<uint32_t> byFirstRow;
  std::vector<uint32_t> active, next;

  void Clear() {
    entries.clear();
    active.clear();
  }
  // Sorts the entries by their first row in [top, top + rows), each row's
  // in the order of the chain (a counting sort keeps it).
  void Sort(int64_t top, size_t rows) {
    rowStart.assign(rows + 1, 0);
    for (const Entry& e : entries) ++rowStart[static_cast<size_t>(e.y0 - top) + 1];
    for (size_t k = 1; k <= rows; ++k) rowStart[k] += rowStart[k - 1];
    byFirstRow.resize(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) byFirstRow[rowStart[static_cast<size_t>(entries[i].y0 - top)]++] = i;
    for (size_t k = rows; k > 0; --k) rowStart[k] = rowStart[k - 1];
    rowStart[0] = 0;
  }
  // Calls span(part, x0, x1) (false: no pixel) for the parts on row y (row
  // `row` of the sort), in the order of the chain, and gathers their spans
  // into runs: a span joins the run before it when they overlap or touch,
  // as neighbours nearly always do; otherwise the run is put by in runs.
  template <class SpanFn>
  void Row(int64_t y, size_t row, std::vector<std::pair<int64_t, int64_t>>& runs, SpanFn&& span) {
    const uint32_t* joining = byFirstRow.data() + rowStart[row];
    const uint32_t* joiningEnd = byFirstRow.data() + rowStart[row + 1];
    if (active.empty() && joining == joiningEnd) return;
    next.clear();
    int64_t runLo = 0, runHi = -1;  // none yet
    const uint32_t* kept = active.data();
    const uint32_t* keptEnd = kept + active.size();
    while (kept != keptEnd || joining != joiningEnd) {
      const uint32_t index = (joining != joiningEnd && (kept == keptEnd || *joining < *kept)) ? *joining++ : *kept++;
      Entry& e = entries[index];
      if (y + 1 < e.y1) next.push_back(index);
      int64_t x0, x1;
      if (!span(e.part, y, x0, x1) || x0 >= x1) continue;
      if (x0 <= runHi && x1 >= runLo) {
        runLo = std::min(runLo, x0);
        runHi = std::max(runHi, x1);
        continue;
      }
      if (runLo <= runHi) runs.emplace_back(runLo, runHi);
      runLo = x0;
      runHi = x1;
    }
    if (runLo <= runHi) runs.emplace_back(runLo, runHi);
    std::swap(active, next);
  }
};

struct WideChainScratch {
  struct Disc {
    int64_t left, top;  // of its box
  };
  struct Band {
    bool slanted;
    int64_t left, right;  // a rectangle's
    BandWalker walker;    // a quadrilateral's
  };
  SweptParts<Disc> discs;
  SweptParts<Band> bands;
  std::vector<std::pair<int64_t, int64_t>> runs;
  // One set, kept between calls: the substitute's drawing runs on one
  // thread, as its handle table does.
  static WideChainScratch& Get() {
    static WideChainScratch scratch;
    return scratch;
  }
};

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
  s.discs.Clear();
  s.bands.Clear();

  // The parts in the order of the chain: each point's disc, then the band
  // of the piece that leaves it.
  const size_t pieces = count < 2 ? 0 : closed ? count : count - 1;
  for (size_t i = 0; i < count; ++i) {
    const Point64& p = points[i];
    const auto key = static_cast<uint32_t>(i);
    Point64 others[2];
    int otherCount = 0;
    if (i > 0) {
      const size_t step = i & (~i + 1);
      others[otherCount++] = points[i - step];
      if (i + step < count) others[otherCount++] = points[i + step];
    }
    const RowRuns discRows = DiscRowsLeftUncovered(disc, p, others, otherCount, top, bottom);
    for (int k = 0; k < discRows.count; ++k)
      s.discs.entries.push_back({key, discRows.y0[k], discRows.y1[k], S::Disc{p.x - before, p.y - before}});
    if (i >= pieces) continue;
    const Point64& q = points[i + 1 == count ? 0 : i + 1];
    if (p.x == q.x && p.y == q.y) continue;
    Point64 corners[4];
    RECT64 rect{0, 0, 0, 0};
    double offsets[4][2];
    RowRuns bandRows;
    if (!PieceBand(p, q, width, corners, rect)) {
      const int64_t xs[2] = {rect.left - p.x, rect.right - p.x}, ys[2] = {rect.top - p.y, rect.bottom - p.y};
      for (int k = 0; k < 4; ++k) {
        offsets[k][0] = static_cast<double>(xs[k & 1]);
        offsets[k][1] = static_cast<double>(ys[k >> 1]);
      }
      bandRows = BandRowsLeftUncovered(disc, p, q, offsets, std::max(rect.top, top), std::min(rect.bottom, bottom));
      for (int k = 0; k < bandRows.count; ++k)
        s.bands.entries.push_back({key, bandRows.y0[k], bandRows.y1[k], S::Band{false, rect.left, rect.right, BandWalker(corners)}});
      continue;
    }
    const BandWalker band(corners);
    for (int k = 0; k < 4; ++k) {
      offsets[k][0] = static_cast<double>(corners[k].x - p.x);
      offsets[k][1] = static_cast<double>(corners[k].y - p.y);
    }
    bandRows = BandRowsLeftUncovered(disc, p, q, offsets, std::max(band.Top(), top), std::min(band.Bottom(), bottom));
    for (int k = 0; k < bandRows.count; ++k) s.bands.entries.push_back({key, bandRows.y0[k], bandRows.y1[k], S::Band{true, 0, 0, band}});
  }

  const auto rowCount = static_cast<size_t>(bottom - top);
  s.discs.Sort(top, rowCount);
  s.bands.Sort(top, rowCount);
  const std::vector<int64_t>& insets = disc.insets;
  auto discSpan = [&insets, width](const S::Disc& d, int64_t y, int64_t& x0, int64_t& x1) {
    const int64_t inset = insets[static_cast<size_t>(y - d.top)];
    x0 = d.left + inset;
    x1 = d.left + width - inset;
    return inset >= 0;
  };
  auto bandSpan = [](S::Band& b, int64_t y, int64_t& x0, int64_t& x1) {
    if (b.slanted) return b.walker.Row(y, x0, x1);
    x0 = b.left;
    x1 = b.right;
    return true;
  };
  std::vector<std::pair<int64_t, int64_t>>& runs = s.runs;
  for (int64_t y = top; y < bottom; ++y) {
    const size_t row = static_cast<size_t>(y - top);
    runs.clear();
    s.discs.Row(y, row, runs, discSpan);
    s.bands.Row(y, row, runs, bandSpan);
    if (runs.empty()) continue;
    if (runs.size() > 1) {
      // Runs in the order of their left ends, joined where they meet.
      std::sort(runs.begin(), runs.end());
      size_t kept = 0;
      for (size_t k = 1; k < runs.size(); ++k) {
        if (runs[k].first <= runs[kept].second) {
          runs[kept].second = std::max(runs[kept].second, runs[k].second);
        } else {
          runs[++kept] = runs[k];
        }
      }
      runs.resize(kept + 1);
    }
    for (const auto& [lo, hi] : runs) painter.Span(y, lo, hi);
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
