// The current position, lines and curves: MoveToEx, MoveTo, LineTo and
// PolyBezier.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"
#include "raster.h"
#include "strokes.h"

using namespace sub;
using namespace sub::gdi;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT previous;
  if (!MoveToEx(hdc, x, y, &previous)) return 0;
  return (DWORD{static_cast<WORD>(previous.y)} << 16) | static_cast<WORD>(previous.x);
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  const POINT from = dc->position;
  dc->position = POINT{x, y};
  const PenStroke pen = SelectedPen(*dc);
  if (!pen.visible) return TRUE;
  Paint(*dc, pen.color, [&](auto& painter) {
    Stroke(painter, pen.width, from.x, from.y, x, y);
  });
  return TRUE;
}

namespace {

// Curves are flattened as the platform flattens them, in sixteenths of a
// pixel: a curve whose control points lie between its ends (along the
// major axis of the chord) and within a pixel of the chord is one straight
// piece; any other is split in half at its middle, down to eight levels,
// where the pieces are taken as straight whatever their shape. The halves
// come from midpoints rounded up, and the pieces' ends are rounded back to
// whole pixels, which decides where the steps of a one-pixel curve fall.
constexpr int kSubBits = 4;
constexpr int64_t kSubPixel = int64_t{1} << kSubBits;
constexpr int kMaxSplits = 8;

int64_t ToPixels(int64_t v) { return (v + kSubPixel / 2) >> kSubBits; }  // arithmetic shift
// The middle of two coordinates, the halves rounded up (for a negative sum
// the division truncates toward zero, as the platform's does).
int64_t Middle(int64_t a, int64_t b) { return (a + b + 1) / 2; }

bool StraightEnough(const Point64* c) {
  const int64_t dx = c[3].x - c[0].x, dy = c[3].y - c[0].y;
  const bool shallow = (dy < 0 ? -dy : dy) <= (dx < 0 ? -dx : dx);
  // Along the major axis (u) the control points must lie between the ends;
  // across it (v) within a pixel of the chord, whose slope is taken as the
  // truncated ratio of the chord's extents in sixteenths and in pixels.
  auto u = [shallow](const Point64& p) { return shallow ? p.x : p.y; };
  auto v = [shallow](const Point64& p) { return shallow ? p.y : p.x; };
  for (int k = 1; k <= 2; ++k) {
    if (u(c[k]) < u(c[0]) ? u(c[k]) < u(c[3]) : u(c[k]) > u(c[3])) return false;
  }
  const int64_t major = ToPixels(shallow ? dx : dy);
  if (major == 0) return true;
  const int64_t slope = (shallow ? dy : dx) / major;
  for (int k = 1; k <= 2; ++k) {
    const int64_t off = v(c[k]) - v(c[0]) - slope * ToPixels(u(c[k]) - u(c[0]));
    if ((off < 0 ? -off : off) > kSubPixel) return false;
  }
  return true;
}

// Appends the end of every straight piece of one cubic segment (control
// points in sixteenths of a pixel) to out, in whole pixels.
void FlattenCubic(Point64 c[4], int splitsLeft, std::vector<Point64>& out) {
  if (splitsLeft == 0 || StraightEnough(c)) {
    out.push_back(Point64{ToPixels(c[3].x), ToPixels(c[3].y)});
    return;
  }
  // De Casteljau's halving, with the platform's rounded midpoints.
  auto middle = [](const Point64& a, const Point64& b) { return Point64{Middle(a.x, b.x), Middle(a.y, b.y)}; };
  Point64 second[4];
  second[3] = c[3];
  second[2] = middle(c[2], c[3]);
  const Point64 centre = middle(c[1], c[2]);
  second[1] = middle(centre, second[2]);
  c[1] = middle(c[0], c[1]);
  c[2] = middle(c[1], centre);
  c[3] = middle(c[2], second[1]);
  second[0] = c[3];
  FlattenCubic(c, splitsLeft - 1, out);
  FlattenCubic(second, splitsLeft - 1, out);
}

// The buffer of the flattened chain, kept between calls, one per thread
// (a curve is drawn before the next one is flattened). Found once per
// call, not at every point.
[[gnu::noinline]] std::vector<Point64>& ChainBuffer() {
  static thread_local std::vector<Point64> chain;
  return chain;
}

}  // namespace

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  DeviceContext* dc = DcGet(hdc);
  // One start point and three more points per curve.
  if (dc == nullptr || points == nullptr || count < 4 || (count - 1) % 3 != 0) return FALSE;
  const PenStroke pen = SelectedPen(*dc);
  if (!pen.visible) return TRUE;
  std::vector<Point64>& chain = ChainBuffer();
  chain.clear();
  chain.push_back(Point64{points[0].x, points[0].y});
  for (DWORD i = 0; i + 3 < count; i += 3) {
    Point64 c[4];
    for (int k = 0; k < 4; ++k) c[k] = Point64{int64_t{points[i + k].x} * kSubPixel, int64_t{points[i + k].y} * kSubPixel};
    FlattenCubic(c, kMaxSplits, chain);
  }
  // One chain of lines: the pieces join as the lines of LineTo do, and the
  // curve leaves out its last pixel as they do. The current position is
  // neither used nor moved.
  Paint(*dc, pen.color, [&](auto& painter) {
    StrokeChain(painter, pen.width, chain.data(), chain.size(), false);
  });
  return TRUE;
}
