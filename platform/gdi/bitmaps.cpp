// Memory device contexts and bitmaps: CreateCompatibleDC, DeleteDC,
// CreateCompatibleBitmap and the selection of bitmaps.
#include <new>

#include "gdi_internal.h"

namespace sub::gdi {
namespace {

// The bitmap a new memory context holds: one pixel, shared by all of them
// and never deleted, as the platform's default bitmap is.
HBITMAP DefaultBitmap() {
  static HBITMAP stock = [] {
    auto b = std::make_unique<Bitmap>();
    b->surface = SurfaceCreateWithBytes(1, 1, 1);
    b->stock = true;
    return static_cast<HBITMAP>(HandleCreate(HandleKind::Bitmap, std::move(b)));
  }();
  return stock;
}

}  // namespace

HGDIOBJ SelectBitmap(DeviceContext& dc, HBITMAP bitmap) {
  Bitmap* b = HandleGet<Bitmap>(bitmap);
  // Only a memory context draws on a bitmap, and a bitmap is selected into
  // one context at a time.
  if (b == nullptr || dc.bitmap == nullptr) return nullptr;
  if (bitmap == dc.bitmap) return bitmap;
  if (b->selections > 0 && !b->stock) return nullptr;
  const HBITMAP previous = dc.bitmap;
  if (Bitmap* old = HandleGet<Bitmap>(previous)) --old->selections;
  ++b->selections;
  dc.bitmap = bitmap;
  dc.surface = b->surface;
  return previous;
}

}  // namespace sub::gdi

using namespace sub;
using namespace sub::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  // Compatible with the given context, or with the screen when none is
  // given; the pixels' format is that of the bitmap selected later.
  if (hdc != nullptr && DcGet(hdc) == nullptr) return nullptr;
  const HBITMAP stock = DefaultBitmap();
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = HandleGet<Bitmap>(stock)->surface;
  dc->bitmap = stock;
  SelectDefaults(*dc);
  return static_cast<HDC>(HandleCreate(HandleKind::MemoryDc, std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  // A window's context is given back with ReleaseDC, not deleted.
  DeviceContext* dc = static_cast<DeviceContext*>(HandleLookup(hdc, HandleKind::MemoryDc));
  if (dc == nullptr) return FALSE;
  // The objects selected into it stay; they may be deleted now.
  ReleaseSelections(*dc);
  if (Bitmap* b = HandleGet<Bitmap>(dc->bitmap)) --b->selections;
  dc->bitmap = nullptr;
  return HandleDestroy(hdc) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  const DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr || width <= 0 || height <= 0) return nullptr;
  // A window's context, or a memory context that still holds its default
  // bitmap, makes bitmaps for the screen; they hold hardware indices in
  // every display mode. What is painted in them names the screen's slots (a
  // sprite painted with an explicit palette's PALETTEINDEX(k) holds the
  // slot that entry names), and a blit to a colour screen shows each slot in
  // its colour as the palette realised and animated into it last set it.
  const bool forScreen = dc->bitmap == nullptr || dc->bitmap == DefaultBitmap();
  const int bytes = forScreen ? 1 : dc->surface->bytesPerPixel;
  if (width > INT32_MAX / bytes) return nullptr;
  auto b = std::make_unique<Bitmap>();
  try {
    b->surface = SurfaceCreateWithBytes(width, height, bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;  // the platform fails a bitmap it has no memory for
  }
  if (b->surface == nullptr) return nullptr;
  return static_cast<HBITMAP>(HandleCreate(HandleKind::Bitmap, std::move(b)));
}
