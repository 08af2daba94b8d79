// Every drawing call marks the rows it drew, and only those, so that a
// presentation sends only what changed.
#include <cmath>
#include <functional>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

// Checks a surface's record of what was drawn by emptying it, drawing, and taking it again; taking
// it also resets it, so the cases do not add up. The first test compares the exact row range, with
// the bottom row exclusive. The second compares the pixels before and after a drawing with the
// rectangles made from the record: they must hold each changed pixel and may not overlap.
class DirtyRows : public Canvas {
 protected:
  // The rows marked since the last look.
  std::pair<int, int> Marked() {
    int top = 0, bottom = 0;
    sub::SurfaceTakeDirtyRows(*surface, &top, &bottom);
    return {top, bottom};
  }
};

TEST_F(DirtyRows, EachDrawingCallMarksTheRowsItDrew) {
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(WHITE_PEN));
  struct Case {
    const char* call;
    std::function<void()> draw;
    std::pair<int, int> rows;
  } cases[] = {
      {"SetPixelV", [&] { SetPixelV(dc, 3, 2, RGB(255, 255, 255)); }, {2, 3}},
      {"PatBlt", [&] { PatBlt(dc, 0, 1, 8, 2, WHITENESS); }, {1, 3}},
      {"LineTo", [&] { MoveToEx(dc, 0, 4, nullptr); LineTo(dc, 7, 4); }, {4, 5}},
      {"Polygon", [&] {
         // The outline is drawn through the lowest vertex at y 4, so the range ends at 5.
         const POINT p[] = {{1, 1}, {6, 1}, {3, 4}};
         Polygon(dc, p, 3);
       }, {1, 5}},
      {"Ellipse", [&] { Ellipse(dc, 2, 3, 6, 6); }, {3, 6}},
      {"BitBlt", [&] { BitBlt(dc, 0, 5, 4, 1, dc, 4, 0, SRCCOPY); }, {5, 6}},
      {"off the surface", [&] { PatBlt(dc, 0, 10, 8, 2, WHITENESS); }, {0, 0}},
  };
  Marked();  // what the canvas's own set-up left
  for (const Case& c : cases) {
    c.draw();
    EXPECT_EQ(Marked(), c.rows) << c.call;
  }
}

// What a frame sends: a few rectangles that hold every pixel drawn, each
// row in at most one band, and little else when little was drawn.
TEST_F(DirtyRows, DrawnPixelsAreCoveredByAFewRectangles) {
  Open(640, 400, 1);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Dib dib(4, 3, [](int x, int scan) { return 1 + x + scan; });
  // With every colour white, whatever index a DIB pixel has, it changes the black surface and is
  // counted below.
  for (int i = 0; i < 256; ++i) dib.info.quads[i] = RGBQUAD{255, 255, 255, 0};
  struct Case {
    const char* name;
    std::function<void()> draw;
    int64_t mostPixelsSent;  // 0: no bound
  } cases[] = {
      {"two small areas far apart", [&] {
         // Columns 3 to 7 lie in the tile 0 to 15 and columns 630 to 633 in the tile 624 to 639,
         // so 2 and 3 rows of 16 pixels are enough, 80 in all. One box around both areas would far
         // exceed that.
         PatBlt(dc, 3, 1, 5, 2, WHITENESS);
         PatBlt(dc, 630, 395, 4, 3, WHITENESS);
       }, 2 * 16 + 3 * 16},  // a 16-pixel tile each
      {"two small DIBs far apart", [&] {
         SetDIBitsToDevice(dc, 304, 100, 4, 3, 0, 0, 0, 3, dib.bits.data(), dib.Info(),
                           DIB_RGB_COLORS);
         StretchDIBits(dc, 500, 300, 9, 5, 0, 0, 4, 3, dib.bits.data(), dib.Info(),
                       DIB_RGB_COLORS, SRCCOPY);
       }, 3 * 16 + 5 * 16},
      {"a ring of figures", [&] {
         for (int k = 0; k < 12; ++k) {
           const int x = 320 + static_cast<int>(150 * std::cos(k * 0.5236));
           const int y = 200 + static_cast<int>(150 * std::sin(k * 0.5236));
           Ellipse(dc, x - 20, y - 15, x + 20, y + 15);
         }
       }, 0},
      {"scattered lines", [&] {
         uint32_t r = 7;
         auto next = [&](int n) { r = r * 214013u + 2531011u; return static_cast<int>((r >> 16) % n); };
         for (int k = 0; k < 300; ++k) {
           const int x = next(640), y = next(400);
           // The start is on the surface, but the end is up to 20 pixels away in each direction
           // and may fall outside, so clipped lines are covered too.
           MoveToEx(dc, x, y, nullptr);
           LineTo(dc, x + next(41) - 20, y + next(41) - 20);
         }
       }, 0},
      {"wide lines and curves", [&] {
         for (int width : {12, 40}) {
           HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 255, 255));
           SelectObject(dc, pen);
           MoveToEx(dc, 40, 30 + width, nullptr);
           LineTo(dc, 200, 90 + width);
           const POINT curve[] = {{300, 40 + width}, {600, 10}, {350, 390}, {620, 200 + width}};
           PolyBezier(dc, curve, 4);
           // The pen has to leave the device context before it is deleted, since a selected pen
           // must not be.
           SelectObject(dc, GetStockObject(WHITE_PEN));
           DeleteObject(pen);
         }
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatBlt(dc, 0, 0, 640, 400, BLACKNESS);
    // Drops the record of the clear, which would otherwise mark the whole surface as drawn.
    Marked();
    const std::vector<uint8_t> before = surface->pixels;
    c.draw();
    sub::SurfaceDrawn drawn;
    sub::SurfaceTakeDrawn(*surface, &drawn);
    std::vector<sub::SurfaceRect> rects;
    sub::SurfaceDrawnRects(drawn, 640, 16, &rects);
    EXPECT_LE(rects.size(), 16u);
    // Counts for each pixel how many rectangles hold it: 0 is not sent, 2 or more is sent
    // repeatedly.
    std::vector<int> cover(surface->pixels.size(), 0);
    int64_t sent = 0;
    for (const sub::SurfaceRect& r : rects) {
      sent += int64_t{r.right - r.left} * (r.bottom - r.top);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++cover[static_cast<size_t>(y) * 640 + x];
    }
    int changed = 0, uncovered = 0, twice = 0;
    for (size_t i = 0; i < cover.size(); ++i) {
      // Counted before unchanged pixels are skipped, so an overlap shows even where nothing was
      // drawn.
      twice += cover[i] > 1;
      if (surface->pixels[i] == before[i]) continue;
      ++changed;
      uncovered += cover[i] == 0;
      const int y = static_cast<int>(i / 640), x = static_cast<int>(i % 640);
      // The record itself is checked apart from the rectangles made from it. Each row has a mask
      // with one bit per tile: with 16-pixel tiles, a shift of 4, x 630 is bit 39.
      EXPECT_TRUE(y >= drawn.top && y < drawn.bottom &&
                  ((drawn.tilesOf(y) >> (x >> drawn.tileShift)) & 1))
          << "not noted: " << x << "," << y;
      // Four misses are enough to fail the case, so the loop stops before it floods the log.
      if (uncovered > 3) break;
    }
    // A case that drew nothing would pass the coverage checks without testing them.
    EXPECT_GT(changed, 0);
    EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(twice, 0);
    if (c.mostPixelsSent > 0) {
      EXPECT_LE(sent, c.mostPixelsSent);
    }
  }
}

}  // namespace
}  // namespace gdi_test
