// Wide strokes along chains of points (curves, outlines of wide pens)
// against the way they were first drawn, kept here as the reference: every
// part of the stroke (a disc at each point, a band along each piece) added
// row by row to a union of spans. The stroke now skips the rows of a part
// that other parts cover; whatever it skips, the pixels must be the same.
#include <cstdint>
#include <vector>

#include "gdi_test_support.h"
#include "gdi/strokes.h"

namespace gdi_test {
namespace {

using sub::gdi::Point64;

namespace reference {

using sub::gdi::CeilDiv;
using sub::gdi::ClipBounds;
using sub::gdi::EllipseInsets;
using sub::gdi::FloorDiv;
using sub::gdi::RECT64;

// Paints the union of spans that arrive in any order, row by row: each row
// keeps the run it has gathered and paints it only when a span arrives that
// neither overlaps nor touches it, and at the end. The pieces of a wide
// stroke overlap a great deal (a chain of short pieces under a pen 200
// pixels wide would otherwise paint each row many times over).
template <class P>
class OldSpanUnion {
 public:
  // Rows [top, bottom) are gathered; spans on other rows are dropped.
  OldSpanUnion(P& painter, int64_t top, int64_t bottom)
      : painter_(painter), top_(top), bottom_(std::max(top, bottom)), runs_(Buffer()) {
    runs_.assign(static_cast<size_t>(bottom_ - top_), Run{});
  }
  ~OldSpanUnion() {
    for (size_t k = 0; k < runs_.size(); ++k)
      if (runs_[k].lo < runs_[k].hi) painter_.Span(top_ + static_cast<int64_t>(k), runs_[k].lo, runs_[k].hi);
  }
  OldSpanUnion(const OldSpanUnion&) = delete;
  OldSpanUnion& operator=(const OldSpanUnion&) = delete;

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
class OldBandWalker {
 public:
  explicit OldBandWalker(const Point64 (&corners)[4]) {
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
inline const std::vector<int64_t>& OldPenDiscInsets(int width) {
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
inline bool OldPieceBand(const Point64& p, const Point64& q, int width, Point64 (&corners)[4], RECT64& rect) {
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
void OldWideChain(P& painter, const Point64* points, size_t count, bool closed, int width) {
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
  OldSpanUnion<P> spans(painter, top, bottom);
  const std::vector<int64_t>& disc = OldPenDiscInsets(width);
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
    if (!OldPieceBand(p, q, width, corners, rect)) {
      const int64_t y0 = std::max<int64_t>(rect.top, clip.top), y1 = std::min<int64_t>(rect.bottom, clip.bottom);
      for (int64_t y = y0; y < y1; ++y) spans.Add(y, rect.left, rect.right);
      continue;
    }
    OldBandWalker band(corners);
    const int64_t y0 = std::max<int64_t>(band.Top(), clip.top), y1 = std::min<int64_t>(band.Bottom(), clip.bottom);
    for (int64_t y = y0; y < y1; ++y) {
      int64_t x0, x1;
      if (band.Row(y, x0, x1)) spans.Add(y, x0, x1);
    }
  }
}

}  // namespace reference

// Paints spans into a canvas of its own, through the context's clip bounds.
struct CoveragePainter {
  sub::gdi::DeviceContext& dc;
  int width, height;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height, 0);
  void Span(int64_t y, int64_t x0, int64_t x1) {
    const RECT b = sub::gdi::ClipBounds(dc);
    ASSERT_LT(x0, x1) << "an empty span on row " << y;
    if (y < b.top || y >= b.bottom) return;
    for (int64_t x = std::max<int64_t>(x0, b.left); x < std::min<int64_t>(x1, b.right); ++x)
      pixels[static_cast<size_t>(y * width + x)] = 1;
  }
};

class WideChains : public Canvas {
 protected:
  // A small linear congruential sequence: the same chains on every run.
  uint32_t state = 0;
  int next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

// Chains of every kind a wide pen draws: single pieces, the short pieces
// of flattened curves, long pieces, pieces along the axes and at the slopes of ties,
// points repeated, turns back on themselves, open and closed, for pens of
// 2 to 300 pixels, far off the canvas and through clip rectangles.
TEST_F(WideChains, PixelsAreThoseOfEveryPartAddedRowByRow) {
  constexpr int kW = 160, kH = 120;
  Open(kW, kH, 1);
  sub::gdi::DeviceContext* context = sub::gdi::DcGet(dc);
  ASSERT_NE(context, nullptr);
  state = 25;
  int differing = 0;
  for (int round = 0; round < 4000 && differing < 5; ++round) {
    const int shape = round % 6;
    const int width = round % 5 == 0 ? 2 + next(8) : round % 5 == 1 ? 2 + next(40) : 2 + next(299);
    // A chain of two points is one piece, drawn on its own (LineTo).
    const bool single = round % 7 == 3;
    const int count = single ? 2 : 3 + next(shape == 0 ? 60 : 14);
    std::vector<Point64> points;
    int64_t x = next(kW + 200) - 100, y = next(kH + 200) - 100;
    for (int i = 0; i < count; ++i) {
      points.push_back(Point64{x, y});
      switch (shape) {
        case 0:  // a flattened curve: short steps that turn slowly
        case 1: {
          const int step = shape == 0 ? 1 + next(12) : 1 + next(60);
          x += next(2 * step + 1) - step;
          y += next(2 * step + 1) - step;
          break;
        }
        case 2:  // anywhere, far off the canvas too
          x = next(kW + 800) - 400;
          y = next(kH + 800) - 400;
          break;
        case 3:  // along the axes and the diagonals, points repeated
          switch (next(5)) {
            case 0: x += next(30) - 15; break;
            case 1: y += next(30) - 15; break;
            case 2: { const int d = next(30) - 15; x += d; y += d; break; }
            case 3: { const int d = next(30) - 15; x += d; y -= d; break; }
            default: break;
          }
          break;
        case 4: {  // slopes 1:2 and 2:1 and small steps that give ties
          const int d = next(8) - 4;
          if (next(2) == 0) x += 2 * d, y += d; else x += d, y += 2 * d;
          break;
        }
        default:  // a ring, as the outline of an ellipse is
          x = kW / 2 + static_cast<int64_t>(std::lround(70 * std::cos(i * 6.283185307 / count)));
          y = kH / 2 + static_cast<int64_t>(std::lround(50 * std::sin(i * 6.283185307 / count)));
          break;
      }
    }
    const bool closed = !single && next(3) == 0;
    HRGN clip = nullptr;
    if (next(3) == 0) {
      const int l = next(kW), t = next(kH);
      clip = CreateRectRgn(l, t, l + 1 + next(kW), t + 1 + next(kH));
    }
    SelectClipRgn(dc, clip);
    CoveragePainter now{*context, kW, kH}, before{*context, kW, kH};
    sub::gdi::WideChain(now, points.data(), points.size(), closed, width);
    reference::OldWideChain(before, points.data(), points.size(), closed, width);
    SelectClipRgn(dc, nullptr);
    if (clip != nullptr) DeleteObject(clip);
    if (now.pixels != before.pixels) {
      ++differing;
      size_t at = 0;
      while (now.pixels[at] == before.pixels[at]) ++at;
      ADD_FAILURE() << "round " << round << ": width " << width << ", " << count << " points"
                    << (closed ? ", closed" : "") << (clip ? ", clipped" : "") << ": pixel ("
                    << at % kW << ", " << at / kW << ") is " << int{now.pixels[at]} << ", was "
                    << int{before.pixels[at]};
    }
  }
}

// A surface wide enough that the wide pens' rows are gathered a block at a
// time, each row in more than 64 words.
TEST_F(WideChains, WideSurfacesGatherTheSamePixels) {
  constexpr int kW = 8192, kH = 300;
  Open(kW, kH, 1);
  sub::gdi::DeviceContext* context = sub::gdi::DcGet(dc);
  ASSERT_NE(context, nullptr);
  state = 7;
  for (int round = 0; round < 24; ++round) {
    const int width = 32 + next(269);
    std::vector<Point64> points;
    for (int i = 0, count = 3 + next(30); i < count; ++i)
      points.push_back(Point64{next(kW + 400) - 200, next(kH + 200) - 100});
    CoveragePainter now{*context, kW, kH}, before{*context, kW, kH};
    sub::gdi::WideChain(now, points.data(), points.size(), round % 2 == 0, width);
    reference::OldWideChain(before, points.data(), points.size(), round % 2 == 0, width);
    ASSERT_TRUE(now.pixels == before.pixels) << "round " << round << ": width " << width;
  }
}

}  // namespace
}  // namespace gdi_test
