// A run against the palette device: the animated entries recolour what is
// already on the surface, and the device's previous palette comes back.
#include <cstring>

#include "palette_test_support.h"
#include "gdi/screen.h"

namespace {

// Hardware colour of pixel x of row 0.
PALETTEENTRY ColourAt(const sub::Surface& surface, int x) {
  PALETTEENTRY hardware[256];
  SubGetHardwarePalette(hardware);
  // The surface holds hardware indices, not colours, so a palette change alters the result without
  // touching the pixel.
  return hardware[surface.row(0)[x]];
}

bool Same(const PALETTEENTRY& p, const PALETTEENTRY& q) {
  return p.peRed == q.peRed && p.peGreen == q.peGreen && p.peBlue == q.peBlue;
}

}  // namespace

TEST(PaletteDevice, TicksRecolourPixelsAlreadyDrawn) {
  SubUseVirtualClock(1000);
  auto surface = sub::SurfaceCreate(16, 1);
  HDC dc = sub::DeviceContextCreate(surface);
  HGDIOBJ devicePalette = GetStockObject(DEFAULT_PALETTE);
  // Counted before PaletteCreate, to show at the end that its palette was deleted.
  int objects = SubLiveGdiObjects();

  RandomSeed(42);
  PaletteAnimator* a = PaletteCreate(dc);
  ASSERT_NE(a, nullptr);
  PaletteSetMode(a, PAL_MODE_SMOOTH, 1);
  PaletteSetFrequencyRange(a, 8);
  PaletteGenerate(a);
  // The entries used are 0, 14, up to 210, all inside the 235 of the palette.
  for (int x = 0; x < 16; x++) SetPixelV(dc, x, 0, PALETTEINDEX(x * 14));
  uint64_t drawn = surface->version;

  // Entry i of the animated palette sits at hardware index i + 10.
  SubSetTick(1001);
  PaletteTick(a, 0);
  for (int x = 0; x < 16; x++) {
    // The pixel keeps its index; only the colour behind it follows the current tables.
    EXPECT_EQ(surface->row(0)[x], 10 + x * 14);
    PALETTEENTRY c = ColourAt(*surface, x);
    EXPECT_EQ(c.peRed, a->current[0][x * 14]) << "pixel " << x;
    EXPECT_EQ(c.peGreen, a->current[1][x * 14]) << "pixel " << x;
    EXPECT_EQ(c.peBlue, a->current[2][x * 14]) << "pixel " << x;
  }

  PALETTEENTRY first[16];
  for (int x = 0; x < 16; x++) first[x] = ColourAt(*surface, x);
  // Ten ticks up to 1011 stay well before the scheme change at 1000 + 15000 = 16000, so any new
  // colour comes from scrolling.
  for (DWORD t = 1002; t < 1012; t++) {
    SubSetTick(t);
    PaletteTick(a, 0);
  }
  int changed = 0;
  for (int x = 0; x < 16; x++) changed += !Same(first[x], ColourAt(*surface, x));
  // Half is enough, since a scrolled entry can happen to match its old colour.
  EXPECT_GT(changed, 8);
  EXPECT_EQ(surface->version, drawn);  // recoloured without a redraw

  EXPECT_EQ(PaletteDestroy(a), 1);
  // SelectPalette returns the palette it replaces, so getting the default one back shows that
  // PaletteDestroy had already reselected it.
  HPALETTE selected = SelectPalette(dc, static_cast<HPALETTE>(devicePalette), FALSE);
  EXPECT_EQ(static_cast<HGDIOBJ>(selected), devicePalette);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  sub::DeviceContextDestroy(dc);
}

TEST(PaletteDevice, WithoutPaletteSupportAnimationStopsAfterTheFirstStep) {
  SubSetDisplayBits(16);
  SubUseVirtualClock(1000);
  HDC dc = sub::DeviceContextCreate(sub::SurfaceCreate(4, 4));
  RandomSeed(42);
  PaletteAnimator* a = PaletteCreate(dc);
  PaletteSetMode(a, PAL_MODE_SMOOTH, 0);
  PaletteSetFrequencyRange(a, 8);
  PaletteGenerate(a);

  SubSetTick(1001);
  PaletteTick(a, 0);
  EXPECT_EQ(a->animate, 0);
  // The first step still reached the palette.
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) ASSERT_EQ(a->logPalette->palPalEntry[i].peRed, a->current[0][i]);
  // Two snapshots are needed because the palette entries and the component tables part ways from
  // here: the entries freeze while the tables can still change.
  PALETTEENTRY shown[PAL_ENTRY_COUNT];
  std::memcpy(shown, a->logPalette->palPalEntry, sizeof shown);
  uint8_t tables[3][PAL_ENTRY_COUNT];
  std::memcpy(tables, a->current, sizeof tables);

  SubSetTick(1002);
  PaletteTick(a, 0);
  EXPECT_EQ(0, std::memcmp(a->current, tables, sizeof tables));  // no scroll
  // The first scheme was due to end at 16000, so this tick starts a cross-fade although animate is
  // 0.
  SubSetTick(20000);
  PaletteTick(a, 0);
  EXPECT_EQ(a->crossFading, 1);  // the scheme still changes, unseen
  EXPECT_NE(0, std::memcmp(a->current, tables, sizeof tables));
  EXPECT_EQ(0, std::memcmp(a->logPalette->palPalEntry, shown, sizeof shown));
  EXPECT_EQ(a->animate, 0);

  PaletteDestroy(a);
  sub::DeviceContextDestroy(dc);
  // The display depth is shared by the whole test program, so it goes back to 8 bits.
  SubSetDisplayBits(8);
}
