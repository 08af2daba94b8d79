// The display modes without a palette: pixels hold colours, taken from the
// logical palette when drawn; animation changes nothing on the screen.
#include "gdi_test_support.h"

namespace gdi_test {
namespace {

// Checks the display modes of 4, 16, 24 and 32 bits, in which a surface stores a 0x00RRGGBB value
// in four bytes per pixel. Each test calls UseMode first, which replaces the 8-bit canvas opened
// by Canvas::SetUp; drawing then goes through the new dc, and At reads back what was stored. The
// mode outlives a surface, so Canvas::TearDown sets it back to 8 bits.
class DisplayMode : public Canvas {
 protected:
  void UseMode(int bits) {
    // The mode comes first because SurfaceCreate takes the pixel format from it, whereas
    // Canvas::Open names the format itself.
    SubSetDisplayBits(bits);
    surface = sub::SurfaceCreate(kWidth, kHeight);
    // Without this a second call in one test would overwrite dc and leave the old context
    // undestroyed.
    Close();
    dc = sub::DeviceContextCreate(surface);
  }
};

TEST_F(DisplayMode, CapabilitiesOfEachMode) {
  struct Case {
    int bits;
    int numColors;
  };
  // The 4-bit mode counts 16 colours yet still stores whole colour values; beyond 8 bits GDI
  // reports NUMCOLORS as -1.
  for (const Case c : {Case{4, 16}, Case{16, -1}, Case{24, -1}, Case{32, -1}}) {
    SCOPED_TRACE(c.bits);
    UseMode(c.bits);
    EXPECT_EQ(SubDisplayBits(), c.bits);
    EXPECT_EQ(surface->bytesPerPixel, 4);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numColors);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 0, nullptr), 0u);
  }
  SubSetDisplayBits(7);  // not a mode: ignored
  // 32 is left from the last round of the loop.
  EXPECT_EQ(SubDisplayBits(), 32);
  UseMode(8);
  EXPECT_EQ(surface->bytesPerPixel, 1);
}

TEST_F(DisplayMode, PixelsKeepTheColourTheyWereDrawnWith) {
  UseMode(24);
  PALETTEENTRY hwBefore[256];
  SubGetHardwarePalette(hwBefore);
  HPALETTE palette = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(RealizePalette(dc), 0u) << "no hardware entries to map";
  PALETTEENTRY hw[256];
  SubGetHardwarePalette(hw);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(EntryColor(hw[i]), EntryColor(hwBefore[i]));

  ASSERT_TRUE(SetPixelV(dc, 0, 0, PALETTEINDEX(3)));
  EXPECT_EQ(At(0, 0), 0x03FC4Du);  // (3, 252, 77)
  Dib dib(2, 1, [](int x, int) { return x; });
  // DIB_PAL_COLORS makes the table hold logical indices, so pixel values 0 and 1 stand for entries
  // 3 and 4; entry 4 is (4, 251, 77), stored as 0x04FB4D.
  dib.info.indices[0] = 3;
  dib.info.indices[1] = 4;
  ASSERT_EQ(SetDIBitsToDevice(dc, 1, 0, 2, 1, 0, 0, 0, 1, dib.bits.data(), dib.Info(), DIB_PAL_COLORS), 1);
  EXPECT_EQ(At(1, 0), 0x03FC4Du);
  EXPECT_EQ(At(2, 0), 0x04FB4Du);

  const uint64_t version = sub::screen().paletteVersion;
  const PALETTEENTRY moved = {1, 2, 3, PC_RESERVED};
  EXPECT_TRUE(AnimatePalette(palette, 3, 1, &moved));
  EXPECT_EQ(sub::screen().paletteVersion, version);
  EXPECT_EQ(At(0, 0), 0x03FC4Du) << "what is drawn keeps its colour";
  // A COLORREF has red in its low byte, the reverse of the stored value that At returns.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(3, 252, 77));
  PALETTEENTRY logical;
  GetPaletteEntries(palette, 3, 1, &logical);
  EXPECT_EQ(EntryColor(logical), RGB(1, 2, 3)) << "the logical entry moved";
  SetPixelV(dc, 3, 0, PALETTEINDEX(3));
  EXPECT_EQ(At(3, 0), 0x010203u) << "new drawing takes the new colour";
  // So does a blit with the same colour table as before the animation.
  ASSERT_EQ(SetDIBitsToDevice(dc, 5, 0, 2, 1, 0, 0, 0, 1, dib.bits.data(), dib.Info(), DIB_PAL_COLORS), 1);
  // Only entry 3 was animated, so the neighbour drawn from entry 4 looks as before.
  EXPECT_EQ(At(5, 0), 0x010203u);
  EXPECT_EQ(At(6, 0), 0x04FB4Du);
  SetPixelV(dc, 4, 0, RGB(17, 34, 51));
  EXPECT_EQ(At(4, 0), 0x112233u);

  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

TEST_F(DisplayMode, FourBitColoursSnapToTheSixteenColours) {
  UseMode(4);
  HPALETTE palette = MakeAnimatedPalette();
  HPALETTE previous = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  struct Case {
    COLORREF color;
    uint32_t shown;
  };
  // Each expected value is the closest of the sixteen: red 200 is 55 from 255 but 72 from 128, so
  // bright red wins over dark red.
  const Case cases[] = {{PALETTEINDEX(3), 0x00FF00},      // (3, 252, 77)
                        {RGB(200, 10, 10), 0xFF0000},     {RGB(0x90, 0x90, 0x90), 0x808080},
                        {RGB(0xC0, 0xDC, 0xC0), 0xC0C0C0}, // a static colour, but not of the 16
                        {RGB(0, 0, 0x90), 0x000080},      {RGB(250, 250, 250), 0xFFFFFF}};
  for (const Case& c : cases) {
    SetPixelV(dc, 0, 0, c.color);
    EXPECT_EQ(At(0, 0), c.shown) << std::hex << c.color;
  }
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(3));
  RECT r = {0, 1, 8, 2};
  FillRect(dc, &r, brush);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 1), 0x00FF00u);
  DeleteObject(brush);
  SelectPalette(dc, previous, FALSE);
  DeleteObject(palette);
}

}  // namespace
}  // namespace gdi_test
