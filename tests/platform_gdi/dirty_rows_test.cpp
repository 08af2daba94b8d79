// Every drawing call marks the rows it drew, and only those, so that a
// presentation sends only what changed.
#include <functional>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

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

}  // namespace
}  // namespace gdi_test
