// The current position, lines and curves: MoveToEx, MoveTo, LineTo and
// PolyBezier.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"
#include "raster.h"

namespace sub::gdi {

PenStroke SelectedPen(const DeviceContext& dc) {
  PenStroke stroke;
  const Pen* pen = HandleGet<Pen>(dc.pen);
  if (pen == nullptr || pen->style == PS_NULL) return stroke;
  stroke.visible = true;
  // A negative width is taken as its size.
  stroke.width = pen->width < 0 ? -pen->width : pen->width;
  stroke.color = pen->color;
  return stroke;
}

}  // namespace sub::gdi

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

// The points of one cubic Bezier segment, flattened into a chain of
// straight pieces: n pieces of equal parameter steps, n chosen so that no
// piece strays more than a quarter pixel from the curve (a piece of
// parameter length 1/n strays at most |B''| / (8 n^2), and |B''| is at most
// 6 times the larger second difference M of the control points, so
// n >= sqrt(3 M) will do). The points are rounded to whole pixels and
// joined by lines, so a one-pixel curve is as connected as its lines and
// has no gaps, however fast the curve runs.
void FlattenCubic(const POINT* c, std::vector<Point64>& out) {
  const double x0 = c[0].x, y0 = c[0].y, x1 = c[1].x, y1 = c[1].y;
  const double x2 = c[2].x, y2 = c[2].y, x3 = c[3].x, y3 = c[3].y;
  const double m = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                            std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
  constexpr int kMaxPieces = 1024;  // beyond this the pieces are far off any surface
  const int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(3 * m)), 1.0, double{kMaxPieces}));
  for (int i = 1; i <= n; ++i) {
    Point64 p;
    if (i == n) {
      p = Point64{c[3].x, c[3].y};
    } else {
      const double t = static_cast<double>(i) / n, u = 1 - t;
      const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
      p.x = static_cast<int64_t>(std::floor(b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3 + 0.5));
      p.y = static_cast<int64_t>(std::floor(b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3 + 0.5));
    }
    if (p.x != out.back().x || p.y != out.back().y) out.push_back(p);
  }
}

}  // namespace

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  DeviceContext* dc = DcGet(hdc);
  // One start point and three more points per curve.
  if (dc == nullptr || points == nullptr || count < 4 || (count - 1) % 3 != 0) return FALSE;
  const PenStroke pen = SelectedPen(*dc);
  if (!pen.visible) return TRUE;
  std::vector<Point64> chain{Point64{points[0].x, points[0].y}};
  for (DWORD i = 0; i + 3 < count; i += 3) FlattenCubic(points + i, chain);
  // One chain of lines: the pieces join as the lines of LineTo do, and the
  // curve leaves out its last pixel as they do. The current position is
  // neither used nor moved.
  Paint(*dc, pen.color, [&](auto& painter) {
    if (chain.size() == 1 && pen.width > 1) Stroke(painter, pen.width, chain[0].x, chain[0].y, chain[0].x, chain[0].y);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
      Stroke(painter, pen.width, chain[i].x, chain[i].y, chain[i + 1].x, chain[i + 1].y);
  });
  return TRUE;
}
