#include "tests/support/gdi_call_log.h"

#include "palette/palette.h"
#include "winapi.h"

namespace {

bool logging = false;
std::vector<GdiCall> calls;

intptr_t H(const void* handle) { return reinterpret_cast<intptr_t>(handle); }

template <typename R>
R Log(const char* name, std::vector<intptr_t> args, R result) {
  if (logging) calls.push_back({name, std::move(args), (intptr_t)result});
  return result;
}

std::vector<intptr_t> Points(std::vector<intptr_t> args, const POINT* points, int count) {
  for (int i = 0; i < count; i++) {
    args.push_back(points[i].x);
    args.push_back(points[i].y);
  }
  return args;
}

}  // namespace

void GdiCallLogStart(void) {
  calls.clear();
  logging = true;
}

std::vector<GdiCall> GdiCallLogStop(void) {
  logging = false;
  return std::move(calls);
}

std::vector<GdiCall> GdiCallsNamed(const std::vector<GdiCall>& log, const std::string& name) {
  std::vector<GdiCall> named;
  for (const GdiCall& call : log) {
    if (call.name == name) named.push_back(call);
  }
  return named;
}

// The linker hands the program's references to each function (by its
// mangled name) to the __wrap_ one, and __real_ to the function itself.
extern "C" {
BOOL __real__Z6BitBltP5HDC__iiiiS0_iij(HDC, int, int, int, int, HDC, int, int, DWORD);
int __real__Z13SelectClipRgnP5HDC__P6HRGN__(HDC, HRGN);
HRGN __real__Z17CreateEllipticRgniiii(int, int, int, int);
HRGN __real__Z16CreatePolygonRgnPK8tagPOINTii(const POINT*, int, int);
HRGN __real__Z13CreateRectRgniiii(int, int, int, int);
int __real__Z10CombineRgnP6HRGN__S0_S0_i(HRGN, HRGN, HRGN, int);
BOOL __real__Z7PolygonP5HDC__PK8tagPOINTi(HDC, const POINT*, int);
BOOL __real__Z7EllipseP5HDC__iiii(HDC, int, int, int, int);
HBRUSH __real__Z16CreateSolidBrushj(COLORREF);
HGDIOBJ __real__Z12SelectObjectP5HDC__Pv(HDC, HGDIOBJ);
BOOL __real__Z12DeleteObjectPv(HGDIOBJ);
void __real__Z11PaletteTickP15PaletteAnimatorj(PaletteAnimator*, uint32_t);
HBITMAP __real__Z22CreateCompatibleBitmapP5HDC__ii(HDC, int, int);
HPEN __real__Z9CreatePeniij(int, int, COLORREF);

BOOL __wrap__Z6BitBltP5HDC__iiiiS0_iij(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys,
                                       DWORD rop) {
  return Log("BitBlt", {H(d), x, y, w, h, H(s), xs, ys, (intptr_t)rop},
             __real__Z6BitBltP5HDC__iiiiS0_iij(d, x, y, w, h, s, xs, ys, rop));
}
int __wrap__Z13SelectClipRgnP5HDC__P6HRGN__(HDC dc, HRGN region) {
  return Log("SelectClipRgn", {H(dc), H(region)},
             __real__Z13SelectClipRgnP5HDC__P6HRGN__(dc, region));
}
HRGN __wrap__Z17CreateEllipticRgniiii(int l, int t, int r, int b) {
  return Log("CreateEllipticRgn", {l, t, r, b}, __real__Z17CreateEllipticRgniiii(l, t, r, b));
}
HRGN __wrap__Z16CreatePolygonRgnPK8tagPOINTii(const POINT* points, int count, int mode) {
  std::vector<intptr_t> args = Points({}, points, count);
  args.push_back(mode);
  return Log("CreatePolygonRgn", args,
             __real__Z16CreatePolygonRgnPK8tagPOINTii(points, count, mode));
}
HRGN __wrap__Z13CreateRectRgniiii(int l, int t, int r, int b) {
  return Log("CreateRectRgn", {l, t, r, b}, __real__Z13CreateRectRgniiii(l, t, r, b));
}
int __wrap__Z10CombineRgnP6HRGN__S0_S0_i(HRGN d, HRGN a, HRGN b, int mode) {
  return Log("CombineRgn", {H(d), H(a), H(b), mode},
             __real__Z10CombineRgnP6HRGN__S0_S0_i(d, a, b, mode));
}
BOOL __wrap__Z7PolygonP5HDC__PK8tagPOINTi(HDC dc, const POINT* points, int count) {
  return Log("Polygon", Points({H(dc)}, points, count),
             __real__Z7PolygonP5HDC__PK8tagPOINTi(dc, points, count));
}
BOOL __wrap__Z7EllipseP5HDC__iiii(HDC dc, int l, int t, int r, int b) {
  return Log("Ellipse", {H(dc), l, t, r, b}, __real__Z7EllipseP5HDC__iiii(dc, l, t, r, b));
}
HBRUSH __wrap__Z16CreateSolidBrushj(COLORREF colour) {
  return Log("CreateSolidBrush", {(intptr_t)colour}, __real__Z16CreateSolidBrushj(colour));
}
HGDIOBJ __wrap__Z12SelectObjectP5HDC__Pv(HDC dc, HGDIOBJ object) {
  return Log("SelectObject", {H(dc), H(object)}, __real__Z12SelectObjectP5HDC__Pv(dc, object));
}
BOOL __wrap__Z12DeleteObjectPv(HGDIOBJ object) {
  return Log("DeleteObject", {H(object)}, __real__Z12DeleteObjectPv(object));
}
void __wrap__Z11PaletteTickP15PaletteAnimatorj(PaletteAnimator* animator, uint32_t periodMs) {
  Log("PaletteTick", {H(animator), (intptr_t)periodMs}, 0);
  __real__Z11PaletteTickP15PaletteAnimatorj(animator, periodMs);
}
HBITMAP __wrap__Z22CreateCompatibleBitmapP5HDC__ii(HDC dc, int width, int height) {
  return Log("CreateCompatibleBitmap", {H(dc), width, height},
             __real__Z22CreateCompatibleBitmapP5HDC__ii(dc, width, height));
}
HPEN __wrap__Z9CreatePeniij(int style, int width, COLORREF colour) {
  return Log("CreatePen", {style, width, (intptr_t)colour},
             __real__Z9CreatePeniij(style, width, colour));
}
}
