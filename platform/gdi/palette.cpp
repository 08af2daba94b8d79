// The palette device: the 256-entry hardware palette, the realisation of
// logical palettes into its free slots, palette animation, and the mapping
// of colours to what a surface stores.
#include <algorithm>
#include <climits>

#include "gdi_internal.h"
#include "substitute.h"

namespace sub::gdi {
namespace {

constexpr int kFirstFree = 10;   // first slot a logical palette may take
constexpr int kLastFree = 245;   // last one; 246..255 are static again

constexpr PALETTEENTRY kStaticLow[10] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0},
    {0x80, 0x80, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0},
    {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0}, {0xC0, 0xDC, 0xC0, 0},
    {0xA6, 0xCA, 0xF0, 0}};
constexpr PALETTEENTRY kStaticHigh[10] = {
    {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0}, {0x80, 0x80, 0x80, 0},
    {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0},
    {0xFF, 0xFF, 0xFF, 0}};

bool IsStatic(int index) { return index < kFirstFree || index > kLastFree; }

// Who holds each free hardware slot, and whether it was taken by a
// PC_RESERVED entry (only those may be animated).
struct Slot {
  HPALETTE owner = nullptr;
  bool reserved = false;
};
Slot slots[256];

// The colours of the hardware slots as the palettes realised and animated
// into them set them: the screen's hardware palette on the palette device.
// Other display modes have no hardware palette, but PC_EXPLICIT entries
// still name slots there, and show what the saver's palette last set in
// them; those modes keep the slots' colours here, apart from the screen.
PALETTEENTRY* SlotColours() {
  static PALETTEENTRY apart[256] = {};
  static bool apartSet = false;
  if (screen().bitsPerPixel == 8) return screen().hardware;
  if (!apartSet) {
    std::copy_n(screen().hardware, 256, apart);  // the static colours
    apartSet = true;
  }
  return apart;
}

uint64_t objectsVersion = 1;
void NoteObjectsChanged() { ++objectsVersion; }

bool SlotFree(int index) {
  return slots[index].owner == nullptr || HandleGet<Palette>(slots[index].owner) == nullptr;
}

int Distance(const PALETTEENTRY& e, uint8_t r, uint8_t g, uint8_t b) {
  const int dr = int{e.peRed} - r, dg = int{e.peGreen} - g, db = int{e.peBlue} - b;
  return dr * dr + dg * dg + db * db;
}

// The hardware index an entry names: the low word of the entry, taken
// modulo the 256 entries of the device.
uint8_t ExplicitIndex(const PALETTEENTRY& e) { return e.peRed; }

// Hardware index for an entry of a palette that is not realised: explicit
// entries name their slot, the others take the nearest colour.
uint8_t UnmappedHardware(const PALETTEENTRY& e) {
  if (e.peFlags & PC_EXPLICIT) return ExplicitIndex(e);
  return NearestHardwareIndex(e.peRed, e.peGreen, e.peBlue);
}

uint8_t EntryHardware(const Palette& p, unsigned index) {
  if (p.mapped) return p.hardware[index];
  return UnmappedHardware(p.entries[index]);
}

// Nearest among the static colours and the slots palette holds.
uint8_t NearestOwn(HPALETTE palette, const PALETTEENTRY& e) {
  const PALETTEENTRY* hw = SlotColours();
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 256; ++i) {
    if (!IsStatic(i) && slots[i].owner != palette) continue;
    const int d = Distance(hw[i], e.peRed, e.peGreen, e.peBlue);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return static_cast<uint8_t>(best);
}

void WriteHardware(int index, const PALETTEENTRY& e) {
  PALETTEENTRY& h = SlotColours()[index];
  h.peRed = e.peRed;
  h.peGreen = e.peGreen;
  h.peBlue = e.peBlue;
  h.peFlags = 0;
}

// A foreground realisation takes the free slots back from every other
// palette; those palettes lose their mapping and remap at their next
// RealizePalette (what is drawn with them keeps its indices).
void EvictOthers(HPALETTE keep) {
  for (int i = kFirstFree; i <= kLastFree; ++i) {
    if (slots[i].owner == nullptr || slots[i].owner == keep) continue;
    if (Palette* other = HandleGet<Palette>(slots[i].owner)) other->mapped = false;
    slots[i] = Slot{};
    NoteObjectsChanged();
  }
}

UINT Realize(HPALETTE handle, Palette& p, bool background) {
  const bool needsSlots = std::any_of(p.entries.begin(), p.entries.end(), [](const PALETTEENTRY& e) {
    return (e.peFlags & PC_EXPLICIT) == 0;
  });
  if (needsSlots && !background) EvictOthers(handle);
  bool changed = false;
  int next = kFirstFree;
  auto takeSlot = [&](const PALETTEENTRY& e, bool reserved) -> int {
    while (next <= kLastFree && !SlotFree(next)) ++next;
    if (next > kLastFree) return -1;
    slots[next] = Slot{handle, reserved};
    WriteHardware(next, e);
    changed = true;
    return next++;
  };
  p.hardware.assign(p.entries.size(), 0);
  for (size_t i = 0; i < p.entries.size(); ++i) {
    const PALETTEENTRY& e = p.entries[i];
    int index = -1;
    if (e.peFlags & PC_EXPLICIT) {
      index = ExplicitIndex(e);
    } else if (e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)) {
      // A reserved entry never shares a slot: animating it must not change
      // anything else on the screen.
      index = takeSlot(e, (e.peFlags & PC_RESERVED) != 0);
    } else {
      // An ordinary entry reuses an exact static colour, or one of the
      // palette's own ordinary slots, before it takes a new slot.
      const PALETTEENTRY* hw = SlotColours();
      for (int k = 0; k < 256 && index < 0; ++k) {
        const bool candidate =
            IsStatic(k) || (slots[k].owner == handle && !slots[k].reserved);
        if (candidate && Distance(hw[k], e.peRed, e.peGreen, e.peBlue) == 0) index = k;
      }
      if (index < 0) index = takeSlot(e, false);
    }
    if (index < 0) index = NearestOwn(handle, e);  // the device is full
    p.hardware[i] = static_cast<uint8_t>(index);
  }
  p.mapped = true;
  NoteObjectsChanged();
  if (changed && PaletteDevice()) ++screen().paletteVersion;
  return static_cast<UINT>(p.entries.size());
}

int displayModeBits() { return screen().bitsPerPixel; }

// The 16 colours of a 4-bit device: static colours 0..7 and 248..255.
uint32_t NearestVga(uint8_t r, uint8_t g, uint8_t b) {
  const PALETTEENTRY* best = &kStaticLow[0];
  int bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const PALETTEENTRY& e = i < 8 ? kStaticLow[i] : kStaticHigh[i - 8 + 2];
    const int d = Distance(e, r, g, b);
    if (d < bestDistance) best = &e, bestDistance = d;
  }
  return Xrgb(best->peRed, best->peGreen, best->peBlue);
}

}  // namespace

void InitHardwarePalette(Screen& s) {
  for (int i = 0; i < 256; ++i) s.hardware[i] = PALETTEENTRY{0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    s.hardware[i] = kStaticLow[i];
    s.hardware[246 + i] = kStaticHigh[i];
  }
}

bool PaletteDevice() { return displayModeBits() == 8; }

void ReleasePaletteSlots(HPALETTE palette, Palette& object) {
  for (int i = kFirstFree; i <= kLastFree; ++i)
    if (slots[i].owner == palette) slots[i] = Slot{};
  if (!object.stock) object.mapped = false;
  NoteObjectsChanged();
}

uint64_t PaletteObjectsVersion() { return objectsVersion; }

uint8_t NearestHardwareIndex(uint8_t r, uint8_t g, uint8_t b) {
  // Static colours first, so a tie prefers a colour that never changes.
  // Free slots hold stale colours and reserved ones are being animated:
  // neither may stand for another colour.
  const PALETTEENTRY* hw = screen().hardware;
  int best = 0, bestDistance = INT_MAX;
  auto consider = [&](int i) {
    const int d = Distance(hw[i], r, g, b);
    if (d < bestDistance) best = i, bestDistance = d;
  };
  for (int i = 0; i < kFirstFree; ++i) consider(i);
  for (int i = kLastFree + 1; i < 256; ++i) consider(i);
  for (int i = kFirstFree; i <= kLastFree && bestDistance > 0; ++i)
    if (!SlotFree(i) && !slots[i].reserved) consider(i);
  return static_cast<uint8_t>(best);
}

uint32_t DisplayXrgb(uint8_t r, uint8_t g, uint8_t b) {
  if (displayModeBits() == 4) return NearestVga(r, g, b);
  return Xrgb(r, g, b);
}

COLORREF PixelColor(uint32_t value, int bytesPerPixel) {
  if (bytesPerPixel == 1) {
    const PALETTEENTRY& e = SlotColours()[value & 0xFF];
    return RGB(e.peRed, e.peGreen, e.peBlue);
  }
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

uint32_t PaletteIndexColor(const DeviceContext& dc, unsigned index, int bytesPerPixel) {
  const Palette* p = HandleGet<Palette>(dc.palette);
  if (p == nullptr) p = HandleGet<Palette>(StockObject(DEFAULT_PALETTE));
  // An index beyond the palette's entries draws with its entry 0 (the
  // platform's documentation names no other colour for it): PALETTEINDEX(235)
  // on the 235 animated entries is the colour of entry 0 and animates with
  // it.
  if (index >= p->entries.size()) index = 0;
  const PALETTEENTRY& e = p->entries[index];
  if (bytesPerPixel == 1) return EntryHardware(*p, index);
  if (e.peFlags & PC_EXPLICIT) {
    const PALETTEENTRY& h = SlotColours()[ExplicitIndex(e)];
    return DisplayXrgb(h.peRed, h.peGreen, h.peBlue);
  }
  return DisplayXrgb(e.peRed, e.peGreen, e.peBlue);
}

namespace {

[[gnu::noinline]] uint32_t WorkOutDeviceColor(const DeviceContext& dc, COLORREF color,
                                              int bytesPerPixel) {
  const uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (color >> 24) {
    case 1:
      return PaletteIndexColor(dc, color & 0xFFFF, bytesPerPixel);
    case 2: {
      // PALETTERGB: the nearest entry of the selected palette.
      const Palette* p = HandleGet<Palette>(dc.palette);
      if (p == nullptr || p->entries.empty()) break;
      unsigned best = 0;
      int bestDistance = INT_MAX;
      for (unsigned i = 0; i < p->entries.size(); ++i) {
        const int d = Distance(p->entries[i], r, g, b);
        if (d < bestDistance) best = i, bestDistance = d;
      }
      return PaletteIndexColor(dc, best, bytesPerPixel);
    }
    default:
      break;
  }
  return bytesPerPixel == 1 ? NearestHardwareIndex(r, g, b) : DisplayXrgb(r, g, b);
}

}  // namespace

uint32_t DeviceColor(const DeviceContext& dc, COLORREF color, int bytesPerPixel) {
  DeviceColorMemo& m = dc.colorMemo;
  const uint64_t hardware = screen().paletteVersion;
  if (m.valid && m.color == color && m.bytesPerPixel == bytesPerPixel && m.palette == dc.palette &&
      m.objectsVersion == objectsVersion && m.hardwareVersion == hardware)
    return m.value;
  m.value = WorkOutDeviceColor(dc, color, bytesPerPixel);
  m.valid = true;
  m.color = color;
  m.bytesPerPixel = bytesPerPixel;
  m.palette = dc.palette;
  m.objectsVersion = objectsVersion;
  m.hardwareVersion = hardware;
  return m.value;
}

}  // namespace sub::gdi

using namespace sub;
using namespace sub::gdi;

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
  if (logPalette == nullptr || logPalette->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<Palette>();
  p->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
  NoteObjectsChanged();  // the handle may be one a deleted palette had
  return static_cast<HPALETTE>(HandleCreate(HandleKind::Palette, std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  DeviceContext* dc = DcGet(hdc);
  Palette* p = HandleGet<Palette>(palette);
  if (dc == nullptr || p == nullptr) return nullptr;
  const HPALETTE previous = dc->palette;
  if (previous != palette) {
    ++p->selections;
    if (Palette* old = HandleGet<Palette>(previous)) --old->selections;
    dc->palette = palette;
  }
  dc->paletteBackground = forceBackground != FALSE;
  return previous;
}

UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return GDI_ERROR;
  Palette* p = HandleGet<Palette>(dc->palette);
  if (p == nullptr) return GDI_ERROR;
  // The stock palette is the static colours, always in place; a realised
  // palette stays as it is.
  if (p->stock || p->mapped) return 0;
  if (!PaletteDevice()) {
    // Other display modes have no palette to map into, and a saver there
    // shows its picture in the colours of its palette as first realised.
    // So the hardware entries are still set as the palette device would set
    // them, for PC_EXPLICIT entries to name; nothing on the screen changes.
    Realize(dc->palette, *p, dc->paletteBackground);
    return 0;
  }
  return Realize(dc->palette, *p, dc->paletteBackground);
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* p = HandleGet<Palette>(palette);
  if (p == nullptr || p->stock || entries == nullptr) return FALSE;
  const size_t size = p->entries.size();
  if (start >= size) return FALSE;
  const size_t end = std::min<size_t>(size, size_t{start} + count);
  const bool device = PaletteDevice();
  if (device && !p->mapped) return FALSE;
  bool any = false, changed = false;
  for (size_t i = start; i < end; ++i) {
    PALETTEENTRY& e = p->entries[i];
    // The platform's quirk, kept on purpose: only PC_RESERVED entries move.
    if ((e.peFlags & PC_RESERVED) == 0) continue;
    const PALETTEENTRY& n = entries[i - start];
    e.peRed = n.peRed;
    e.peGreen = n.peGreen;
    e.peBlue = n.peBlue;
    any = true;
    // Off the palette device pixels hold colours and nothing on the screen
    // moves, but the slot keeps the colour for the entries that name it.
    if (!p->mapped) continue;
    const int slot = p->hardware[i];
    if (slots[slot].owner == palette && slots[slot].reserved) {
      WriteHardware(slot, e);
      changed = device;
    }
  }
  if (any) NoteObjectsChanged();
  if (changed) ++screen().paletteVersion;
  return any ? TRUE : FALSE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  const Palette* p = HandleGet<Palette>(palette);
  if (p == nullptr) return 0;
  const size_t size = p->entries.size();
  if (entries == nullptr) return static_cast<UINT>(size);
  if (start >= size) return 0;
  const size_t n = std::min<size_t>(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return static_cast<UINT>(n);
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  if (DcGet(hdc) == nullptr || !PaletteDevice()) return 0;
  if (entries == nullptr) return 256;
  if (start >= 256) return 0;
  const UINT n = std::min<UINT>(count, 256 - start);
  std::copy_n(screen().hardware + start, n, entries);
  return n;
}

// ---- Display settings of the substitute ------------------------------------

void SubSetDisplayBits(int bitsPerPixel) {
  if (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
      bitsPerPixel != 32)
    return;
  screen().bitsPerPixel = bitsPerPixel;
  ++screen().paletteVersion;
}

int SubDisplayBits(void) { return screen().bitsPerPixel; }

void SubSetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screen().width = width;
  screen().height = height;
}

void SubGetHardwarePalette(PALETTEENTRY out[256]) {
  if (out != nullptr) std::copy_n(screen().hardware, 256, out);
}
