// Drawing on the palette device: fills, pixels and 8-bit DIB blits, every
// pixel of a tiny canvas checked against a model of the rule.
#include <functional>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

// Draws with PatBlt, FillRect, SetPixelV and the two DIB calls on an 8-bit surface and compares
// the stored indices with a model. The Drawing fixture has realised the animated palette, so
// logical entry i is stored as i + 10, and has filled the canvas with Background, x + 8y + 20.
// ExpectPixels visits the whole canvas, so a stray write outside the target fails just as a wrong
// value inside does. Tests that paint repeatedly call Pattern between rounds to restore the
// background.
TEST_F(Drawing, PatBltRasterOperations) {
  struct Case {
    const char* name;
    int x, y, w, h;
    DWORD rop;
    std::function<uint32_t(uint32_t)> result;  // of the old value
  };
  // Raster operations combine index bits, not colours. Red is stored as 249, so at pixel (1, 1),
  // which holds 29, PATINVERT gives 29 ^ 249 = 228 and DSTINVERT gives 255 - 29 = 226.
  const Case cases[] = {
      {"BLACKNESS", 1, 1, 3, 2, BLACKNESS, [](uint32_t) { return 0u; }},
      {"WHITENESS", 1, 1, 3, 2, WHITENESS, [](uint32_t) { return 255u; }},
      {"PATCOPY", 1, 1, 3, 2, PATCOPY, [](uint32_t) { return 249u; }},
      {"DSTINVERT", 1, 1, 3, 2, DSTINVERT, [](uint32_t v) { return 255u - v; }},
      {"PATINVERT", 1, 1, 3, 2, PATINVERT, [](uint32_t v) { return v ^ 249u; }},
      {"negative extents", 4, 3, -3, -2, BLACKNESS, [](uint32_t) { return 0u; }},
      {"over every edge", -3, -2, 100, 100, PATCOPY, [](uint32_t) { return 249u; }},
  };
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern();
    // Read after Pattern, which writes the pixels directly, so that the growth checked below comes
    // from PatBlt.
    const uint64_t version = surface->version;
    ASSERT_TRUE(PatBlt(dc, c.x, c.y, c.w, c.h, c.rop));
    EXPECT_GT(surface->version, version);
    // A negative extent runs left or up, and the start is then the excluded edge: x = 4 with width
    // -3 covers columns 1 to 3, the same as x = 1 with width 3.
    const int64_t l = std::min(c.x, c.x + c.w), r = std::max(c.x, c.x + c.w);
    const int64_t t = std::min(c.y, c.y + c.h), b = std::max(c.y, c.y + c.h);
    ExpectPixels([&](int x, int y) {
      return Inside(x, y, l, t, r, b) ? c.result(Background(x, y)) : Background(x, y);
    });
  }
  Pattern();
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 8, 6, PATCOPY)) << "a hollow brush paints nothing";
  EXPECT_FALSE(PatBlt(dc, 0, 0, 8, 6, SRCCOPY)) << "no source for PatBlt";
  // One comparison serves both calls: neither the hollow brush nor the refused operation may
  // change a pixel.
  ExpectPixels(Background);
  SelectObject(dc, old);
  DeleteObject(red);
}

TEST_F(Drawing, FillRectLeavesOutTheRightAndBottomEdges) {
  struct Case {
    RECT r;
  };
  // The rectangle {5, 1, 2, 4} has its left beyond its right and {3, 3, 3, 4} has no width. Inside
  // holds for no pixel of either, so FillRect must paint nothing, unlike PatBlt with negative
  // extents, and still return 1.
  const RECT rects[] = {{2, 1, 5, 4}, {-2, 1, 3, 2}, {6, -3, 20, 2}, {0, 5, 8, 9},
                        {5, 1, 2, 4}, {3, 3, 3, 4},  {-9, -9, 99, 99}};
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(7));
  for (const RECT& r : rects) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    Pattern();
    ASSERT_EQ(FillRect(dc, &r, brush), 1);
    ExpectPixels([&](int x, int y) {
      return Inside(x, y, r.left, r.top, r.right, r.bottom) ? 17u : Background(x, y);
    });
  }
  DeleteObject(brush);
}

TEST_F(Drawing, SinglePixels) {
  const uint64_t version = surface->version;
  EXPECT_TRUE(SetPixelV(dc, 7, 5, PALETTEINDEX(1)));
  EXPECT_GT(surface->version, version);
  EXPECT_EQ(At(7, 5), 11u);
  EXPECT_EQ(GetPixel(dc, 7, 5), EntryColor(AnimatedEntry(1)));
  const uint64_t after = surface->version;
  // One point just past each edge of the 8 x 6 canvas. Both calls must refuse it, and the version
  // must stay put because nothing was drawn.
  for (const POINT p : {POINT{-1, 0}, POINT{8, 0}, POINT{0, -1}, POINT{0, 6}}) {
    EXPECT_FALSE(SetPixelV(dc, p.x, p.y, 0));
    EXPECT_EQ(GetPixel(dc, p.x, p.y), CLR_INVALID);
  }
  EXPECT_EQ(surface->version, after);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 245, 77)) << "index 20: the animated entry 10";
}

// A 5 x 3 DIB whose pixel (x, scan) is 1 + x + 10 * scan, drawn through a
// table of palette indices k -> k.
Dib IndexedDib(int height) {
  Dib dib(5, height, [](int x, int s) { return 1 + x + 10 * s; });
  for (int k = 0; k < 256; ++k) dib.info.indices[k] = static_cast<WORD>(k);
  // The table has one used slot per logical palette entry. With three scans the largest pixel
  // value is 1 + 4 + 10 * 2 = 25, well inside it.
  dib.info.header.biClrUsed = 235;
  return dib;
}

TEST_F(Drawing, DibWithPaletteIndicesClippedAtEveryEdge) {
  const POINT places[] = {{1, 1},  {-2, 1}, {1, -2}, {5, 1},  {1, 4},
                          {-3, -2}, {6, 5}, {8, 0},  {-5, 0}, {0, 6}};
  for (const bool topDown : {false, true}) {
    // The stored bytes are the same for both signs; a negative height only declares the first scan
    // to be the top row.
    const Dib dib = IndexedDib(topDown ? -3 : 3);
    for (const POINT& at : places) {
      SCOPED_TRACE(testing::Message() << (topDown ? "top-down" : "bottom-up") << " at " << at.x
                                      << "," << at.y);
      Pattern();
      const int drawn = SetDIBitsToDevice(dc, at.x, at.y, 5, 3, 0, 0, 0, 3, dib.bits.data(),
                                          dib.Info(), DIB_PAL_COLORS);
      // The result counts the scans supplied, not the rows that show, so it is 3 even at (8, 0),
      // where nothing lands on the canvas.
      EXPECT_EQ(drawn, 3);
      ExpectPixels([&](int x, int y) {
        if (!Inside(x, y, at.x, at.y, at.x + 5, at.y + 3)) return Background(x, y);
        const int row = y - at.y;  // from the top of the picture
        // Bottom-up, the top row is scan 2: placed at (1, 1), the picture's first pixel is 1 + 0 +
        // 20 + 10 = 31. Top-down it is scan 0, giving 11.
        const int scan = topDown ? row : 2 - row;
        return static_cast<uint32_t>(1 + (x - at.x) + 10 * scan + 10);
      });
    }
  }
}

TEST_F(Drawing, DibSourceRectangleAndScanBands) {
  // A source rectangle inside the DIB: columns 1..3, scans 1..2 counted
  // from the bottom of a bottom-up DIB.
  const Dib dib = IndexedDib(3);
  // The result is again the 3 scans in the buffer, although only 2 rows are drawn.
  ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, 3, 2, 1, 1, 0, 3, dib.bits.data(), dib.Info(), DIB_PAL_COLORS), 3);
  ExpectPixels([&](int x, int y) {
    if (!Inside(x, y, 0, 0, 3, 2)) return Background(x, y);
    // The source starts at scan 1 and is two rows high, so the upper row shows scan 2: pixel (0,
    // 0) is 1 + 1 + 20 + 10 = 32.
    const int scan = 2 - y;
    return static_cast<uint32_t>(1 + (x + 1) + 10 * scan + 10);
  });

  // The whole picture in two bands of scans, as a caller short of memory
  // would send it: the result is the one-call picture.
  Pattern();
  const Dib tall(3, 4, [](int x, int s) { return 2 + x + 3 * s; });
  // The copy supplies the header and the colour table; the pixels are still read from tall.
  Dib table = tall;
  for (int k = 0; k < 256; ++k) table.info.indices[k] = static_cast<WORD>(k);
  const uint8_t* bits = tall.bits.data();
  EXPECT_EQ(SetDIBitsToDevice(dc, 2, 1, 3, 4, 0, 0, 0, 2, bits, table.Info(), DIB_PAL_COLORS), 2);
  // Rows of 3 pixels are padded to 4 bytes, so the second band begins 2 * 4 = 8 bytes on. Both
  // calls give the rectangles of the whole picture; only the start scan places the band, here in
  // the upper two rows.
  EXPECT_EQ(SetDIBitsToDevice(dc, 2, 1, 3, 4, 0, 0, 2, 2, bits + 2 * tall.stride, table.Info(),
                              DIB_PAL_COLORS), 2);
  ExpectPixels([&](int x, int y) {
    if (!Inside(x, y, 2, 1, 5, 5)) return Background(x, y);
    const int scan = 3 - (y - 1);
    return static_cast<uint32_t>(2 + (x - 2) + 3 * scan + 10);
  });
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 3, 4, 0, 0, 4, 1, bits, table.Info(), DIB_PAL_COLORS), 0)
      << "no scan of the DIB in the buffer";
}

TEST_F(Drawing, DibWithRgbColoursTakesTheNearestHardwareColours) {
  Dib dib(5, 1, [](int x, int) { return x; });
  // RGBQUAD begins with blue, so the third byte is the red one.
  dib.info.quads[0] = RGBQUAD{0, 0, 255, 0};        // red
  dib.info.quads[1] = RGBQUAD{0x81, 0, 0, 0};       // nearly dark blue
  dib.info.quads[2] = RGBQUAD{250, 250, 250, 0};    // nearly white
  dib.info.quads[3] = RGBQUAD{0x7F, 0x7F, 0x7F, 0};  // nearly grey
  dib.info.quads[4] = RGBQUAD{0, 0, 0, 0};
  dib.info.header.biClrUsed = 5;
  dib.bits[4] = 200;  // beyond the table of 5: black
  ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, 5, 1, 0, 0, 0, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 1);
  // These are hardware indices; a pixel value is looked up in the colour table first and the
  // colour found is then matched to the hardware palette.
  const uint32_t expected[] = {249, 4, 255, 248, 0};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, 0), expected[x]) << x;
}

TEST_F(Drawing, StretchOf39SamplesOver639Pixels) {
  // A coarse row: 39 samples (one per 16-pixel block of a 640-pixel row)
  // stretched over 639 pixels and 2 rows; the last column stays.
  Open(640, 3, 1);
  // Open made a new context, so the palette has to be selected again. The mapping realised in
  // SetUp still applies, hence the + 10 below.
  SelectPalette(dc, palette, FALSE);
  // One value replaces Pattern here, because x + 8y + 20 does not fit in a byte across 640
  // columns.
  FillIndices(7);
  Dib row(640, 1, [](int x, int) { return x < 39 ? x : 0; });
  for (int k = 0; k < 256; ++k) row.info.indices[k] = static_cast<WORD>(k);
  row.info.header.biClrUsed = 235;
  ASSERT_EQ(StretchDIBits(dc, 0, 0, 639, 2, 0, 0, 39, 1, row.bits.data(), row.Info(),
                          DIB_PAL_COLORS, SRCCOPY), 1);
  // Each pixel shows the sample under its centre, (x + 1/2) * 39 / 639.
  auto sampleAt = [](int x) { return ((2 * x + 1) * 39 - 1) / (2 * 639); };
  int runs16 = 0, runs17 = 0, run = 0;
  for (int x = 0; x < 639; ++x) {
    // Pixel 15 gives (31 * 39 - 1) / 1278 = 0 and pixel 16 gives (33 * 39 - 1) / 1278 = 1, so the
    // first run is 16 pixels long.
    const uint32_t sample = static_cast<uint32_t>(sampleAt(x));
    ASSERT_EQ(At(x, 0), sample + 10) << x;
    ASSERT_EQ(At(x, 1), sample + 10) << x;
    ++run;
    // A run ends where the next pixel shows another sample; the last pixel has no successor in the
    // target and closes its run by itself.
    if (x == 638 || sampleAt(x + 1) != sampleAt(x)) {
      ASSERT_TRUE(run == 16 || run == 17) << "a run of " << run << " ending at " << x;
      ++(run == 16 ? runs16 : runs17);
      run = 0;
    }
  }
  // Together with the next check this fixes 24 runs of 16 and 15 runs of 17: 384 + 255 = 639.
  EXPECT_EQ(runs16 + runs17, 39);
  EXPECT_EQ(runs17, 15) << "639 = 39 x 16 + 15";
  EXPECT_EQ(At(0, 0), 10u);
  EXPECT_EQ(At(15, 0), 10u);
  EXPECT_EQ(At(16, 0), 11u) << "the centre of pixel 16 lies in sample 1 (16.5 x 39 / 639 = 1.007)";
  EXPECT_EQ(At(638, 0), 48u) << "the last pixel shows the last sample";
  EXPECT_EQ(At(639, 0), 7u);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(At(x, 2), 7u);
}

TEST_F(Drawing, StretchEnlargesMirrorsAndClips) {
  // Scans 0 (bottom) and 1 (top) of a 3 x 2 DIB: values a b c / d e f.
  Dib dib(3, 2, [](int x, int s) { return 1 + x + 3 * s; });
  for (int k = 0; k < 256; ++k) dib.info.indices[k] = static_cast<WORD>(k);
  struct Case {
    const char* name;
    int x, y, w, h;
    int sx, sy, sw, sh;
    bool mirrorX, mirrorY;
  };
  // Each case draws the 3 x 2 source over 6 x 4 pixels, so a sample covers a 2 x 2 block. The
  // model's divisions by two and its fixed extents depend on that.
  const Case cases[] = {
      {"double", 1, 1, 6, 4, 0, 0, 3, 2, false, false},
      {"mirrored across", 7, 1, -6, 4, 0, 0, 3, 2, true, false},
      {"mirrored up", 1, 5, 6, -4, 0, 0, 3, 2, false, true},
      {"clipped left and top", -3, -1, 6, 4, 0, 0, 3, 2, false, false},
      {"clipped right and bottom", 5, 4, 6, 4, 0, 0, 3, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern();
    StretchDIBits(dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, dib.bits.data(), dib.Info(),
                  DIB_PAL_COLORS, SRCCOPY);
    const int l = std::min(c.x, c.x + c.w), t = std::min(c.y, c.y + c.h);
    ExpectPixels([&](int x, int y) {
      if (!Inside(x, y, l, t, l + 6, t + 4)) return Background(x, y);
      // Inside has already passed, so neither difference is negative, even when l is -3.
      int u = (x - l) / 2, v = (y - t) / 2;  // column, and row from the top
      if (c.mirrorX) u = 2 - u;
      if (c.mirrorY) v = 1 - v;
      // Row 0 is the upper scan, number 1. Mirrored across, pixel (1, 1) has u = 2 and shows 1 + 2
      // + 3 + 10 = 16.
      const int scan = 1 - v;
      return static_cast<uint32_t>(1 + u + 3 * scan + 10);
    });
  }
}

TEST_F(Drawing, OnlyUncompressedEightBitDibsAreDrawn) {
  struct Case {
    const char* name;
    WORD bitCount;
    DWORD compression;
    UINT colorUse;
  };
  const Case cases[] = {{"4 bits", 4, BI_RGB, DIB_PAL_COLORS},
                        {"24 bits", 24, BI_RGB, DIB_RGB_COLORS},
                        {"run-length coded", 8, 1, DIB_PAL_COLORS},
                        {"unknown colour use", 8, BI_RGB, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh DIB each round keeps one case's header changes out of the next.
    Dib dib = IndexedDib(3);
    dib.info.header.biBitCount = c.bitCount;
    dib.info.header.biCompression = c.compression;
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 5, 3, 0, 0, 0, 3, dib.bits.data(), dib.Info(), c.colorUse), 0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 5, 3, 0, 0, 5, 3, dib.bits.data(), dib.Info(), c.colorUse, SRCCOPY), 0);
    // Pattern is not called between rounds, since a refused call must leave the background of
    // SetUp intact.
    ExpectPixels(Background);
  }
  // This DIB is well formed, so a result of 0 below can come only from the null pointer.
  const Dib dib = IndexedDib(3);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 5, 3, 0, 0, 0, 3, nullptr, dib.Info(), DIB_PAL_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 5, 3, 0, 0, 0, 3, dib.bits.data(), nullptr, DIB_PAL_COLORS), 0);
  ExpectPixels(Background);
}

}  // namespace
}  // namespace gdi_test
