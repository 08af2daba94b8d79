// Device-independent bitmaps drawn on a device: SetDIBitsToDevice and
// StretchDIBits, 8 bits per pixel, with a palette-index (DIB_PAL_COLORS) or
// RGB (DIB_RGB_COLORS) colour table.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "diagnostics.h"
#include "gdi_internal.h"
#include "pixels.h"

using namespace sub;
using namespace sub::gdi;

namespace {

// An 8-bit DIB as the blits read it. Scans are numbered in the DIB's own
// order: from the bottom for a bottom-up DIB (biHeight > 0), from the top
// for a top-down one; the buffer holds scan firstScan onwards.
struct Dib {
  int width = 0;
  int height = 0;  // number of scans of the whole DIB
  bool topDown = false;
  size_t stride = 0;  // rows are padded to 4 bytes
  const uint8_t* bits = nullptr;
  int64_t firstScan = 0;
  int64_t scanCount = 0;
  uint32_t lut[256] = {};  // pixel value -> value stored on the surface

  const uint8_t* Scan(int64_t scan) const {
    if (scan < 0 || scan >= height || scan < firstScan || scan >= firstScan + scanCount)
      return nullptr;
    return bits + static_cast<size_t>(scan - firstScan) * stride;
  }
  // The scan shown at row `fromTop` of a source rectangle whose scans are
  // [origin, origin + rows): the origin of a bottom-up DIB is its lower
  // left corner, so its rectangle's first row is its highest scan.
  int64_t ScanOfRow(int64_t origin, int64_t rows, int64_t fromTop) const {
    return topDown ? origin + fromTop : origin + rows - 1 - fromTop;
  }
};

// The last palette-index colour table and what it was built from. The
// image savers draw a row or a band at a time through the same table, so
// it is kept while the selected palette and the hardware palette stay the
// same (the surface format is part of what it depends on).
struct PalColorTable {
  bool valid = false;
  HPALETTE palette = nullptr;
  uint64_t objectsVersion = 0;
  uint64_t hardwareVersion = 0;
  int bytes = 0;
  unsigned colors = 0;
  uint16_t indices[256] = {};
  uint32_t lut[256] = {};
};
PalColorTable palColorTable;

// Checks the header and builds the colour lookup once for the call (never
// per pixel). False for anything but an uncompressed 8-bit DIB.
bool ReadDib(const DeviceContext& dc, const BITMAPINFO* info, const void* bits, UINT colorUse,
             Dib& dib) {
  if (info == nullptr || bits == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 8 || h.biCompression != BI_RGB ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return false;
  if (colorUse != DIB_RGB_COLORS && colorUse != DIB_PAL_COLORS) return false;
  dib.width = h.biWidth;
  dib.height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  dib.topDown = h.biHeight < 0;
  dib.stride = (static_cast<size_t>(h.biWidth) + 3) & ~size_t{3};
  dib.bits = static_cast<const uint8_t*>(bits);

  const int bytes = dc.surface->bytesPerPixel;
  const unsigned colors = h.biClrUsed == 0 || h.biClrUsed > 256 ? 256 : h.biClrUsed;
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  if (colorUse == DIB_PAL_COLORS) {
    PalColorTable& cache = palColorTable;
    const bool same = cache.valid && cache.palette == dc.palette &&
                      cache.objectsVersion == PaletteObjectsVersion() &&
                      cache.hardwareVersion == screen().paletteVersion && cache.bytes == bytes &&
                      cache.colors == colors && std::memcmp(cache.indices, table, 2 * colors) == 0;
    if (!same) {
      for (unsigned k = 0; k < colors; ++k) {
        uint16_t index;
        std::memcpy(&index, table + 2 * k, 2);
        cache.lut[k] = PaletteIndexColor(dc, index, bytes);
      }
      std::memcpy(cache.indices, table, 2 * colors);
      cache.valid = true;
      cache.palette = dc.palette;
      cache.objectsVersion = PaletteObjectsVersion();
      cache.hardwareVersion = screen().paletteVersion;
      cache.bytes = bytes;
      cache.colors = colors;
    }
    std::memcpy(dib.lut, cache.lut, sizeof(uint32_t) * colors);
  } else {
    for (unsigned k = 0; k < colors; ++k) {
      RGBQUAD q;
      std::memcpy(&q, table + 4 * k, 4);
      dib.lut[k] = bytes == 1 ? NearestHardwareIndex(q.rgbRed, q.rgbGreen, q.rgbBlue)
                              : DisplayXrgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
  }
  // Pixel values beyond the table would index memory the caller never gave
  // as colours: they draw black.
  for (unsigned k = colors; k < 256; ++k) dib.lut[k] = BlackValue(bytes);
  return true;
}

// Source operations of StretchDIBits, on stored values (indices on the
// palette device, as its hardware does).
enum class SourceOp { Copy, Paint, And, Invert, NotCopy };

template <class F, SourceOp op>
inline void Combine(typename F::Pixel& d, uint32_t s) {
  using P = typename F::Pixel;
  if constexpr (op == SourceOp::Copy) d = static_cast<P>(s);
  if constexpr (op == SourceOp::Paint) d = static_cast<P>(d | s);
  if constexpr (op == SourceOp::And) d = static_cast<P>(d & s);
  if constexpr (op == SourceOp::Invert) d = static_cast<P>(d ^ s);
  if constexpr (op == SourceOp::NotCopy) d = static_cast<P>(~s & F::kMask);
}

// Stretch by nearest sample, taken at pixel centres as the platform takes
// it: destination column d of a rectangle dest pixels wide shows the source
// column under the centre of the destination pixel, (d + 1/2) * src / dest,
// and where that centre falls exactly on the edge between two source
// columns, the left one: ceil((2d + 1) src / 2 dest) - 1. Rows likewise.
// 39 samples over 639 pixels give runs of 16 and 17 pixels.
template <class F, SourceOp op>
void StretchRows(DeviceContext& dc, const Dib& dib, int64_t dl, int64_t dt, int64_t dw,
                 int64_t dh, int64_t sl, int64_t st, int64_t sw, int64_t sh, bool flipX,
                 bool flipY, bool& drawn) {
  Surface& s = *dc.surface;
  // Source column of every visible destination column, -1 outside the DIB.
  const int64_t x0 = dl < 0 ? 0 : dl;
  const int64_t x1 = dl + dw > s.width ? s.width : dl + dw;
  if (x0 >= x1) return;
  std::vector<int> column(static_cast<size_t>(x1 - x0));
  // The columns whose source lies inside the DIB: one run, as the source
  // column moves one way along the row.
  int64_t inFrom = x1, inTo = x0;
  for (int64_t x = x0; x < x1; ++x) {
    const int64_t d = flipX ? dl + dw - 1 - x : x - dl;
    const int64_t sx = sl + ((2 * d + 1) * sw - 1) / (2 * dw);
    const bool inside = sx >= 0 && sx < dib.width;
    column[static_cast<size_t>(x - x0)] = inside ? static_cast<int>(sx) : -1;
    if (inside) {
      inFrom = std::min(inFrom, x);
      inTo = x + 1;
    }
  }
  if (inFrom >= inTo) return;
  ForEachClippedSpan(dc, inFrom, dt, inTo, dt + dh, [&](int y, int a, int b) {
    const int64_t d = flipY ? dt + dh - 1 - y : y - dt;
    const uint8_t* src = dib.Scan(dib.ScanOfRow(st, sh, ((2 * d + 1) * sh - 1) / (2 * dh)));
    if (src == nullptr) return;
    drawn = true;
    SurfaceNoteSpan(s, y, a, b);
    typename F::Pixel* row = F::Row(s, y);
    const int* map = column.data() - x0;
    for (int x = a; x < b; ++x)
      if (map[x] >= 0) Combine<F, op>(row[x], dib.lut[src[map[x]]]);
  });
}

template <class F>
bool StretchWith(SourceOp op, DeviceContext& dc, const Dib& dib, int64_t dl, int64_t dt,
                 int64_t dw, int64_t dh, int64_t sl, int64_t st, int64_t sw, int64_t sh,
                 bool flipX, bool flipY) {
  bool drawn = false;
  auto run = [&](auto opTag) {
    StretchRows<F, decltype(opTag)::value>(dc, dib, dl, dt, dw, dh, sl, st, sw, sh, flipX, flipY,
                                           drawn);
  };
  switch (op) {
    case SourceOp::Copy: run(std::integral_constant<SourceOp, SourceOp::Copy>{}); break;
    case SourceOp::Paint: run(std::integral_constant<SourceOp, SourceOp::Paint>{}); break;
    case SourceOp::And: run(std::integral_constant<SourceOp, SourceOp::And>{}); break;
    case SourceOp::Invert: run(std::integral_constant<SourceOp, SourceOp::Invert>{}); break;
    case SourceOp::NotCopy: run(std::integral_constant<SourceOp, SourceOp::NotCopy>{}); break;
  }
  return drawn;
}

bool SourceOpOf(DWORD rop, SourceOp& op) {
  switch (rop) {
    case SRCCOPY: op = SourceOp::Copy; return true;
    case SRCPAINT: op = SourceOp::Paint; return true;
    case SRCAND: op = SourceOp::And; return true;
    case SRCINVERT: op = SourceOp::Invert; return true;
    case NOTSRCCOPY: op = SourceOp::NotCopy; return true;
    default: {
      char detail[48];
      std::snprintf(detail, sizeof detail, "raster operation 0x%08lx",
                    static_cast<unsigned long>(rop));
      TraceUnsupported("StretchDIBits", detail);
      return false;
    }
  }
}

}  // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                      int ySrc, UINT startScan, UINT scanLines, const void* bits,
                      const BITMAPINFO* info, UINT colorUse) {
  DeviceContext* dc = DcGet(hdc);
  Dib dib;
  if (dc == nullptr || !ReadDib(*dc, info, bits, colorUse, dib)) return 0;
  dib.firstScan = startScan;
  dib.scanCount = scanLines;
  // The scans the buffer brings that belong to the DIB.
  const int64_t lastScan = std::min<int64_t>(int64_t{startScan} + scanLines, dib.height);
  const int result = lastScan > startScan ? static_cast<int>(lastScan - startScan) : 0;

  // The source rectangle (xSrc, ySrc, width, height) is in DIB coordinates
  // (the origin at the lower left of a bottom-up DIB) and lands unscaled at
  // (xDest, yDest); only pixels of scans in the buffer are drawn.
  const int64_t w = width, h = height;
  Surface& s = *dc->surface;
  // Only columns whose source lies inside the DIB's width are drawn.
  const int64_t shift = int64_t{xSrc} - xDest;  // source x = x + shift
  const int64_t left = std::max<int64_t>(xDest, -shift);
  const int64_t right = std::min<int64_t>(xDest + w, dib.width - shift);
  bool drawn = false;
  WithPixelFormat(s, [&](auto format) {
    using F = decltype(format);
    ForEachClippedSpan(*dc, left, yDest, right, yDest + h, [&](int y, int a, int b) {
      const uint8_t* src = dib.Scan(dib.ScanOfRow(ySrc, h, y - int64_t{yDest}));
      if (src == nullptr) return;
      drawn = true;
      SurfaceNoteSpan(s, y, a, b);
      typename F::Pixel* row = F::Row(s, y);
      for (int64_t x = a; x < b; ++x)
        row[x] = static_cast<typename F::Pixel>(dib.lut[src[x + shift]]);
    });
  });
  // Only the spans drawn are noted, so a presentation sends only those.
  if (drawn) SurfaceMarkDrawn(s);
  return result;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT colorUse, DWORD rop) {
  DeviceContext* dc = DcGet(hdc);
  Dib dib;
  SourceOp op;
  if (dc == nullptr || !SourceOpOf(rop, op) || !ReadDib(*dc, info, bits, colorUse, dib)) return 0;
  if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
  dib.firstScan = 0;
  dib.scanCount = dib.height;
  // A negative extent runs left of (above) its corner; when the source and
  // the destination run in opposite directions the picture is mirrored.
  auto normalise = [](int origin, int extent, int64_t& start, int64_t& size) {
    start = extent < 0 ? int64_t{origin} + extent : origin;
    size = extent < 0 ? -int64_t{extent} : extent;
  };
  int64_t dl, dw, dt, dh, sl, sw, st, sh;
  normalise(xDest, destWidth, dl, dw);
  normalise(yDest, destHeight, dt, dh);
  normalise(xSrc, srcWidth, sl, sw);
  normalise(ySrc, srcHeight, st, sh);
  const bool flipX = (destWidth < 0) != (srcWidth < 0);
  const bool flipY = (destHeight < 0) != (srcHeight < 0);
  Surface& s = *dc->surface;
  const bool drawn = WithPixelFormat(s, [&](auto format) {
    return StretchWith<decltype(format)>(op, *dc, dib, dl, dt, dw, dh, sl, st, sw, sh, flipX,
                                         flipY);
  });
  if (drawn) SurfaceMarkDrawn(s);
  return static_cast<int>(sh);
}
