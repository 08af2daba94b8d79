// Filled shapes: Polygon with its fill mode, Rectangle and Ellipse. Each
// is filled with the selected brush and outlined with the selected pen;
// NULL_BRUSH leaves the inside alone and NULL_PEN draws no outline.
#include <algorithm>
#include <utility>
#include <vector>

#include "gdi_internal.h"
#include "raster.h"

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
  Box(int64_t l, int64_t t, int64_t r, int64_t b) : left(l), top(t), right(r), bottom(b) {}
  bool Empty() const { return left >= right || top >= bottom; }
};

// The outline of a box-shaped figure drawn with a pen of width w: a ring
// from the figure grown by (w - 1) / 2 pixels (the odd pixel on the right
// and bottom) to that grown figure shrunk by w on every side, so a
// one-pixel pen draws the figure's outermost pixels and the brush fills
// what lies inside them.
Box OuterBox(const Box& box, int width) {
  const int64_t before = (width - 1) / 2, after = (width - 1) - before;
  return Box(box.left - before, box.top - before, box.right + after, box.bottom + after);
}
Box InnerBox(const Box& outer, int width) {
  return Box(outer.left + width, outer.top + width, outer.right - width, outer.bottom - width);
}

// Draws a figure made of one span per row (rectangles, ellipses): row(box,
// y, x0, x1) gives the span of a box-shaped figure on row y.
template <class RowFn>
void DrawBoxFigure(DeviceContext& dc, const Box& box, RowFn&& row) {
  if (box.Empty()) return;
  const PenStroke pen = SelectedPen(dc);
  COLORREF brushColor = 0;
  const bool filled = SelectedBrush(dc, brushColor);
  const int width = pen.width < 1 ? 1 : pen.width;
  const Box outer = pen.visible ? OuterBox(box, width) : box;
  const Box inner = pen.visible ? InnerBox(outer, width) : box;
  const RECT clip = ClipBounds(dc);
  const int64_t top = std::max<int64_t>(outer.top, clip.top);
  const int64_t bottom = std::min<int64_t>(outer.bottom, clip.bottom);
  if (filled && !inner.Empty()) {
    Paint(dc, brushColor, [&](auto& painter) {
      for (int64_t y = std::max<int64_t>(inner.top, top); y < std::min<int64_t>(inner.bottom, bottom); ++y) {
        int64_t x0, x1;
        if (row(inner, y, x0, x1)) painter.Span(y, x0, x1);
      }
    });
  }
  if (pen.visible) {
    Paint(dc, pen.color, [&](auto& painter) {
      for (int64_t y = top; y < bottom; ++y) {
        int64_t o0, o1, i0, i1;
        if (!row(outer, y, o0, o1)) continue;
        if (inner.Empty() || !row(inner, y, i0, i1)) {
          painter.Span(y, o0, o1);
        } else {
          painter.Span(y, o0, i0);
          painter.Span(y, i1, o1);
        }
      }
    });
  }
}

bool RectangleRow(const Box& box, int64_t y, int64_t& x0, int64_t& x1) {
  if (y < box.top || y >= box.bottom) return false;
  x0 = box.left;
  x1 = box.right;
  return true;
}

bool EllipseBoxRow(const Box& box, int64_t y, int64_t& x0, int64_t& x1) {
  return EllipseRow(box.left, box.top, box.right, box.bottom, y, x0, x1);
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
      PolygonSpans(p.data(), p.size(), dc->polyFillMode, clip.top, clip.bottom,
                   [&](int64_t y, int64_t x0, int64_t x1) { painter.Span(y, x0, x1); });
    });
  }
  // The outline is the closed figure: the last edge runs back to the first
  // point, so no vertex is left out.
  const PenStroke pen = SelectedPen(*dc);
  if (pen.visible) {
    Paint(*dc, pen.color, [&](auto& painter) {
      for (size_t i = 0; i < p.size(); ++i) {
        const Point64& a = p[i];
        const Point64& b = p[i + 1 == p.size() ? 0 : i + 1];
        Stroke(painter, pen.width, a.x, a.y, b.x, b.y);
      }
    });
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  DrawBoxFigure(*dc, Box(left, top, right, bottom), RectangleRow);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  DrawBoxFigure(*dc, Box(left, top, right, bottom), EllipseBoxRow);
  return TRUE;
}
