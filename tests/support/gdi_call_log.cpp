/*
 * Records the program's calls to a set of GDI functions and to the palette tick, so that a test
 * can check their arguments, results and order. Each wrapper passes its call on to the real
 * function whether or not logging is on, and hands the real result back unchanged, so the program
 * behaves the same either way. Log adds an entry to one shared list only between GdiCallLogStart
 * and GdiCallLogStop.
 */
#include "tests/support/gdi_call_log.h"

#include "gdi_call_log_symbols.h"
#include "palette/palette.h"
#include "winapi.h"

namespace {

bool logging = false;
std::vector<GdiCall> calls;

// Handles become plain numbers, so they share one argument list with the integers and can still be
// compared after the object is deleted.
intptr_t H(const void* handle) { return reinterpret_cast<intptr_t>(handle); }

// The real call is an argument of Log, so it has already returned when its entry is added.
template <typename R>
R Log(const char* name, std::vector<intptr_t> args, R result) {
  if (logging) calls.push_back({name, std::move(args), (intptr_t)result});
  return result;
}

// Appends x and y of each point to what args already holds: a Polygon on (1, 2), (3, 4) logs the
// context, 1, 2, 3, 4. The values are copied, so the entry outlives the caller's array.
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
  // Moving leaves the list in an unspecified state; the clear in GdiCallLogStart makes it usable
  // again.
  return std::move(calls);
}

// Matches the whole name and keeps the order of the calls; the result is empty when there are
// none.
std::vector<GdiCall> GdiCallsNamed(const std::vector<GdiCall>& log, const std::string& name) {
  std::vector<GdiCall> named;
  for (const GdiCall& call : log) {
    if (call.name == name) named.push_back(call);
  }
  return named;
}

// The linker hands the program's references to each function of the
// platform (C names) to the __wrap_ one, and __real_ to the function itself.
extern "C" {
// C linkage carries no parameter types, so the linker cannot catch a signature here that differs
// from the platform's.
BOOL __real_BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD);
int __real_SelectClipRgn(HDC, HRGN);
HRGN __real_CreateEllipticRgn(int, int, int, int);
HRGN __real_CreatePolygonRgn(const POINT*, int, int);
HRGN __real_CreateRectRgn(int, int, int, int);
int __real_CombineRgn(HRGN, HRGN, HRGN, int);
BOOL __real_Polygon(HDC, const POINT*, int);
BOOL __real_Ellipse(HDC, int, int, int, int);
HBRUSH __real_CreateSolidBrush(COLORREF);
HGDIOBJ __real_SelectObject(HDC, HGDIOBJ);
BOOL __real_DeleteObject(HGDIOBJ);
HBITMAP __real_CreateCompatibleBitmap(HDC, int, int);
HPEN __real_CreatePen(int, int, COLORREF);

// Arguments are logged in parameter order, which lets a test pick them by position: the raster
// operation is args[8].
BOOL __wrap_BitBlt(HDC d, int x, int y, int w, int h, HDC s, int xs, int ys,
                                       DWORD rop) {
  return Log("BitBlt", {H(d), x, y, w, h, H(s), xs, ys, (intptr_t)rop},
             __real_BitBlt(d, x, y, w, h, s, xs, ys, rop));
}
int __wrap_SelectClipRgn(HDC dc, HRGN region) {
  return Log("SelectClipRgn", {H(dc), H(region)},
             __real_SelectClipRgn(dc, region));
}
HRGN __wrap_CreateEllipticRgn(int l, int t, int r, int b) {
  return Log("CreateEllipticRgn", {l, t, r, b}, __real_CreateEllipticRgn(l, t, r, b));
}
HRGN __wrap_CreatePolygonRgn(const POINT* points, int count, int mode) {
  std::vector<intptr_t> args = Points({}, points, count);
  args.push_back(mode);
  return Log("CreatePolygonRgn", args,
             __real_CreatePolygonRgn(points, count, mode));
}
HRGN __wrap_CreateRectRgn(int l, int t, int r, int b) {
  return Log("CreateRectRgn", {l, t, r, b}, __real_CreateRectRgn(l, t, r, b));
}
int __wrap_CombineRgn(HRGN d, HRGN a, HRGN b, int mode) {
  return Log("CombineRgn", {H(d), H(a), H(b), mode},
             __real_CombineRgn(d, a, b, mode));
}
BOOL __wrap_Polygon(HDC dc, const POINT* points, int count) {
  return Log("Polygon", Points({H(dc)}, points, count),
             __real_Polygon(dc, points, count));
}
BOOL __wrap_Ellipse(HDC dc, int l, int t, int r, int b) {
  return Log("Ellipse", {H(dc), l, t, r, b}, __real_Ellipse(dc, l, t, r, b));
}
HBRUSH __wrap_CreateSolidBrush(COLORREF colour) {
  return Log("CreateSolidBrush", {(intptr_t)colour}, __real_CreateSolidBrush(colour));
}
HGDIOBJ __wrap_SelectObject(HDC dc, HGDIOBJ object) {
  return Log("SelectObject", {H(dc), H(object)}, __real_SelectObject(dc, object));
}
BOOL __wrap_DeleteObject(HGDIOBJ object) {
  return Log("DeleteObject", {H(object)}, __real_DeleteObject(object));
}
HBITMAP __wrap_CreateCompatibleBitmap(HDC dc, int width, int height) {
  return Log("CreateCompatibleBitmap", {H(dc), width, height},
             __real_CreateCompatibleBitmap(dc, width, height));
}
// The logged result is the pen's handle, the same number that args[0] of its later DeleteObject
// entry holds.
HPEN __wrap_CreatePen(int style, int width, COLORREF colour) {
  return Log("CreatePen", {style, width, (intptr_t)colour}, __real_CreatePen(style, width, colour));
}
}

// PaletteTick is the palette engine's, a C++ function: the build reads its
// linker name from an object that calls it (PALETTE_TICK_SYMBOL) and wraps
// that; the two declarations below take their names from it.
decltype(PaletteTick) RealPaletteTick __asm__("__real_" PALETTE_TICK_SYMBOL);
// The linker name needs a declaration of its own, because a function definition cannot carry one.
void LoggedPaletteTick(PaletteAnimator* animator, uint32_t periodMs)
    __asm__("__wrap_" PALETTE_TICK_SYMBOL);
void LoggedPaletteTick(PaletteAnimator* animator, uint32_t periodMs) {
  // Logged before the real tick, so this entry precedes those of any wrapped calls made during it.
  // The tick returns nothing; 0 fills the result.
  Log("PaletteTick", {H(animator), (intptr_t)periodMs}, 0);
  RealPaletteTick(animator, periodMs);
}
