// The current position and lines: MoveToEx, MoveTo and LineTo.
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
