// Internal contract of the graphics calls: the objects behind GDI handles,
// the device context, colour resolution and clipping. Shared by the files
// of platform/gdi/ (device contexts, objects, palettes, blits, and later
// shapes, regions and bitmaps).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "handles.h"
#include "surface.h"
#include "win_gdi.h"

namespace sub::gdi {

// Every object a GDI handle names derives from GdiObject (brushes, pens,
// palettes, and later bitmaps and regions), so DeleteObject can refuse an
// object that a device context still holds.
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

// A device context: a window's (WindowDc) or, later, a memory one
// (MemoryDc); both kinds share this record.
struct DeviceContext : Object {
  std::shared_ptr<Surface> surface;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HPALETTE palette = nullptr;
  bool paletteBackground = false;  // forceBackground of the last SelectPalette
  int stretchMode = BLACKONWHITE;
};

// The device context behind a handle of either DC kind, null when wrong or
// stale.
DeviceContext* DcGet(HDC hdc);
// Any live GDI object (brush, pen, palette, bitmap, region), null otherwise.
GdiObject* GdiObjectGet(HGDIOBJ object);

// Stock objects (created on first use, never deleted).
HGDIOBJ StockObject(int index);
// Selects the stock brush, pen and palette into a fresh or reset context.
void SelectDefaults(DeviceContext& dc);
// Drops every selection a context holds (before it dies or is reset).
void ReleaseSelections(DeviceContext& dc);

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
// one. Computed once per call, never per pixel.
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
// Calls span(y, x0, x1) for each row of the rectangle [left, right) x
// [top, bottom) that the context may draw on: today the surface's bounds;
// a clip region later narrows the spans here, so every drawing call clips
// the same way. Returns true when any span was visited.
template <class SpanFn>
bool ForEachClippedSpan(const DeviceContext& dc, int64_t left, int64_t top, int64_t right,
                        int64_t bottom, SpanFn&& span) {
  const Surface& s = *dc.surface;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > s.width) right = s.width;
  if (bottom > s.height) bottom = s.height;
  if (left >= right || top >= bottom) return false;
  for (int64_t y = top; y < bottom; ++y)
    span(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
  return true;
}

}  // namespace sub::gdi
