// Device contexts: creation on a surface, reset, capabilities, and the
// settings that only store a value (stretch mode, batching).
#include "gdi_internal.h"

namespace sub {

HDC DeviceContextCreate(std::shared_ptr<Surface> surface) {
  if (surface == nullptr) return nullptr;
  auto dc = std::make_unique<gdi::DeviceContext>();
  dc->surface = std::move(surface);
  gdi::SelectDefaults(*dc);
  return static_cast<HDC>(HandleCreate(HandleKind::WindowDc, std::move(dc)));
}

bool DeviceContextDestroy(HDC hdc) {
  if (HandleLookup(hdc, HandleKind::WindowDc) == nullptr) return false;
  gdi::ReleaseSelections(*gdi::DcGet(hdc));
  return HandleDestroy(hdc);
}

void DeviceContextReset(HDC hdc) {
  if (gdi::DeviceContext* dc = gdi::DcGet(hdc)) gdi::SelectDefaults(*dc);
}

}  // namespace sub

using namespace sub;
using namespace sub::gdi;

int GetDeviceCaps(HDC hdc, int index) {
  if (DcGet(hdc) == nullptr) return 0;
  const Screen& s = screen();
  const bool palette = s.bitsPerPixel == 8;
  switch (index) {
    case HORZRES: return s.width;
    case VERTRES: return s.height;
    case BITSPIXEL: return s.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : s.bitsPerPixel == 4 ? 16 : -1;
    case RASTERCAPS: {
      const int caps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                       RC_STRETCHDIB;
      return palette ? caps | RC_PALETTE : caps;
    }
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 0;
    default: return 0;
  }
}

int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

// Drawing happens at once, so there is never a batch to flush; the limit is
// only kept for the caller.
BOOL GdiFlush(void) { return TRUE; }

DWORD GdiSetBatchLimit(DWORD limit) {
  constexpr DWORD kDefaultLimit = 20;
  static DWORD current = kDefaultLimit;
  const DWORD previous = current;
  current = limit == 0 ? kDefaultLimit : limit;
  return previous;
}
