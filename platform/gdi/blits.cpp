// Blits between device contexts: BitBlt.
#include <cstdio>
#include <cstring>
#include <vector>

#include "diagnostics.h"
#include "gdi_internal.h"
#include "pixels.h"

using namespace sub;
using namespace sub::gdi;

namespace {

// The value a pixel stored in one format takes in the other: an index
// shows its hardware colour; a colour takes the nearest hardware index.
uint32_t Convert(uint32_t value, int fromBytes, int toBytes) {
  const COLORREF c = PixelColor(value, fromBytes);
  if (toBytes == 1) return NearestHardwareIndex(GetRValue(c), GetGValue(c), GetBValue(c));
  return DisplayXrgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

uint32_t Load(const Surface& s, int x, int y) {
  if (s.bytesPerPixel == 1) return s.row(y)[x];
  uint32_t v;
  std::memcpy(&v, s.row(y) + 4 * static_cast<size_t>(x), 4);
  return v;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
            int ySource, DWORD rop) {
  DeviceContext* dst = DcGet(destination);
  if (dst == nullptr) return FALSE;
  // The operations without a source are those of PatBlt.
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY || rop == PATINVERT)
    return PatBlt(destination, x, y, width, height, rop);
  const DeviceContext* src = DcGet(source);
  if (src == nullptr) return FALSE;
  if (rop != SRCCOPY) {
    char detail[48];
    std::snprintf(detail, sizeof detail, "raster operation 0x%08lx",
                  static_cast<unsigned long>(rop));
    TraceUnsupported("BitBlt", detail);
    return FALSE;
  }
  if (width <= 0 || height <= 0) return TRUE;
  Surface& d = *dst->surface;
  const Surface& s = *src->surface;
  // Destination pixel (px, py) takes source pixel (px + shiftX, py + shiftY);
  // pixels whose source lies outside the source surface stay as they are.
  // The destination's clip decides what is drawn; the source's clip region
  // plays no part, as on the platform.
  const int64_t shiftX = int64_t{xSource} - x, shiftY = int64_t{ySource} - y;
  const int64_t left = std::max<int64_t>(x, -shiftX);
  const int64_t top = std::max<int64_t>(y, -shiftY);
  const int64_t right = std::min<int64_t>(int64_t{x} + width, s.width - shiftX);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, s.height - shiftY);
  if (left >= right || top >= bottom) return TRUE;

  const int fromBytes = s.bytesPerPixel, toBytes = d.bytesPerPixel;
  SurfacePrepareNotes(d);
  auto copy = [&](int py, int a, int b) {
    SurfaceNoteTiles(d, py, SurfaceTilesOf(d, a, b));
    const int sy = static_cast<int>(py + shiftY), sx = static_cast<int>(a + shiftX);
    if (fromBytes == toBytes) {
      // Within one surface the source and the destination of a span may
      // overlap.
      std::memmove(d.row(py) + static_cast<size_t>(a) * toBytes,
                   s.row(sy) + static_cast<size_t>(sx) * fromBytes,
                   static_cast<size_t>(b - a) * toBytes);
      return;
    }
    WithPixelFormat(d, [&](auto format) {
      using F = decltype(format);
      typename F::Pixel* row = F::Row(d, py);
      for (int px = a; px < b; ++px)
        row[px] = static_cast<typename F::Pixel>(Convert(Load(s, sx + (px - a), sy), fromBytes, toBytes));
    });
  };
  // A blit within one surface copies as if at once: each span is read
  // before it is written over. When the source lies below the destination,
  // or on the same rows to its right, the clipper's order (top to bottom,
  // left to right) does that; otherwise the spans are copied in the
  // opposite order.
  const bool backwards = &s == &d && (shiftY < 0 || (shiftY == 0 && shiftX < 0));
  bool drawn;
  if (!backwards) {
    drawn = ForEachClippedSpan(*dst, left, top, right, bottom, copy);
  } else {
    struct Piece {
      int y, a, b;
    };
    std::vector<Piece> pieces;
    drawn = ForEachClippedSpan(*dst, left, top, right, bottom,
                               [&](int py, int a, int b) { pieces.push_back(Piece{py, a, b}); });
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) copy(it->y, it->a, it->b);
  }
  if (drawn) SurfaceMarkDrawn(d);
  return TRUE;
}
