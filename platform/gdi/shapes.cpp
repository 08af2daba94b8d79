// Filled shapes: Polygon with its fill mode, Rectangle and Ellipse. Each
// is filled with the selected brush and outlined with the selected pen;
// NULL_BRUSH leaves the inside alone and NULL_PEN draws no outline.
#include <algorithm>
#include <utility>
#include <vector>

#include "gdi_internal.h"
#include "ellipses.h"
#include "raster.h"
#include "strokes.h"

using namespace sub;
using namespace sub::gdi;

namespace {

// The brush a shape is filled with: its colour, or none.
bool SelectedBrush(const DeviceContext& dc, COLORREF& color) {
  const Brush* brush = HandleGet<Brush>(dc.brush);
  if (brush == nullptr || brush->hollow) return false;
  color = brush->color;
  return true;
}

// A box with its corners put in order, as the platform takes rectangles
// given from any corner.
struct Box {
  int64_t left, top, right, bottom;
  Box(int l, int t, int r, int b) : left(std::min(l, r)), top(std::min(t, b)), right(std::max(l, r)), bottom(std::max(t, b)) {}
  bool Empty() const { return left >= right || top >= bottom; }
};

// Fills the rows [top, bottom) of a figure with the brush: row(y, x0, x1)
// gives the span of row y, false when it has none.
template <class RowFn>
void FillRows(DeviceContext& dc, COLORREF color, int64_t top, int64_t bottom, RowFn&& row) {
  const RECT clip = ClipBounds(dc);
  top = std::max<int64_t>(top, clip.top);
  bottom = std::min<int64_t>(bottom, clip.bottom);
  if (top >= bottom) return;
  Paint(dc, color, [&](auto& painter) {
    for (int64_t y = top; y < bottom; ++y) {
      int64_t x0, x1;
      if (row(y, x0, x1)) painter.Span(y, x0, x1);
    }
  });
}

// The outline of a figure: the closed chain through points with the pen.
void Outline(DeviceContext& dc, const PenStroke& pen, const std::vector<Point64>& points) {
  Paint(dc, pen.color, [&](auto& painter) {
    StrokeChain(painter, pen.width, points.data(), points.size(), true);
  });
}

// A rectangle as the platform draws it: the outline is the closed chain
// through the corner pixels of the box without its right column and bottom
// row; a one-pixel pen leaves the brush what lies inside that chain, a wide
// pen paints over the brush, which fills the whole of the box without its
// right column and bottom row (so does the brush with no pen).
void DrawRectangle(DeviceContext& dc, const Box& box) {
  if (box.Empty()) return;
  const PenStroke pen = SelectedPen(dc);
  const int64_t right = box.right - 1, bottom = box.bottom - 1;
  COLORREF brush = 0;
  if (SelectedBrush(dc, brush)) {
    const int64_t inset = pen.visible && pen.width <= 1 ? 1 : 0;
    const int64_t left = box.left + inset, top = box.top + inset;
    FillRows(dc, brush, top, bottom, [&](int64_t, int64_t& x0, int64_t& x1) {
      x0 = left;
      x1 = right;
      return x0 < x1;
    });
  }
  if (pen.visible) {
    // Counter-clockwise from the top right, the platform's default arc
    // direction.
    Outline(dc, pen, {{right, box.top}, {box.left, box.top}, {box.left, bottom}, {right, bottom}});
  }
}

// An ellipse as the platform draws it: the brush fills the platform's
// elliptic rows of the whole box, and the pen strokes the closed chain
// through the pixel centres of the walk along the curve. A box of 2 pixels
// or less either way is drawn as a rectangle.
void DrawEllipse(DeviceContext& dc, const Box& box) {
  if (box.Empty()) return;
  const int64_t w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 2 || h <= 2) {
    DrawRectangle(dc, box);
    return;
  }
  COLORREF brush = 0;
  if (SelectedBrush(dc, brush)) {
    if (w > kLargestWalkedEllipse || h > kLargestWalkedEllipse) {
      FillRows(dc, brush, box.top, box.bottom, [&](int64_t y, int64_t& x0, int64_t& x1) {
        return LargeEllipseRow(box.left, box.top, box.right, box.bottom, y, x0, x1);
      });
    } else {
      std::vector<int64_t> insets;
      EllipseInsets(w, h, insets);
      FillRows(dc, brush, box.top, box.bottom, [&](int64_t y, int64_t& x0, int64_t& x1) {
        const int64_t inset = insets[static_cast<size_t>(y - box.top)];
        x0 = box.left + inset;
        x1 = box.right - inset;
        return inset >= 0 && x0 < x1;
      });
    }
  }
  const PenStroke pen = SelectedPen(dc);
  if (pen.visible) {
    std::vector<Point64> points;
    EllipseOutline(box.left, box.top, box.right, box.bottom, points);
    Outline(dc, pen, points);
  }
}

}  // namespace

int SetPolyFillMode(HDC hdc, int mode) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int previous = dc->polyFillMode;
  dc->polyFillMode = mode;
  return previous;
}

int GetPolyFillMode(HDC hdc) {
  const DeviceContext* dc = DcGet(hdc);
  return dc == nullptr ? 0 : dc->polyFillMode;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  std::vector<Point64> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) p[static_cast<size_t>(i)] = Point64{points[i].x, points[i].y};
  COLORREF brushColor = 0;
  if (SelectedBrush(*dc, brushColor)) {
    const RECT clip = ClipBounds(*dc);
    Paint(*dc, brushColor, [&](auto& painter) {
      PolygonRows(p.data(), p.size(), dc->polyFillMode, clip.top, clip.bottom,
                  [&](int64_t y, const int64_t* xs, size_t n) { painter.Runs(y, xs, n); });
    });
  }
  // The outline is the closed figure: the last edge runs back to the first
  // point, so no vertex is left out.
  const PenStroke pen = SelectedPen(*dc);
  if (pen.visible) {
    Paint(*dc, pen.color, [&](auto& painter) {
      StrokeChain(painter, pen.width, p.data(), p.size(), true);
    });
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  DrawRectangle(*dc, Box(left, top, right, bottom));
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  DrawEllipse(*dc, Box(left, top, right, bottom));
  return TRUE;
}
