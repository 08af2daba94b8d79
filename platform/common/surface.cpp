#include "surface.h"

#include <cstring>

#include "gdi/gdi_internal.h"

namespace sub {

std::shared_ptr<Surface> SurfaceCreateWithBytes(int width, int height, int bytesPerPixel) {
  if (bytesPerPixel != 1 && bytesPerPixel != 4) return nullptr;
  auto s = std::make_shared<Surface>();
  s->width = width > 0 ? width : 0;
  s->height = height > 0 ? height : 0;
  s->bytesPerPixel = bytesPerPixel;
  s->stride = s->width * bytesPerPixel;
  // Zero is black in both formats: hardware index 0 is the black static
  // colour.
  s->pixels.assign(static_cast<size_t>(s->stride) * static_cast<size_t>(s->height), 0);
  return s;
}

std::shared_ptr<Surface> SurfaceCreate(int width, int height) {
  return SurfaceCreateWithBytes(width, height, screen().bitsPerPixel == 8 ? 1 : 4);
}

Screen& screen() {
  static Screen* s = [] {
    auto* created = new Screen;
    gdi::InitHardwarePalette(*created);
    return created;
  }();
  return *s;
}

void HardwarePaletteXrgb(uint32_t out[256]) {
  const PALETTEENTRY* hw = screen().hardware;
  for (int i = 0; i < 256; ++i) out[i] = gdi::Xrgb(hw[i].peRed, hw[i].peGreen, hw[i].peBlue);
}

namespace {

// Eight pixels per round: one 64-bit load of indices, eight table look-ups.
// A gather instruction would not beat this without wider vector units, and
// the table (1 KiB) stays in the first-level cache.
void IndicesToXrgb(const uint8_t* src, uint32_t* dst, int width, const uint32_t lut[256]) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t v;
    std::memcpy(&v, src + x, 8);
    dst[x + 0] = lut[v & 0xFF];
    dst[x + 1] = lut[(v >> 8) & 0xFF];
    dst[x + 2] = lut[(v >> 16) & 0xFF];
    dst[x + 3] = lut[(v >> 24) & 0xFF];
    dst[x + 4] = lut[(v >> 32) & 0xFF];
    dst[x + 5] = lut[(v >> 40) & 0xFF];
    dst[x + 6] = lut[(v >> 48) & 0xFF];
    dst[x + 7] = lut[v >> 56];
  }
  for (; x < width; ++x) dst[x] = lut[src[x]];
}

}  // namespace

void SurfaceToXrgb(const Surface& surface, const uint32_t lut[256], uint32_t* out,
                   int outStridePixels) {
  for (int y = 0; y < surface.height; ++y) {
    uint32_t* dst = out + static_cast<ptrdiff_t>(y) * outStridePixels;
    const uint8_t* src = surface.row(y);
    if (surface.bytesPerPixel == 1)
      IndicesToXrgb(src, dst, surface.width, lut);
    else
      std::memcpy(dst, src, static_cast<size_t>(surface.width) * 4);
  }
}

}  // namespace sub
