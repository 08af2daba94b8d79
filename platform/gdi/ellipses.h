// The platform's integer ellipse: the rows of a filled ellipse (Ellipse,
// CreateEllipticRgn, the round ends of wide pens) and the points of its
// outline, both from one walk along the curve with an error term.
#pragma once

#include <cstdint>
#include <vector>

namespace sub::gdi {

struct Point64 {
  int64_t x = 0;
  int64_t y = 0;
};

// Boxes wider or higher than this are not walked (the walk takes a step
// per pixel of the curve); they take the pixels whose centres lie inside
// the ellipse, which differs from the walk by a pixel at most at a row end.
constexpr int64_t kLargestWalkedEllipse = int64_t{1} << 16;

// The rows of the ellipse that fills a box of width x height pixels (both
// at least 2): row i of the box covers [left + inset[i], right - inset[i]),
// and an inset of -1 marks a row the walk never reaches. A narrow, tall
// box ends its walk before its last rows (a box 2 pixels wide reaches its
// middle row only); on the platform those rows hold nothing, and so they do
// here.
void EllipseInsets(int64_t width, int64_t height, std::vector<int64_t>& insets);

// The span of row y of such an ellipse in the box [left, right) x [top,
// bottom), for boxes of any size: false when the row holds no pixel.
// Boxes of kLargestWalkedEllipse or less must be walked with EllipseInsets
// instead; this is the rule for larger ones.
bool LargeEllipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y,
                     int64_t& x0, int64_t& x1);

// The closed outline a pen draws around the ellipse in the box [left,
// right) x [top, bottom) (at least 3 pixels each way): the pixel centres
// the walk visits, counter-clockwise from the right end of the middle row,
// the start not repeated at the end.
void EllipseOutline(int64_t left, int64_t top, int64_t right, int64_t bottom,
                    std::vector<Point64>& points);

}  // namespace sub::gdi
