// Fills and single pixels: PatBlt, FillRect, SetPixelV, GetPixel.
#include <cstdio>
#include <utility>

#include "diagnostics.h"
#include "gdi_internal.h"
#include "pixels.h"
#include "win_user.h"

using namespace sub;
using namespace sub::gdi;

namespace {

// Set stores the value and Xor combines it with what is there; Invert works from the existing
// pixels alone, so its caller passes 0.
enum class FillOp { Set, Invert, Xor };

// Applies op with value over [left, right) x [top, bottom), clipped.
void FillArea(DeviceContext& dc, int64_t left, int64_t top, int64_t right, int64_t bottom,
              FillOp op, uint32_t value) {
  Surface& s = *dc.surface;
  SurfacePrepareNotes(s);
  // The pixel format is chosen once for the whole call, and op once per span, so neither choice is
  // repeated for each pixel.
  const bool drawn = WithPixelFormat(s, [&](auto format) {
    using F = decltype(format);
    return ForEachClippedSpan(dc, left, top, right, bottom, [&](int y, int x0, int x1) {
      SurfaceNoteTiles(s, y, SurfaceTilesOf(s, x0, x1));
      // x0 and x1 are already clamped to the surface and the clip region, so the pointer and the n
      // pixels after it stay within the row.
      typename F::Pixel* p = F::Row(s, y) + x0;
      const int n = x1 - x0;
      switch (op) {
        case FillOp::Set: F::Fill(p, n, value); break;
        case FillOp::Invert: InvertSpan<F>(p, n); break;
        case FillOp::Xor: XorSpan<F>(p, n, value); break;
      }
    });
  });
  // An area clipped away entirely leaves the surface unmarked; PatBlt and FillRect still report
  // success then.
  if (drawn) SurfaceMarkDrawn(s);
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  // A negative extent reaches left of (or above) the given corner.
  int64_t left = x, top = y, right = int64_t{x} + width, bottom = int64_t{y} + height;
  // With x = 10 and width = -4, left = 10 and right = 6 swap to cover [6, 10), so column 10 itself
  // is not painted. The sums are 64-bit and cannot overflow.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int bytes = dc->surface->bytesPerPixel;
  switch (rop) {
    // Black and white need no brush, so they paint even when the selected one is hollow.
    case BLACKNESS: FillArea(*dc, left, top, right, bottom, FillOp::Set, BlackValue(bytes)); return TRUE;
    case WHITENESS: FillArea(*dc, left, top, right, bottom, FillOp::Set, WhiteValue(bytes)); return TRUE;
    case DSTINVERT: FillArea(*dc, left, top, right, bottom, FillOp::Invert, 0); return TRUE;
    case PATCOPY:
    case PATINVERT: {
      const Brush* brush = HandleGet<Brush>(dc->brush);
      if (brush == nullptr) return FALSE;
      if (brush->hollow) return TRUE;
      const uint32_t value = DeviceColor(*dc, brush->color, bytes);
      FillArea(*dc, left, top, right, bottom, rop == PATCOPY ? FillOp::Set : FillOp::Xor, value);
      return TRUE;
    }
    default: {
      char detail[48];
      std::snprintf(detail, sizeof detail, "raster operation 0x%08lx",
                    static_cast<unsigned long>(rop));
      TraceUnsupported("PatBlt", detail);
      return FALSE;
    }
  }
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = DcGet(hdc);
  const Brush* b = HandleGet<Brush>(brush);
  if (dc == nullptr || rect == nullptr || b == nullptr) return 0;
  if (b->hollow) return 1;
  // Right and bottom edges are outside the rectangle; an inverted
  // rectangle is empty.
  const uint32_t value = DeviceColor(*dc, b->color, dc->surface->bytesPerPixel);
  // Unlike PatBlt, the edges are not swapped: left = 10 and right = 6 reach the clipper as they
  // are, and it visits no span.
  FillArea(*dc, rect->left, rect->top, rect->right, rect->bottom, FillOp::Set, value);
  return 1;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
  return TRUE;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  Surface& s = *dc->surface;
  const uint32_t value = DeviceColor(*dc, color, s.bytesPerPixel);
  const bool drawn = WithPixelFormat(s, [&](auto format) {
    using F = decltype(format);
    // A 1 x 1 rectangle, so the callback runs at most once. Widening before adding 1 keeps x =
    // INT_MAX from overflowing.
    return ForEachClippedSpan(*dc, x, y, int64_t{x} + 1, int64_t{y} + 1, [&](int py, int px, int) {
      F::Row(s, py)[px] = static_cast<typename F::Pixel>(value);
      SurfaceNoteSpan(s, py, px, px + 1);
    });
  });
  // A pixel outside the surface or the clip region counts as failure here, where the fills return
  // success.
  if (!drawn) return FALSE;
  SurfaceMarkDrawn(s);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return CLR_INVALID;
  const Surface& s = *dc->surface;
  // Stays CLR_INVALID unless the callback runs, which is how a pixel outside the surface or clip
  // region is reported.
  COLORREF color = CLR_INVALID;
  WithPixelFormat(s, [&](auto format) {
    using F = decltype(format);
    return ForEachClippedSpan(*dc, x, y, int64_t{x} + 1, int64_t{y} + 1, [&](int py, int px, int) {
      color = PixelColor(F::Row(s, py)[px], F::kBytes);
    });
  });
  return color;
}
