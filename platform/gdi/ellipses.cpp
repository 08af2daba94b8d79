// The platform's integer ellipse (see ellipses.h).
#include "ellipses.h"

#include <algorithm>
#include <cmath>

namespace sub::gdi {
namespace {

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The walk along a quarter of the ellipse through the pixel centres of a
// box w x h, with axes a = w - 1 and b = h - 1 pixels long: from the end of
// the middle row (h / 2 rows down) outwards, each step moves one pixel
// across, one row on, or both, whichever keeps the error of the implicit
// equation b^2 x^2 + a^2 y^2 - a^2 b^2 / 4 (in quarter pixels) smallest.
// The error and its two increments are kept exactly as integers; for a box
// of odd height the middle lies on a pixel row, for an even one half way
// between two, which the start values account for.
class EllipseWalk {
 public:
  EllipseWalk(int64_t w, int64_t h) {
    const int64_t a = w - 1, b = h - 1, odd = b % 2;
    across_ = 4 * b * b * (1 - a);
    on_ = 4 * a * a * (1 + odd);
    error_ = across_ + on_ + a * a * odd;
    acrossStep_ = 8 * b * b;
    onStep_ = 8 * a * a;
  }
  // One step: whether it moves across, and whether it moves on a row.
  void Step(bool& across, bool& on) {
    const int64_t twice = 2 * error_;
    across = twice >= across_;
    on = twice <= on_;
    if (across) error_ += (across_ += acrossStep_);
    if (on) error_ += (on_ += onStep_);
  }

 private:
  int64_t across_, on_, error_, acrossStep_, onStep_;
};

}  // namespace

void EllipseInsets(int64_t width, int64_t height, std::vector<int64_t>& insets) {
  insets.assign(static_cast<size_t>(height), -1);
  // The lower half, from the middle row down; the inset grows as the walk
  // moves across, and each new row takes the inset reached with it.
  EllipseWalk walk(width, height);
  int64_t inset = 0, row = height / 2;
  insets[static_cast<size_t>(row)] = 0;
  while (inset <= width / 2) {
    bool across, on;
    walk.Step(across, on);
    if (across) ++inset;
    if (on && ++row < height) insets[static_cast<size_t>(row)] = inset;
  }
  // The upper half mirrors it.
  for (int64_t i = 0; i < height / 2; ++i) insets[static_cast<size_t>(i)] = insets[static_cast<size_t>(height - 1 - i)];
}

bool LargeEllipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y,
                     int64_t& x0, int64_t& x1) {
  // With X = 2 px + 1 - (left + right) and Y = 2 py + 1 - (top + bottom),
  // in half pixels from the centre, a centre is inside when
  // X^2 h^2 + Y^2 w^2 <= w^2 h^2.
  const int64_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return false;
  const int64_t Y = 2 * y + 1 - (top + bottom);
  if (Y < -h || Y > h) return false;
  const long double limit = static_cast<long double>(w) * w *
                            (static_cast<long double>(h) * h - static_cast<long double>(Y) * Y);
  const auto X = static_cast<int64_t>(std::sqrt(limit) / h);
  const int64_t c = left + right - 1;  // 2 px + 1 - (left + right) in [-X, X]
  x0 = -FloorDiv(-(c - X), 2);
  x1 = FloorDiv(c + X, 2) + 1;
  return x0 < x1;
}

void EllipseOutline(int64_t left, int64_t top, int64_t right, int64_t bottom,
                    std::vector<Point64>& points) {
  points.clear();
  const int64_t w = right - left, h = bottom - top;
  if (w > kLargestWalkedEllipse || h > kLargestWalkedEllipse) {
    // Too long to walk: points on the ellipse through the outermost pixel
    // centres, close enough together for any pen.
    constexpr int kPoints = 4096;
    const long double cx = (static_cast<long double>(left) + right - 1) / 2;
    const long double cy = (static_cast<long double>(top) + bottom - 1) / 2;
    const long double rx = static_cast<long double>(w - 1) / 2, ry = static_cast<long double>(h - 1) / 2;
    for (int i = 0; i < kPoints; ++i) {
      const long double t = 2 * 3.14159265358979323846L * i / kPoints;
      points.push_back(Point64{static_cast<int64_t>(std::llround(cx + rx * std::cos(t))),
                               static_cast<int64_t>(std::llround(cy - ry * std::sin(t)))});
    }
    return;
  }
  // The first quadrant: the walk from the right end of the middle row
  // (counted from the bottom, as the curve rises counter-clockwise) until
  // it reaches the middle column.
  EllipseWalk walk(w, h);
  int64_t x = w - 1, y = h / 2;
  while (x >= w / 2) {
    points.push_back(Point64{left + x, top + h - 1 - y});
    bool across, on;
    walk.Step(across, on);
    if (across) --x;
    if (on) ++y;
  }
  // The second quadrant mirrors the first left to right, in reverse order;
  // with an odd width the middle column is its own mirror and is kept once.
  // The lower half mirrors the upper top to bottom in the same way.
  auto mirror = [&points](bool oddSize, auto reflect) {
    const size_t n = points.size();
    for (size_t i = oddSize ? 1 : 0; i < n; ++i) points.push_back(reflect(points[n - 1 - i]));
  };
  mirror(w % 2 != 0, [&](Point64 p) { return Point64{left + right - 1 - p.x, p.y}; });
  mirror(h % 2 != 0, [&](Point64 p) { return Point64{p.x, top + bottom - 1 - p.y}; });
}

}  // namespace sub::gdi
