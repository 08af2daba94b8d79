// Internal contract of the graphics calls: the objects behind GDI handles,
// the device context, colour resolution and clipping. Shared by the files
// of platform/gdi/ (device contexts, objects, palettes, lines, shapes,
// regions, bitmaps and blits).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi/screen.h"
#include "handles.h"
#include "surface.h"
#include "win_gdi.h"
#include "win_gdi_draw.h"

namespace sub::gdi {

// Every object a GDI handle names derives from GdiObject (brushes, pens,
// palettes, bitmaps and regions), so DeleteObject can refuse an object that
// a device context still holds.
struct GdiObject : Object {
  int selections = 0;  // device contexts that have it selected
};

struct Brush : GdiObject {
  static constexpr HandleKind kKind = HandleKind::Brush;
  bool hollow = false;  // NULL_BRUSH: paints nothing
  COLORREF color = 0;   // RGB or PALETTEINDEX, resolved when drawing
};

struct Pen : GdiObject {
  static constexpr HandleKind kKind = HandleKind::Pen;
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Palette : GdiObject {
  static constexpr HandleKind kKind = HandleKind::Palette;
  std::vector<PALETTEENTRY> entries;
  // Hardware index of every entry while the palette is realised (mapped).
  std::vector<uint8_t> hardware;
  bool mapped = false;
};

// A bitmap: pixels in the format of the device it was made for. A memory
// device context draws on the surface of the bitmap selected into it.
struct Bitmap : GdiObject {
  static constexpr HandleKind kKind = HandleKind::Bitmap;
  std::shared_ptr<Surface> surface;
};

// A set of pixels as rows of spans: bands of consecutive rows that share
// the same spans, top to bottom, each band's spans sorted and disjoint,
// [x[2i], x[2i + 1]). Adjacent bands never hold the same spans, and no
// band is empty. The spans of all bands sit in one array of the region, so a
// region costs a few allocations however many rows it has.
struct RegionBand {
  int32_t top = 0;
  int32_t bottom = 0;
  uint32_t first = 0;  // index of the band's first x in RegionData::xs
  uint32_t count = 0;  // number of x values (twice the spans)
};
struct RegionData {
  std::vector<RegionBand> bands;
  std::vector<int32_t> xs;
  RECT bounds = {0, 0, 0, 0};  // of every span; empty for an empty region
};
inline std::span<const int32_t> BandSpans(const RegionData& region, const RegionBand& band) {
  return {region.xs.data() + band.first, band.count};
}

struct Region : GdiObject {
  static constexpr HandleKind kKind = HandleKind::Region;
  RegionData data;
};

// The last colour DeviceColor worked out for a context, and all it was
// worked out from: the colour, the surface's pixel size, the palette
// selected, and the versions of the palette objects and of the hardware
// palette.
struct DeviceColorMemo {
  bool valid = false;
  COLORREF color = 0;
  int bytesPerPixel = 0;
  HPALETTE palette = nullptr;
  uint64_t objectsVersion = 0;
  uint64_t hardwareVersion = 0;
  uint32_t value = 0;
};

// A device context: a window's (WindowDc) or a memory one (MemoryDc); both
// kinds share this record.
struct DeviceContext : Object {
  std::shared_ptr<Surface> surface;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  // The object behind pen, set with it (SetPen): a selected pen cannot be
  // deleted, and a pen never changes, so it stays good while selected.
  const Pen* penObject = nullptr;
  HPALETTE palette = nullptr;
  HBITMAP bitmap = nullptr;  // memory contexts: the bitmap drawn on
  bool paletteBackground = false;  // forceBackground of the last SelectPalette
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  POINT position = {0, 0};  // the current position of MoveToEx and LineTo
  // The clip region, a copy of the one selected (null: the whole surface).
  std::shared_ptr<const RegionData> clip;
  // Lines and points draw many times in one colour.
  mutable DeviceColorMemo colorMemo;
};

// The device context behind a handle of either DC kind, null when wrong or
// stale.
inline DeviceContext* DcGet(HDC hdc) {
  return static_cast<DeviceContext*>(HandleLookup(hdc, HandleKind::WindowDc, HandleKind::MemoryDc));
}
// Any live GDI object (brush, pen, palette, bitmap, region), null otherwise.
GdiObject* GdiObjectGet(HGDIOBJ object);

// Stock objects (created on first use, never deleted).
HGDIOBJ StockObject(int index);
// Selects the stock brush, pen and palette into a fresh or reset context.
void SelectDefaults(DeviceContext& dc);
// Drops every selection a context holds (before it dies or is reset).
void ReleaseSelections(DeviceContext& dc);
// Makes pen (a live pen, or null) the context's pen; the selection counts
// are the caller's.
void SetPen(DeviceContext& dc, HPEN pen);
// SelectObject of a bitmap (bitmaps.cpp): the previous bitmap, or null when
// dc is no memory context or the bitmap is held by another one.
HGDIOBJ SelectBitmap(DeviceContext& dc, HBITMAP bitmap);

// ---- Palette device (palette.cpp) ----------------------------------------
// True while the screen is the 8-bit palette device.
bool PaletteDevice();
// Frees the hardware slots a palette holds (it is being deleted or
// unrealised); their colours stay on the hardware.
void ReleasePaletteSlots(HPALETTE palette, Palette& object);
// Called once when the screen is first used: the static colours.
void InitHardwarePalette(Screen& s);
// Raised by every change of a logical palette's entries or mapping, and
// when one is created or deleted: what was looked up through a palette
// stays good while this and the screen's paletteVersion stay the same.
uint64_t PaletteObjectsVersion();

// ---- Colours (palette.cpp) -------------------------------------------------
// The value a colour is stored as on a surface of the given format, drawn
// through dc: a hardware index on a 1-byte surface, 0x00RRGGBB on a 4-byte
// one. Computed once per call, never per pixel; the context keeps the last
// one worked out.
uint32_t DeviceColor(const DeviceContext& dc, COLORREF color, int bytesPerPixel);
// The nearest hardware colour to an RGB value (static colours win ties).
uint8_t NearestHardwareIndex(uint8_t r, uint8_t g, uint8_t b);
// An RGB colour as a 4-byte surface stores it in the current display mode
// (the 4-bit mode snaps to the 16 VGA colours).
uint32_t DisplayXrgb(uint8_t r, uint8_t g, uint8_t b);
// The colour a stored pixel value shows, as a COLORREF.
COLORREF PixelColor(uint32_t value, int bytesPerPixel);
// Device value of entry i of the palette selected into dc (i out of range:
// entry 0).
uint32_t PaletteIndexColor(const DeviceContext& dc, unsigned index, int bytesPerPixel);

inline uint32_t Xrgb(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}
inline uint32_t BlackValue(int /*bytesPerPixel*/) { return 0; }  // index 0 is black
inline uint32_t WhiteValue(int bytesPerPixel) { return bytesPerPixel == 1 ? 255u : 0xFFFFFFu; }

// ---- Clipping ------------------------------------------------------------
// The rectangle a context may draw in at all: the surface, narrowed to the
// bounds of the clip region.
inline RECT ClipBounds(const DeviceContext& dc) {
  RECT r = {0, 0, dc.surface->width, dc.surface->height};
  if (dc.clip != nullptr) {
    const RECT& b = dc.clip->bounds;
    if (b.left > r.left) r.left = b.left;
    if (b.top > r.top) r.top = b.top;
    if (b.right < r.right) r.right = b.right;
    if (b.bottom < r.bottom) r.bottom = b.bottom;
  }
  return r;
}

// The first band of a region whose rows reach below row y.
const RegionBand* FirstBandBelow(const RegionData& region, int64_t y);

// Clipping for one drawing call: the surface's bounds and the spans of the
// clip region, worked out once for the call. Row follows the region's
// bands from row to row, so a call that visits rows in order (a fill, a
// stroke) finds each row's band without a search.
class SpanClipper {
 public:
  explicit SpanClipper(const DeviceContext& dc)
      : bounds_(ClipBounds(dc)), region_(dc.clip.get()) {
    if (region_ != nullptr) {
      band_ = region_->bands.data();
      end_ = band_ + region_->bands.size();
    }
  }

  // Calls span(y, x0, x1) for the pixels of [x0, x1) of row y that may be
  // drawn; true when any were.
  template <class SpanFn>
  [[gnu::always_inline]] bool Row(int64_t y, int64_t x0, int64_t x1, SpanFn&& span) {
    if (y < bounds_.top || y >= bounds_.bottom) return false;
    if (x0 < bounds_.left) x0 = bounds_.left;
    if (x1 > bounds_.right) x1 = bounds_.right;
    if (x0 >= x1) return false;
    if (region_ == nullptr) {
      span(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
      return true;
    }
    return RowInRegion(y, x0, x1, span);
  }

  // Calls span(x0, x1) for the pixels of row y that may be drawn of the
  // runs [xs[2i], xs[2i + 1]), i < n / 2, which are sorted and apart; true
  // when any were. Without a clip region this is a few comparisons, so a
  // fill's every row pays little for it.
  template <class SpanFn>
  [[gnu::always_inline]] bool Runs(int64_t y, const int64_t* xs, size_t n, SpanFn&& span) {
    if (y < bounds_.top || y >= bounds_.bottom) return false;
    if (region_ != nullptr) return RunsInRegion(y, xs, n, span);
    bool any = false;
    for (size_t i = 0; i < n; i += 2) {
      const int64_t a = xs[i] > bounds_.left ? xs[i] : bounds_.left;
      const int64_t b = xs[i + 1] < bounds_.right ? xs[i + 1] : bounds_.right;
      if (a < b) {
        span(static_cast<int>(a), static_cast<int>(b));
        any = true;
      }
    }
    return any;
  }

  // Calls span(y, x0, x1) for each row of the rectangle [left, right) x
  // [top, bottom) that may be drawn; true when any span was visited.
  template <class SpanFn>
  bool Rect(int64_t left, int64_t top, int64_t right, int64_t bottom, SpanFn&& span) {
    const RECT& b = bounds_;
    if (left < b.left) left = b.left;
    if (top < b.top) top = b.top;
    if (right > b.right) right = b.right;
    if (bottom > b.bottom) bottom = b.bottom;
    if (left >= right || top >= bottom) return false;
    if (region_ == nullptr) {
      for (int64_t y = top; y < bottom; ++y)
        span(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
      return true;
    }
    bool any = false;
    for (const RegionBand* band = FirstBandBelow(*region_, top); band != end_ && band->top < bottom;
         ++band)
      any |= BandSpans(band->top > top ? band->top : top, band->bottom < bottom ? band->bottom : bottom,
                       left, right, *band, span);
    return any;
  }

 private:
  // A span of a row within the bounds, through the clip region.
  template <class SpanFn>
  [[gnu::noinline]] bool RowInRegion(int64_t y, int64_t x0, int64_t x1, SpanFn& span) {
    const RegionBand* band = BandOf(y);
    if (band == nullptr) return false;
    return BandSpans(y, y + 1, x0, x1, *band, span);
  }

  // Runs of a row within the bounds, through the clip region.
  template <class SpanFn>
  bool RunsInRegion(int64_t y, const int64_t* xs, size_t n, SpanFn& span) {
    const RegionBand* band = BandOf(y);
    if (band == nullptr) return false;
    // Both lists are sorted: each piece common to a run and a span of the
    // band, left to right.
    const int32_t* c = region_->xs.data() + band->first;
    const size_t m = band->count;
    bool any = false;
    size_t i = 0, j = 0;
    while (i < n && j < m) {
      int64_t a = xs[i] > c[j] ? xs[i] : c[j];
      int64_t b = xs[i + 1] < c[j + 1] ? xs[i + 1] : c[j + 1];
      if (a < bounds_.left) a = bounds_.left;
      if (b > bounds_.right) b = bounds_.right;
      if (a < b) {
        span(static_cast<int>(a), static_cast<int>(b));
        any = true;
      }
      if (xs[i + 1] < c[j + 1])
        i += 2;
      else
        j += 2;
    }
    return any;
  }

  // The band that holds row y, or null when the region has none there.
  const RegionBand* BandOf(int64_t y) {
    if (band_ == end_ || y < band_->top || (band_ + 1 != end_ && y >= (band_ + 1)->bottom))
      band_ = FirstBandBelow(*region_, y);
    else if (y >= band_->bottom)
      ++band_;  // the next row's band
    if (band_ == end_ || y < band_->top) return nullptr;
    return band_;
  }

  // The band's spans within [x0, x1), over rows [y0, y1).
  template <class SpanFn>
  bool BandSpans(int64_t y0, int64_t y1, int64_t x0, int64_t x1, const RegionBand& band,
                 SpanFn& span) {
    const std::span<const int32_t> xs = gdi::BandSpans(*region_, band);
    // The spans are sorted: only those that reach past x0 and start
    // before x1 are visited.
    size_t first = 0;
    while (first + 1 < xs.size() && xs[first + 1] <= x0) first += 2;
    bool any = false;
    for (int64_t y = y0; y < y1; ++y) {
      for (size_t i = first; i + 1 < xs.size() && xs[i] < x1; i += 2) {
        const int64_t a = xs[i] > x0 ? xs[i] : x0;
        const int64_t b = xs[i + 1] < x1 ? xs[i + 1] : x1;
        if (a >= b) continue;
        any = true;
        span(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
      }
    }
    return any;
  }

  RECT bounds_;
  const RegionData* region_;
  const RegionBand* band_ = nullptr;
  const RegionBand* end_ = nullptr;
};

// Calls span(y, x0, x1) for each row of the rectangle [left, right) x
// [top, bottom) that the context may draw on: the surface's bounds and the
// spans of the clip region. Every drawing call clips here (or through a
// SpanClipper of its own), and only here. Returns true when any span was
// visited.
template <class SpanFn>
bool ForEachClippedSpan(const DeviceContext& dc, int64_t left, int64_t top, int64_t right,
                        int64_t bottom, SpanFn&& span) {
  return SpanClipper(dc).Rect(left, top, right, bottom, span);
}

}  // namespace sub::gdi
