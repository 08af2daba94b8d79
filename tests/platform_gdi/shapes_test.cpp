// Polygons, rectangles, ellipses and Bezier curves: every pixel of a small
// canvas against a model of the platform's fill rules.
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

using Shapes = Drawing;

constexpr uint32_t kBrush = 14;  // PALETTEINDEX(4)
constexpr uint32_t kPen = 17;    // PALETTEINDEX(7)

// The closed outline: every edge, the last one back to the first point;
// wide pens join round.
bool OnOutline(int x, int y, const std::vector<POINT>& p, int width) {
  for (size_t i = 0; i < p.size(); ++i) {
    const POINT& a = p[i];
    const POINT& b = p[(i + 1) % p.size()];
    if (width <= 1 ? OnThinLine(x, y, a.x, a.y, b.x, b.y) : OnWideLine(x, y, a.x, a.y, b.x, b.y, width))
      return true;
  }
  return false;
}

class ShapeCase : public Shapes {
 protected:
  // Selects a pen (width, or none with width < 0) and a brush (or none),
  // runs draw, and puts the stock objects back.
  template <class DrawFn>
  void WithPenAndBrush(int penWidth, bool brush, DrawFn&& draw) {
    HPEN pen = penWidth >= 0 ? CreatePen(PS_SOLID, penWidth, PALETTEINDEX(7)) : nullptr;
    HBRUSH fill = brush ? CreateSolidBrush(PALETTEINDEX(4)) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, pen != nullptr ? pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, fill != nullptr ? fill : GetStockObject(NULL_BRUSH));
    draw();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (pen != nullptr) DeleteObject(pen);
    if (fill != nullptr) DeleteObject(fill);
  }
};

TEST_F(ShapeCase, PolygonsByBothFillModesWithAndWithoutOutline) {
  Reopen(14, 12);
  struct Case {
    const char* name;
    std::vector<POINT> points;
  };
  const Case cases[] = {
      {"triangle", {{1, 1}, {11, 4}, {4, 10}}},
      {"triangle the other way round", {{4, 10}, {11, 4}, {1, 1}}},
      {"rectangle", {{2, 2}, {9, 2}, {9, 7}, {2, 7}}},
      {"star crossing itself", {{7, 0}, {10, 11}, {1, 4}, {13, 4}, {3, 11}}},
      {"bow tie", {{1, 1}, {12, 10}, {12, 1}, {1, 10}}},
      {"two loops the same way", {{1, 1}, {8, 1}, {8, 8}, {3, 8}, {3, 3}, {12, 3}, {12, 10}, {1, 10}}},
      {"far off the canvas", {{-100000, -5}, {200000, 6}, {-3, 900000}}},
      {"flat", {{2, 3}, {9, 3}, {5, 3}}},
      {"two points", {{2, 2}, {9, 7}}},
  };
  for (const int mode : {ALTERNATE, WINDING}) {
    ASSERT_NE(SetPolyFillMode(dc, mode), 0);
    for (const Case& c : cases) {
      for (const int penWidth : {-1, 1, 3}) {
        SCOPED_TRACE(testing::Message() << c.name << (mode == WINDING ? ", winding" : ", alternate")
                                        << ", pen " << penWidth);
        Pattern();
        WithPenAndBrush(penWidth, true, [&] {
          ASSERT_TRUE(Polygon(dc, c.points.data(), static_cast<int>(c.points.size())));
        });
        ExpectPixels([&](int x, int y) {
          if (penWidth >= 0 && OnOutline(x, y, c.points, penWidth)) return kPen;
          return c.points.size() > 2 && InPolygon(x, y, c.points, mode) ? kBrush : Background(x, y);
        });
      }
    }
  }
}

// Random polygons, crossing themselves and reaching off the canvas, by both
// fill modes, without a clip and through clip regions of many bands (an
// ellipse, an ellipse with a rectangular hole, and one with a hole that
// reaches past every edge of the canvas): every pixel against the model of
// the fill rule, cut to the pixels the clip lets a fill reach.
TEST_F(ShapeCase, RandomPolygonsThroughClipRegionsMatchTheFillRule) {
  Reopen(48, 40);
  uint32_t state = 2024;
  auto next = [&](int n) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF) % n;
  };
  HRGN ellipse = CreateEllipticRgn(3, 2, 45, 37);
  HRGN holed = CreateEllipticRgn(3, 2, 45, 37);
  HRGN hole = CreateRectRgn(15, 12, 30, 22);
  ASSERT_EQ(CombineRgn(holed, holed, hole, RGN_DIFF), COMPLEXREGION);
  HRGN beyond = CreateEllipticRgn(-20, -15, 68, 55);
  ASSERT_EQ(CombineRgn(beyond, beyond, hole, RGN_DIFF), COMPLEXREGION);
  for (HRGN clip : {static_cast<HRGN>(nullptr), ellipse, holed, beyond}) {
    // The pixels the clip lets a fill reach, by a fill of the whole canvas.
    SelectClipRgn(dc, clip);
    FillIndices(0);
    ASSERT_TRUE(PatBlt(dc, 0, 0, 48, 40, WHITENESS));
    const std::vector<uint8_t> reach = surface->pixels;
    for (int round = 0; round < 60; ++round) {
      std::vector<POINT> points(static_cast<size_t>(3 + next(20)));
      for (POINT& p : points) p = POINT{next(70) - 11, next(62) - 11};
      const int mode = round % 2 == 0 ? ALTERNATE : WINDING;
      SCOPED_TRACE(testing::Message() << "round " << round << (clip ? ", clipped" : ""));
      SetPolyFillMode(dc, mode);
      Pattern();
      WithPenAndBrush(-1, true, [&] {
        ASSERT_TRUE(Polygon(dc, points.data(), static_cast<int>(points.size())));
      });
      ExpectPixels([&](int x, int y) {
        const bool reached = reach[static_cast<size_t>(y) * 48 + x] != 0;
        // The background pattern wraps at 256 on a canvas this size.
        return reached && InPolygon(x, y, points, mode) ? kBrush : Background(x, y) % 256;
      });
      if (HasFatalFailure()) break;
    }
  }
  SelectClipRgn(dc, nullptr);
  SetPolyFillMode(dc, ALTERNATE);
  DeleteObject(ellipse);
  DeleteObject(holed);
  DeleteObject(beyond);
  DeleteObject(hole);
}

TEST_F(ShapeCase, FillModesAndTheirDefault) {
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_EQ(SetPolyFillMode(dc, 7), 0);
  EXPECT_EQ(GetPolyFillMode(dc), WINDING);
  sub::DeviceContextReset(dc);
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  SelectPalette(dc, palette, FALSE);

  // The centre of a five-pointed star is enclosed twice: ALTERNATE leaves
  // it out, WINDING fills it.
  Reopen(14, 12);
  const POINT star[] = {{7, 0}, {10, 11}, {1, 4}, {13, 4}, {3, 11}};
  for (const int mode : {ALTERNATE, WINDING}) {
    Pattern();
    SetPolyFillMode(dc, mode);
    WithPenAndBrush(-1, true, [&] { Polygon(dc, star, 5); });
    EXPECT_EQ(At(7, 6), mode == WINDING ? kBrush : Background(7, 6));
    EXPECT_EQ(At(7, 2), kBrush);
  }
  const POINT one[] = {{1, 1}};
  EXPECT_FALSE(Polygon(dc, one, 1));
  EXPECT_FALSE(Polygon(dc, nullptr, 3));
  EXPECT_FALSE(Polygon(nullptr, star, 5));
}

TEST_F(ShapeCase, PolygonsThatShareAnEdgeShareNoPixel) {
  Reopen(14, 12);
  const POINT left[] = {{1, 1}, {7, 2}, {5, 10}};
  const POINT right[] = {{7, 2}, {13, 6}, {5, 10}};
  WithPenAndBrush(-1, true, [&] {
    Polygon(dc, left, 3);
    Polygon(dc, right, 3);
  });
  const std::vector<POINT> l(left, left + 3), r(right, right + 3);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_FALSE(InPolygon(x, y, l, ALTERNATE) && InPolygon(x, y, r, ALTERNATE));
  ExpectPainted(kBrush, [&](int x, int y) { return InPolygon(x, y, l, ALTERNATE) || InPolygon(x, y, r, ALTERNATE); });
}

TEST_F(ShapeCase, EllipsesAndRectanglesWithinTheirBoxWithoutItsRightAndBottomEdges) {
  Reopen(14, 12);
  struct Case {
    int l, t, r, b;
  };
  const Case boxes[] = {{3, 2, 4, 3},   {3, 2, 5, 4},   {3, 2, 6, 5},   {2, 1, 12, 11}, {1, 3, 13, 8},
                        {12, 11, 2, 1}, {4, 4, 4, 9},   {-6, -4, 9, 7}, {5, 3, 30, 20}, {0, 0, 14, 12},
                        {2, 2, 10, 3}};
  // The pixels a call set in the pen's and in the brush's colour.
  struct Drawn {
    std::vector<bool> pen, brush;
  };
  auto draw = [&](bool ellipse, const Case& c, int penWidth, bool brush) {
    Pattern();
    WithPenAndBrush(penWidth, brush, [&] {
      EXPECT_TRUE(ellipse ? Ellipse(dc, c.l, c.t, c.r, c.b) : Rectangle(dc, c.l, c.t, c.r, c.b));
    });
    Drawn d{std::vector<bool>(14 * 12), std::vector<bool>(14 * 12)};
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 14; ++x) {
        d.pen[y * 14 + x] = At(x, y) == kPen;
        d.brush[y * 14 + x] = At(x, y) == kBrush;
        EXPECT_TRUE(At(x, y) == kPen || At(x, y) == kBrush || At(x, y) == Background(x, y)) << x << "," << y;
      }
    return d;
  };
  for (const bool ellipse : {true, false}) {
    for (const Case& c : boxes) {
      const int l = std::min(c.l, c.r), r = std::max(c.l, c.r);
      const int t = std::min(c.t, c.b), b = std::max(c.t, c.b);
      // An ellipse of 2 pixels or less either way is drawn as a rectangle.
      const bool asRectangle = !ellipse || r - l <= 2 || b - t <= 2;
      const std::vector<POINT> corners = {{r - 1, t}, {l, t}, {l, b - 1}, {r - 1, b - 1}};
      for (const int penWidth : {-1, 0, 1, 3, 4}) {
        SCOPED_TRACE(testing::Message() << (ellipse ? "Ellipse " : "Rectangle ") << c.l << "," << c.t << ","
                                        << c.r << "," << c.b << " pen " << penWidth);
        const Drawn filled = draw(ellipse, c, penWidth, true);
        const Drawn outlined = draw(ellipse, c, penWidth, false);
        EXPECT_EQ(filled.pen, outlined.pen) << "the outline does not depend on the brush";
        if (l == r || t == b) {
          EXPECT_EQ(filled.pen, std::vector<bool>(14 * 12)) << "an empty box draws nothing";
          EXPECT_EQ(filled.brush, std::vector<bool>(14 * 12));
          continue;
        }
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 14; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const bool pen = filled.pen[y * 14 + x], brush = filled.brush[y * 14 + x];
            if (penWidth < 0) {
              // Without a pen: the figure of the box without its right
              // column and bottom row (the region one pixel larger for an
              // ellipse).
              ASSERT_FALSE(pen);
              ASSERT_EQ(brush, asRectangle ? Inside(x, y, l, t, r - 1, b - 1) : InEllipse(x, y, l, t, r, b));
            } else if (asRectangle) {
              // The closed chain through the corner pixels; a one-pixel pen
              // leaves the brush what lies inside it, a wide one paints over
              // the brush, which fills the whole of the box less its right
              // column and bottom row.
              const int width = std::max(penWidth, 1);
              ASSERT_EQ(pen, OnOutline(x, y, corners, width));
              const int inset = width == 1 ? 1 : 0;
              ASSERT_EQ(brush, !pen && Inside(x, y, l + inset, t + inset, r - 1, b - 1));
            } else {
              // The pen paints over the brush's elliptic region; a
              // one-pixel outline runs along the pixels of that region.
              ASSERT_EQ(brush, !pen && InEllipse(x, y, l, t, r, b));
              if (penWidth <= 1 && pen) {
                ASSERT_TRUE(InEllipse(x, y, l, t, r, b));
              }
            }
          }
      }
    }
  }
}

TEST_F(ShapeCase, TinyEllipsesByHand) {
  // The platform's tiny ellipses: a box of 2 pixels or less either way is
  // a rectangle without its right column and bottom row (nothing for 1 x 1,
  // one pixel for 2 x 2); from 3 x 3 on, the elliptic rows.
  struct Case {
    int w, h;
    std::vector<const char*> rows;
  };
  const Case cases[] = {
      {1, 1, {}},
      {2, 2, {"#"}},
      {1, 3, {}},
      {2, 5, {"#", "#", "#", "#"}},
      {3, 3, {".#.", "###", ".#."}},
      {5, 5, {".###.", "#####", "#####", "#####", ".###."}},
      {6, 3, {".####.", "######", ".####."}},
      {4, 6, {".##.", "####", "####", "####", "####", ".##."}},
      {0, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Pattern();
    WithPenAndBrush(-1, true, [&] { Ellipse(dc, 1, 0, 1 + c.w, c.h); });
    ExpectPainted(kBrush, [&](int x, int y) {
      return y < static_cast<int>(c.rows.size()) && x >= 1 && x - 1 < static_cast<int>(std::strlen(c.rows[y])) &&
             c.rows[y][x - 1] == '#';
    });
  }
}

TEST_F(ShapeCase, FiguresOfExtremeCoordinatesCoverTheCanvas) {
  const POINT triangle[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN + 7}, {-5, INT_MAX}};
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"Ellipse", [&] { Ellipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
      {"Rectangle", [&] { Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
      {"Polygon", [&] { Polygon(dc, triangle, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern();
    WithPenAndBrush(200, true, c.draw);
    ExpectPainted(kBrush, [](int, int) { return true; });
  }
}

TEST_F(ShapeCase, StraightBezierIsItsLine) {
  // Control points a third and two thirds of the way: the curve is the
  // straight line, drawn as LineTo draws it, last pixel left out.
  Reopen(14, 12);
  for (const int width : {1, 4}) {
    SCOPED_TRACE(width);
    Pattern();
    const POINT p[] = {{1, 2}, {5, 5}, {9, 8}, {13, 11}};
    MoveToEx(dc, 6, 6, nullptr);
    WithPenAndBrush(width, false, [&] { ASSERT_TRUE(PolyBezier(dc, p, 4)); });
    ExpectPainted(kPen, [&](int x, int y) {
      return width == 1 ? OnThinLine(x, y, 1, 2, 13, 11) : OnWideLine(x, y, 1, 2, 13, 11, width);
    });
    POINT position;
    MoveToEx(dc, 0, 0, &position);
    EXPECT_EQ(position.x, 6) << "the current position is not used or moved";
    EXPECT_EQ(position.y, 6);
  }
  for (const DWORD count : {0u, 1u, 3u, 5u, 6u}) {
    const POINT p[6] = {};
    EXPECT_FALSE(PolyBezier(dc, p, count)) << count;
  }
  EXPECT_FALSE(PolyBezier(dc, nullptr, 4));
}

TEST_F(ShapeCase, OnePixelBezierCurvesHaveNoGaps) {
  constexpr int kSize = 64;
  Reopen(kSize, kSize);
  struct Case {
    std::vector<POINT> points;
    bool onCanvas;  // the whole curve lies on the canvas
  };
  const Case cases[] = {
      {{{2, 60}, {10, -40}, {60, 120}, {61, 3}}, true},
      {{{5, 5}, {60, 5}, {5, 60}, {60, 60}, {60, 0}, {0, 30}, {32, 32}}, true},
      {{{30, 30}, {-200, 10}, {300, 50}, {31, 31}}, false},
      {{{10, 50}, {11, 50}, {12, 50}, {50, 10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points.size() << " points from " << c.points[0].x << "," << c.points[0].y);
    FillIndices(0);  // the pattern repeats its values on a canvas this large
    WithPenAndBrush(1, false, [&] {
      ASSERT_TRUE(PolyBezier(dc, c.points.data(), static_cast<DWORD>(c.points.size())));
    });
    // Walk the curve finely: every point of it rounds to a painted pixel or
    // to one next to a painted pixel, and the painted pixels are 8-connected
    // from the start to within one pixel of the end.
    auto painted = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < kSize && y < kSize && At(x, y) == kPen;
    };
    for (size_t s = 0; s + 3 < c.points.size(); s += 3) {
      const POINT* q = &c.points[s];
      for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        const double bx = u * u * u * q[0].x + 3 * u * u * t * q[1].x + 3 * u * t * t * q[2].x + t * t * t * q[3].x;
        const double by = u * u * u * q[0].y + 3 * u * u * t * q[1].y + 3 * u * t * t * q[2].y + t * t * t * q[3].y;
        const int x = static_cast<int>(std::lround(bx)), y = static_cast<int>(std::lround(by));
        if (x < 1 || y < 1 || x >= kSize - 1 || y >= kSize - 1) continue;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near |= painted(x + dx, y + dy);
        ASSERT_TRUE(near) << "curve point " << bx << "," << by;
      }
    }
    // Connectivity: flood from the start pixel over painted pixels.
    std::vector<char> seen(kSize * kSize, 0);
    std::vector<POINT> stack{c.points[0]};
    ASSERT_TRUE(painted(c.points[0].x, c.points[0].y));
    seen[c.points[0].y * kSize + c.points[0].x] = 1;
    int reached = 0, total = 0;
    while (!stack.empty()) {
      const POINT p = stack.back();
      stack.pop_back();
      ++reached;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = p.x + dx, y = p.y + dy;
          if (!painted(x, y) || seen[y * kSize + x]) continue;
          seen[y * kSize + x] = 1;
          stack.push_back(POINT{x, y});
        }
    }
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) total += painted(x, y);
    if (c.onCanvas) {
      EXPECT_EQ(reached, total) << "the painted pixels are one chain";
    }
  }
}

}  // namespace
}  // namespace gdi_test
