// Pens, the current position and lines: every pixel of a small canvas
// against a model of the platform's rules (the diamond rule of one-pixel
// lines with their last pixel left out; wide strokes as a band between
// round ends).
#include <climits>
#include <cstring>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

using Lines = Drawing;

constexpr int kW = 12, kH = 10;

TEST_F(Lines, OnePixelLinesInEveryOctantLeaveOutTheirLastPixel) {
  Reopen(kW, kH);
  struct Case {
    int x0, y0, x1, y1;
  };
  // From the centre to every octant, with slopes that give ties, and the
  // same lines drawn backwards.
  const Case cases[] = {{5, 4, 11, 6}, {5, 4, 9, 9},  {5, 4, 3, 9},  {5, 4, 0, 6}, {5, 4, 0, 2},
                        {5, 4, 3, 0},  {5, 4, 8, 0},  {5, 4, 11, 1}, {1, 1, 5, 3}, {5, 3, 1, 1},
                        {2, 1, 4, 9},  {4, 9, 2, 1},  {0, 0, 9, 9},  {9, 0, 0, 9}, {2, 5, 10, 5},
                        {10, 5, 2, 5}, {6, 0, 6, 9},  {6, 9, 6, 0},  {0, 0, 11, 1}};
  HPEN pens[] = {CreatePen(PS_SOLID, 0, PALETTEINDEX(3)), CreatePen(PS_SOLID, 1, PALETTEINDEX(3))};
  for (HPEN pen : pens) {
    HGDIOBJ old = SelectObject(dc, pen);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
      Pattern();
      ASSERT_TRUE(MoveToEx(dc, c.x0, c.y0, nullptr));
      ASSERT_TRUE(LineTo(dc, c.x1, c.y1));
      ExpectPainted(13, [&](int x, int y) { return OnThinLine(x, y, c.x0, c.y0, c.x1, c.y1); });
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TEST_F(Lines, TiesFallToTheUpperOrTheLeftPixel) {
  // The model's reading of the rule, checked once by hand: a line two
  // columns per row passes half way between two pixels at every odd column.
  Reopen(kW, kH);
  const char* const forwards[] = {"##...", "..##.", "....."};   // (0,0) to (4,2)
  const char* const backwards[] = {".#...", "..##.", "....#"};  // (4,2) to (0,0)
  const char* const steep[] = {"#....", "#....", ".#...", ".#...", "....."};  // (0,0) to (2,4)
  struct Case {
    int x0, y0, x1, y1;
    const char* const* rows;
    int height;
  };
  const Case cases[] = {{0, 0, 4, 2, forwards, 3}, {4, 2, 0, 0, backwards, 3}, {0, 0, 2, 4, steep, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    Pattern();
    MoveToEx(dc, c.x0, c.y0, nullptr);
    LineTo(dc, c.x1, c.y1);
    ExpectPainted(0, [&](int x, int y) { return y < c.height && x < 5 && c.rows[y][x] == '#'; });
  }
}

TEST_F(Lines, CurrentPositionMovesWithEveryCall) {
  POINT previous = {-1, -1};
  EXPECT_TRUE(MoveToEx(dc, 3, 2, &previous));
  EXPECT_EQ(previous.x, 0) << "a new context starts at the origin";
  EXPECT_EQ(previous.y, 0);
  EXPECT_TRUE(LineTo(dc, 6, 2));
  EXPECT_TRUE(LineTo(dc, 6, 5));
  // The two lines meet at (6, 2), drawn once by the second; (6, 5) is left
  // out.
  ExpectPainted(0, [](int x, int y) { return (y == 2 && x >= 3 && x <= 5) || (x == 6 && y >= 2 && y <= 4); });
  EXPECT_EQ(MoveTo(dc, -2, 70000), (DWORD{5} << 16) | 6) << "x in the low word, y in the high word";
  EXPECT_EQ(MoveTo(dc, 1, 1), (DWORD{static_cast<WORD>(70000)} << 16) | 0xFFFE);
  EXPECT_FALSE(MoveToEx(nullptr, 0, 0, nullptr));
  EXPECT_FALSE(LineTo(nullptr, 0, 0));
  EXPECT_EQ(MoveTo(nullptr, 0, 0), 0u);

  // A line to its own start draws nothing; a NULL_PEN line draws nothing
  // and still moves.
  Pattern();
  const uint64_t version = surface->version;
  LineTo(dc, 1, 1);
  HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(LineTo(dc, 7, 5));
  SelectObject(dc, old);
  EXPECT_EQ(surface->version, version);
  ExpectPixels(Background);
  EXPECT_TRUE(MoveToEx(dc, 0, 0, &previous));
  EXPECT_EQ(previous.x, 7);
  EXPECT_EQ(previous.y, 5);
}

TEST_F(Lines, StockPensAndPenColours) {
  struct Case {
    const char* name;
    HGDIOBJ pen;
    uint32_t value;
  };
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN entry = CreatePen(PS_SOLID, 1, PALETTEINDEX(234));
  HPEN beyond = CreatePen(PS_SOLID, 1, PALETTEINDEX(235));
  const Case cases[] = {
      {"BLACK_PEN", GetStockObject(BLACK_PEN), 0},
      {"WHITE_PEN", GetStockObject(WHITE_PEN), 255},
      {"RGB black is the static black", black, 0},
      {"last palette entry", entry, 244},
      {"an index beyond the palette takes entry 0", beyond, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern();
    HGDIOBJ old = SelectObject(dc, c.pen);
    MoveToEx(dc, 1, 3, nullptr);
    LineTo(dc, 7, 3);
    SelectObject(dc, old);
    ExpectPainted(c.value, [](int x, int y) { return y == 3 && x >= 1 && x < 7; });
  }
  for (HPEN pen : {black, entry, beyond}) EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(Lines, FarEndsClipWithoutOverflow) {
  Reopen(kW, kH);
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
      {-2000000000, 3, 2000000000, 4},
      {INT_MIN, 7, INT_MAX, -3},
      {5, INT_MIN, 6, INT_MAX},
      {-1000000000, -999999996, 1000000000, 1000000004},
      {-30, 40, 40, -30},
      {20, 20, 30, 35},  // wholly outside
      {3, 4, 400000000, 8},
  };
  for (const int width : {1, 3}) {
    HPEN pen = CreatePen(PS_SOLID, width, PALETTEINDEX(9));
    HGDIOBJ old = SelectObject(dc, pen);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "width " << width << ": " << c.x0 << "," << c.y0 << " to "
                                      << c.x1 << "," << c.y1);
      Pattern();
      MoveToEx(dc, c.x0, c.y0, nullptr);
      ASSERT_TRUE(LineTo(dc, c.x1, c.y1));
      ExpectPainted(19, [&](int x, int y) {
        return width == 1 ? OnThinLine(x, y, c.x0, c.y0, c.x1, c.y1)
                          : OnWideLine(x, y, c.x0, c.y0, c.x1, c.y1, width);
      });
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TEST_F(Lines, WidePensHaveRoundEndsAndJoins) {
  Reopen(16, 14);
  struct Case {
    int width, x0, y0, x1, y1;
  };
  const Case cases[] = {
      {2, 3, 5, 9, 5},  {3, 3, 5, 9, 5},  {4, 4, 3, 4, 10}, {5, 3, 3, 11, 9}, {7, 7, 7, 7, 7},
      {8, 2, 11, 13, 4}, {9, 12, 2, 3, 12}, {6, -3, 6, 20, 8}, {200, 7, 6, 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ": " << c.x0 << "," << c.y0 << " to "
                                    << c.x1 << "," << c.y1);
    Pattern();
    HPEN pen = CreatePen(PS_SOLID, c.width, PALETTEINDEX(5));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, c.x0, c.y0, nullptr);
    LineTo(dc, c.x1, c.y1);
    SelectObject(dc, old);
    DeleteObject(pen);
    ExpectPainted(15, [&](int x, int y) { return OnWideLine(x, y, c.x0, c.y0, c.x1, c.y1, c.width); });
  }

  // Width 2 by hand: the band is rows 1 and 2 (one row above the line) from
  // the start up to the end, and each round end is the 2 x 2 square up and
  // left of its point, which adds column 0 and reaches column 4.
  Pattern();
  HPEN two = CreatePen(PS_SOLID, 2, PALETTEINDEX(5));
  HGDIOBJ old = SelectObject(dc, two);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 4, 2);
  ExpectPainted(15, [](int x, int y) { return (y == 1 || y == 2) && x <= 4; });

  // Two strokes that meet join round: together they are the union of both.
  Pattern();
  SelectObject(dc, CreatePen(PS_SOLID, 5, PALETTEINDEX(5)));
  DeleteObject(two);
  MoveToEx(dc, 2, 10, nullptr);
  LineTo(dc, 7, 3);
  LineTo(dc, 13, 10);
  DeleteObject(SelectObject(dc, old));
  ExpectPainted(15, [](int x, int y) {
    return OnWideLine(x, y, 2, 10, 7, 3, 5) || OnWideLine(x, y, 7, 3, 13, 10, 5);
  });
}

TEST_F(Lines, ColourSurfacesStoreThePensColour) {
  // In a colour display mode every family draws 0x00RRGGBB values.
  SubSetDisplayBits(32);
  Open(12, 10, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56));
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0x12, 0x34, 0x56));
  HBRUSH brush = CreateSolidBrush(RGB(0xAB, 0xCD, 0xEF));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  const POINT triangle[] = {{1, 1}, {10, 2}, {3, 8}};
  const POINT curve[] = {{0, 9}, {4, 0}, {8, 18}, {11, 0}};
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::function<uint32_t(int, int)> expected;
  };
  const Case cases[] = {
      {"thin line", [&] { MoveToEx(dc, 0, 9, nullptr); LineTo(dc, 11, 0); },
       [](int x, int y) { return OnThinLine(x, y, 0, 9, 11, 0) ? 0x123456u : 0u; }},
      {"wide line", [&] { SelectObject(dc, wide); MoveToEx(dc, 2, 3, nullptr); LineTo(dc, 9, 6); SelectObject(dc, pen); },
       [](int x, int y) { return OnWideLine(x, y, 2, 3, 9, 6, 3) ? 0x123456u : 0u; }},
      {"polygon", [&] { Polygon(dc, triangle, 3); },
       [&](int x, int y) {
         const std::vector<POINT> p(triangle, triangle + 3);
         for (size_t i = 0; i < 3; ++i)
           if (OnThinLine(x, y, p[i].x, p[i].y, p[(i + 1) % 3].x, p[(i + 1) % 3].y)) return 0x123456u;
         return InPolygon(x, y, p, ALTERNATE) ? 0xABCDEFu : 0u;
       }},
      {"ellipse", [&] { SelectObject(dc, GetStockObject(NULL_PEN)); Ellipse(dc, 1, 1, 11, 9); SelectObject(dc, pen); },
       [](int x, int y) { return InEllipse(x, y, 1, 1, 11, 9) ? 0xABCDEFu : 0u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    c.draw();
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(At(x, y), c.expected(x, y)) << x << "," << y;
  }
  // A curve reaches the same surface through the same painter.
  std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
  PolyBezier(dc, curve, 4);
  EXPECT_EQ(At(0, 9), 0x123456u);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(brush)})
    EXPECT_TRUE(DeleteObject(o));
}

}  // namespace
}  // namespace gdi_test
