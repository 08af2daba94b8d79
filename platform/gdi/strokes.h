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
  SpanUnion<P> spans(painter, std::max<int64_t>(clip.top, minY - width),
                     std::min<int64_t>(clip.bottom, maxY + width + 1));
  const std::vector<int64_t>& disc = PenDiscInsets(width);
  for (size_t i = 0; i < count; ++i) {
    const Point64& p = points[i];
    for (int64_t k = 0; k < width; ++k) {
      const int64_t inset = disc[static_cast<size_t>(k)];
      if (inset >= 0) spans.Add(p.y - before + k, p.x - before + inset, p.x - before + width - inset);
    }
  }
  const size_t pieces = count < 2 ? 0 : closed ? count : count - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const Point64& p = points[i];
    const Point64& q = points[i + 1 == count ? 0 : i + 1];
    const int64_t dx = q.x - p.x, dy = q.y - p.y;
    if (dx == 0 && dy == 0) continue;
    if (dy == 0) {
      for (int64_t y = p.y - before; y < p.y - before + width; ++y) spans.Add(y, std::min(p.x, q.x), std::max(p.x, q.x));
      continue;
    }
    if (dx == 0) {
      const int64_t y0 = std::max<int64_t>(std::min(p.y, q.y), clip.top);
      const int64_t y1 = std::min<int64_t>(std::max(p.y, q.y), clip.bottom);
      for (int64_t y = y0; y < y1; ++y) spans.Add(y, p.x - before, p.x - before + width);
      continue;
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
    const Point64 band[4] = {{p.x - narrow.x, p.y + narrow.y},
                             {p.x + wide.x, p.y - wide.y},
                             {q.x + wide.x, q.y - wide.y},
                             {q.x - narrow.x, q.y + narrow.y}};
    PolygonSpans(band, 4, ALTERNATE, clip.top, clip.bottom,
                 [&](int64_t y, int64_t x0, int64_t x1) { spans.Add(y, x0, x1); });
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
