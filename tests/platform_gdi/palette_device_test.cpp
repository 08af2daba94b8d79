// The 8-bit palette device: static colours, realisation into free slots,
// animation of what is already drawn, explicit entries, colour mapping.
#include "gdi_test_support.h"

namespace gdi_test {
namespace {

using PaletteDevice = Canvas;

struct StaticColour {
  int index;
  BYTE r, g, b;
};

constexpr StaticColour kStaticColours[] = {
    {0, 0x00, 0x00, 0x00},   {1, 0x80, 0x00, 0x00},   {2, 0x00, 0x80, 0x00},
    {3, 0x80, 0x80, 0x00},   {4, 0x00, 0x00, 0x80},   {5, 0x80, 0x00, 0x80},
    {6, 0x00, 0x80, 0x80},   {7, 0xC0, 0xC0, 0xC0},   {8, 0xC0, 0xDC, 0xC0},
    {9, 0xA6, 0xCA, 0xF0},   {246, 0xFF, 0xFB, 0xF0}, {247, 0xA0, 0xA0, 0xA4},
    {248, 0x80, 0x80, 0x80}, {249, 0xFF, 0x00, 0x00}, {250, 0x00, 0xFF, 0x00},
    {251, 0xFF, 0xFF, 0x00}, {252, 0x00, 0x00, 0xFF}, {253, 0xFF, 0x00, 0xFF},
    {254, 0x00, 0xFF, 0xFF}, {255, 0xFF, 0xFF, 0xFF}};

void ExpectStaticColours() {
  PALETTEENTRY hw[256];
  SubGetHardwarePalette(hw);
  for (const StaticColour& c : kStaticColours) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(hw[c.index].peRed, c.r);
    EXPECT_EQ(hw[c.index].peGreen, c.g);
    EXPECT_EQ(hw[c.index].peBlue, c.b);
  }
}

// A palette of three reserved entries, realised through a context of its
// own on surface, as another program's palette would be.
HPALETTE RealizeAnotherPalette(const std::shared_ptr<sub::Surface>& surface) {
  HPALETTE palette = MakePalette(3, [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(200 + i), 9, 9, PC_RESERVED};
  });
  HDC other = sub::DeviceContextCreate(surface);
  SelectPalette(other, palette, FALSE);
  RealizePalette(other);
  sub::DeviceContextDestroy(other);
  return palette;
}

TEST_F(PaletteDevice, ReservedEntriesAreRealisedFromSlotTenUpwards) {
  ExpectStaticColours();
  HPALETTE palette = MakeAnimatedPalette();
  ASSERT_NE(palette, nullptr);
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
  const uint64_t version = sub::screen().paletteVersion;
  EXPECT_EQ(RealizePalette(dc), 235u);
  EXPECT_GT(sub::screen().paletteVersion, version);
  EXPECT_EQ(RealizePalette(dc), 0u) << "a realised palette is not mapped again";

  PALETTEENTRY hw[256];
  SubGetHardwarePalette(hw);
  for (int i = 0; i < 235; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EntryColor(hw[i + 10]), EntryColor(AnimatedEntry(i)));
  }
  ExpectStaticColours();
  // Drawing with an entry stores its hardware index.
  for (int i : {0, 1, 117, 234}) {
    ASSERT_TRUE(SetPixelV(dc, 1, 1, PALETTEINDEX(i)));
    EXPECT_EQ(At(1, 1), static_cast<uint32_t>(i + 10));
  }
  EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(previous), FALSE), palette);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(PaletteDevice, APaletteMadeAfterAnotherIsDeletedGetsTheSameSlots) {
  // A second run of a saver in the same program realises a new palette.
  for (int run = 0; run < 2; ++run) {
    HPALETTE palette = MakeAnimatedPalette();
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    SetPixelV(dc, 0, 0, PALETTEINDEX(0));
    EXPECT_EQ(At(0, 0), 10u);
    SelectPalette(dc, previous, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
  }
}

TEST_F(PaletteDevice, AnimationRecoloursWhatIsDrawnWithoutTouchingIt) {
  HPALETTE palette = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  for (int x = 0; x < kWidth; ++x) SetPixelV(dc, x, 0, PALETTEINDEX(x));
  const std::vector<uint8_t> before = surface->pixels;
  const uint64_t surfaceVersion = surface->version;
  const uint64_t paletteVersion = sub::screen().paletteVersion;

  const PALETTEENTRY moved[3] = {{1, 2, 3, PC_RESERVED}, {4, 5, 6, PC_RESERVED}, {7, 8, 9, PC_RESERVED}};
  EXPECT_TRUE(AnimatePalette(palette, 2, 3, moved));
  EXPECT_EQ(surface->pixels, before) << "indices stay; only colours change";
  EXPECT_EQ(surface->version, surfaceVersion);
  EXPECT_GT(sub::screen().paletteVersion, paletteVersion);
  for (int x = 0; x < kWidth; ++x) {
    SCOPED_TRACE(x);
    const COLORREF expected = x >= 2 && x < 5 ? EntryColor(moved[x - 2]) : EntryColor(AnimatedEntry(x));
    EXPECT_EQ(GetPixel(dc, x, 0), expected);
  }
  PALETTEENTRY logical[3];
  ASSERT_EQ(GetPaletteEntries(palette, 2, 3, logical), 3u);
  EXPECT_EQ(EntryColor(logical[0]), RGB(1, 2, 3));

  // A range past the end is cut; a start past the end fails.
  EXPECT_TRUE(AnimatePalette(palette, 233, 3, moved));
  EXPECT_FALSE(AnimatePalette(palette, 235, 1, moved));
  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDevice, AnimationLeavesEntriesThatAreNotReservedAlone) {
  // Entry 1 is an ordinary entry of a colour no static colour has.
  HPALETTE palette = MakePalette(3, [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(30 + i), 40, 50, static_cast<BYTE>(i == 1 ? 0 : PC_RESERVED)};
  });
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  for (int i = 0; i < 3; ++i) SetPixelV(dc, i, 0, PALETTEINDEX(i));
  PALETTEENTRY hwBefore[256];
  SubGetHardwarePalette(hwBefore);

  const PALETTEENTRY white[3] = {{255, 255, 255, PC_RESERVED}, {255, 255, 255, PC_RESERVED},
                                 {255, 255, 255, PC_RESERVED}};
  EXPECT_TRUE(AnimatePalette(palette, 0, 3, white));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(31, 40, 50)) << "the ordinary entry kept its colour";
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));
  PALETTEENTRY hw[256];
  SubGetHardwarePalette(hw);
  for (int i = 0; i < 256; ++i) {
    if (i == static_cast<int>(At(0, 0)) || i == static_cast<int>(At(2, 0))) continue;
    EXPECT_EQ(EntryColor(hw[i]), EntryColor(hwBefore[i])) << "hardware entry " << i;
  }
  PALETTEENTRY logical;
  GetPaletteEntries(palette, 1, 1, &logical);
  EXPECT_EQ(EntryColor(logical), RGB(31, 40, 50));

  // Only reserved entries in the range: nothing to animate.
  EXPECT_FALSE(AnimatePalette(palette, 1, 1, white));
  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDevice, AnimationFailsForPalettesThatAreNotRealised) {
  HPALETTE palette = MakeAnimatedPalette();
  const PALETTEENTRY e = {1, 2, 3, PC_RESERVED};
  const uint64_t version = sub::screen().paletteVersion;
  EXPECT_FALSE(AnimatePalette(palette, 0, 1, &e));
  EXPECT_FALSE(AnimatePalette(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 1, &e));
  EXPECT_EQ(sub::screen().paletteVersion, version);

  // UnrealizeObject gives the slots up until the next realisation.
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  EXPECT_TRUE(AnimatePalette(palette, 0, 1, &e));
  EXPECT_TRUE(UnrealizeObject(palette));
  EXPECT_FALSE(AnimatePalette(palette, 0, 1, &e));
  EXPECT_EQ(RealizePalette(dc), 235u);
  EXPECT_TRUE(AnimatePalette(palette, 0, 1, &e));
  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDevice, ExplicitEntriesNameHardwareIndices) {
  // The sprite palette of a memory context: entry i names hardware i + 10,
  // where the animated palette's entry i lives.
  HPALETTE animated = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, animated, FALSE);
  RealizePalette(dc);

  auto spriteSurface = sub::SurfaceCreateWithBytes(4, 1, 1);
  HDC spriteDc = sub::DeviceContextCreate(spriteSurface);
  HPALETTE sprite = MakePalette(235, [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(i + 10), 0, 0, PC_EXPLICIT};
  });
  HPALETTE spritePrevious = SelectPalette(spriteDc, sprite, FALSE);
  const uint64_t version = sub::screen().paletteVersion;
  EXPECT_EQ(RealizePalette(spriteDc), 235u);
  EXPECT_EQ(sub::screen().paletteVersion, version) << "explicit entries take no slot";

  for (int k : {0, 5, 234}) {
    SetPixelV(spriteDc, 0, 0, PALETTEINDEX(k));
    EXPECT_EQ(spriteSurface->row(0)[0], k + 10);
  }
  // The animated palette keeps its slots and still animates.
  const PALETTEENTRY e = {9, 9, 9, PC_RESERVED};
  EXPECT_TRUE(AnimatePalette(animated, 234, 1, &e));
  EXPECT_EQ(GetPixel(spriteDc, 0, 0), RGB(9, 9, 9));

  // The index is the entry's low word; the device has 256 entries.
  HPALETTE wide = MakePalette(1, [](int) { return PALETTEENTRY{7, 1, 0, PC_EXPLICIT}; });
  SelectPalette(spriteDc, wide, FALSE);
  SetPixelV(spriteDc, 1, 0, PALETTEINDEX(0));
  EXPECT_EQ(spriteSurface->row(0)[1], 7);

  SelectPalette(spriteDc, spritePrevious, FALSE);
  sub::DeviceContextDestroy(spriteDc);
  DeleteObject(wide);
  DeleteObject(sprite);
  SelectPalette(dc, previous, FALSE);
  DeleteObject(animated);
}

TEST_F(PaletteDevice, PaletteIndexColoursGoThroughTheSelectedPalette) {
  // The default palette holds the 20 static colours in order.
  struct Case {
    int entry;
    uint32_t hardware;
  };
  for (const Case c : {Case{0, 0}, Case{9, 9}, Case{10, 246}, Case{19, 255}, Case{20, 0}, Case{999, 0}}) {
    SetPixelV(dc, 0, 0, PALETTEINDEX(c.entry));
    EXPECT_EQ(At(0, 0), c.hardware) << "entry " << c.entry;
  }
  HPALETTE palette = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  // A brush keeps its colour reference: it resolves through the palette of
  // the context it paints in, when it paints.
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(100));
  RECT r;
  SetRect(&r, 0, 0, 2, 1);
  FillRect(dc, &r, brush);
  EXPECT_EQ(At(0, 0), 110u);
  EXPECT_EQ(At(1, 0), 110u);
  SetPixelV(dc, 2, 0, PALETTEINDEX(235));  // out of range: entry 0
  EXPECT_EQ(At(2, 0), 10u);
  SelectPalette(dc, previous, FALSE);
  FillRect(dc, &r, brush);
  EXPECT_EQ(At(0, 0), 0u) << "through the default palette entry 100 is out of range";
  DeleteObject(brush);
  DeleteObject(palette);
}

// A palette-index blit maps through the palette as it is at that call: the
// same colour table blitted again after a change of the selected palette,
// of its mapping, or of the table itself, takes the new mapping.
TEST_F(PaletteDevice, PaletteIndexBlitsFollowEveryChangeOfTheMapping) {
  Dib dib(1, 1, [](int, int) { return 0; });
  dib.info.indices[0] = 5;
  auto blit = [&] {
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, dib.bits.data(), dib.Info(),
                                DIB_PAL_COLORS), 1);
    return At(0, 0);
  };
  EXPECT_EQ(blit(), 5u) << "the default palette: entry 5 is static colour 5";
  HPALETTE first = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, first, FALSE);
  EXPECT_EQ(blit(), 250u) << "not realised: the nearest static colour of (5, 250, 77)";
  RealizePalette(dc);
  EXPECT_EQ(blit(), 15u) << "realised from slot 10";
  dib.info.indices[0] = 6;
  EXPECT_EQ(blit(), 16u) << "a changed table";
  // Another palette takes the slots: the first loses its mapping.
  HPALETTE second = RealizeAnotherPalette(surface);
  EXPECT_NE(blit(), 16u) << "the first palette's slots went to the second";
  RealizePalette(dc);
  EXPECT_EQ(blit(), 16u) << "realised again in the foreground: the slots come back";
  // A palette deleted and another made in its place, perhaps at the same
  // handle.
  SelectPalette(dc, previous, FALSE);
  DeleteObject(first);
  DeleteObject(second);
  HPALETTE third = MakePalette(8, [](int i) {
    return PALETTEENTRY{0, 0, static_cast<BYTE>(i), PC_EXPLICIT};
  });
  // Explicit entries name hardware indices (in the red byte): entry 6 is 0.
  SelectPalette(dc, third, FALSE);
  EXPECT_EQ(blit(), 0u);
  SelectPalette(dc, previous, FALSE);
  DeleteObject(third);
}

// A context keeps the colour it last worked out for its lines and points;
// every change of what that colour comes from gives the new one: another
// pen, another palette, a change of the palette's mapping or entries, or
// of the display mode.
TEST_F(PaletteDevice, LinesAndPointsFollowEveryChangeOfWhatTheirColourComesFrom) {
  HPEN pen = nullptr;
  auto usePen = [&](COLORREF color) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (pen != nullptr) DeleteObject(pen);
    pen = CreatePen(PS_SOLID, 1, color);  // most likely at the handle just freed
    SelectObject(dc, pen);
  };
  auto line = [&] {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2, 0);
    EXPECT_EQ(At(1, 0), At(0, 0));
    return At(0, 0);
  };
  usePen(PALETTEINDEX(5));
  EXPECT_EQ(line(), 5u) << "the default palette: entry 5 is static colour 5";
  HPALETTE first = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, first, FALSE);
  EXPECT_EQ(line(), 250u) << "not realised: the nearest static colour of (5, 250, 77)";
  RealizePalette(dc);
  EXPECT_EQ(line(), 15u) << "realised from slot 10";
  SelectPalette(dc, previous, FALSE);
  EXPECT_EQ(line(), 5u) << "the default palette again";
  SelectPalette(dc, first, FALSE);
  EXPECT_EQ(line(), 15u);
  usePen(PALETTEINDEX(6));
  EXPECT_EQ(line(), 16u) << "another pen";
  HPALETTE second = RealizeAnotherPalette(surface);
  EXPECT_NE(line(), 16u) << "the first palette's slots went to the second";
  RealizePalette(dc);
  EXPECT_EQ(line(), 16u) << "realised again: the slots come back";
  // An RGB colour takes the nearest colour of the hardware palette as it
  // stands.
  SelectPalette(dc, previous, FALSE);
  DeleteObject(first);
  DeleteObject(second);
  SetPixelV(dc, 0, 1, RGB(150, 9, 9));
  EXPECT_EQ(At(0, 1), 1u) << "static colour 1";
  HPALETTE plain = MakePalette(1, [](int) { return PALETTEENTRY{150, 9, 9, 0}; });
  SelectPalette(dc, plain, FALSE);
  RealizePalette(dc);
  SetPixelV(dc, 0, 1, RGB(150, 9, 9));
  EXPECT_EQ(At(0, 1), 10u) << "slot 10 now holds (150, 9, 9)";
  SelectPalette(dc, previous, FALSE);
  DeleteObject(plain);

  // On a 4-byte surface entries draw as their colours.
  Open(kWidth, kHeight, 4);
  SubSetDisplayBits(32);
  HPALETTE third = MakeAnimatedPalette();
  previous = SelectPalette(dc, third, FALSE);
  RealizePalette(dc);
  usePen(PALETTEINDEX(6));
  EXPECT_EQ(line(), 0x06F94Du);
  const PALETTEENTRY moved = {1, 2, 3, PC_RESERVED};
  AnimatePalette(third, 6, 1, &moved);
  EXPECT_EQ(line(), 0x010203u) << "the entry animated";
  usePen(RGB(200, 10, 10));
  EXPECT_EQ(line(), 0xC80A0Au);
  SubSetDisplayBits(4);
  EXPECT_EQ(line(), 0xFF0000u) << "the 4-bit mode snaps to the 16 colours";
  SubSetDisplayBits(32);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  SelectPalette(dc, previous, FALSE);
  DeleteObject(third);
}

TEST_F(PaletteDevice, RgbColoursTakeTheNearestHardwareColour) {
  HPALETTE palette = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  struct Case {
    COLORREF color;
    uint32_t index;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), 0},         {RGB(255, 255, 255), 255}, {RGB(250, 10, 5), 249},
      {RGB(0, 0, 0x70), 4},      {RGB(0xC1, 0xC1, 0xC1), 7}, {RGB(0x90, 0x90, 0x90), 248},
      // The animated entry 3 is exactly (3, 252, 77), but reserved entries
      // change colour: another colour never lands on them.
      {RGB(3, 252, 77), 250},
  };
  for (const Case& c : cases) {
    SetPixelV(dc, 0, 0, c.color);
    EXPECT_EQ(At(0, 0), c.index) << std::hex << c.color;
  }
  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDevice, EntriesOfPalettesAndOfTheHardwareCanBeRead) {
  HPALETTE palette = MakeAnimatedPalette();
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 235u);
  PALETTEENTRY e[4];
  EXPECT_EQ(GetPaletteEntries(palette, 233, 4, e), 2u);
  EXPECT_EQ(EntryColor(e[1]), EntryColor(AnimatedEntry(234)));
  EXPECT_EQ(e[1].peFlags, PC_RESERVED);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 0, nullptr), 256u);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 254, 4, e), 2u);
  EXPECT_EQ(EntryColor(e[1]), RGB(255, 255, 255));
  DeleteObject(palette);
}

TEST_F(PaletteDevice, CapabilitiesOfThePaletteDevice) {
  SubSetScreenSize(640, 480);
  struct Case {
    int index;
    int value;
  };
  for (const Case c : {Case{HORZRES, 640}, Case{VERTRES, 480}, Case{BITSPIXEL, 8}, Case{PLANES, 1},
                       Case{NUMCOLORS, 20}, Case{SIZEPALETTE, 256}, Case{NUMRESERVED, 20},
                       Case{COLORRES, 18}})
    EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << "index " << c.index;
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
  SubSetScreenSize(1024, 768);
}

}  // namespace
}  // namespace gdi_test
