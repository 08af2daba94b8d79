// GDI objects through the handle table: stock objects, selection, deletion,
// wrong and stale handles, the live-object count.
#include "gdi_test_support.h"

namespace gdi_test {
namespace {

using Objects = Canvas;

TEST_F(Objects, StockObjectsAreSharedAndNeverDeleted) {
  const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH,
                       NULL_BRUSH,  WHITE_PEN,    BLACK_PEN,  NULL_PEN,     DEFAULT_PALETTE};
  for (int index : stock) {
    SCOPED_TRACE(index);
    HGDIOBJ object = GetStockObject(index);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(GetStockObject(index), object);
    // Deleting a stock object reports success but has no effect: the same index gives the same
    // handle afterwards.
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetStockObject(index), object);
  }
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(SubLiveGdiObjects(), liveAtStart) << "stock objects are not counted";
  // A deleted stock brush still paints.
  DeleteObject(GetStockObject(BLACK_BRUSH));
  // Filling with 7 first makes the 0 read below proof that the brush painted.
  FillIndices(7);
  RECT r = {0, 0, 1, 1};
  EXPECT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(At(0, 0), 0u);
}

TEST_F(Objects, SelectionReturnsThePreviousObject) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(SubLiveGdiObjects(), liveAtStart + 2);
  // The first selections return what a fresh context holds, the white brush and the black pen.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
  // PATCOPY paints with the selected brush, and pure red is the static colour at hardware index
  // 249.
  EXPECT_EQ(At(0, 0), 249u);
  // Selecting the null brush and null pen hands the test's own objects back and releases them,
  // which the deletions below depend on.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SubLiveGdiObjects(), liveAtStart);
}

TEST_F(Objects, AnObjectStillSelectedIsNotDeleted) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HPALETTE palette = MakeAnimatedPalette();
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(palette));
  EXPECT_EQ(SubLiveGdiObjects(), liveAtStart + 2) << "the refused deletions show as leaks";
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATCOPY)) << "the selection still works";
  EXPECT_EQ(At(0, 0), 250u);

  // Selected into two contexts, it is free once both let it go.
  auto other = sub::SurfaceCreateWithBytes(2, 2, 1);
  HDC otherDc = sub::DeviceContextCreate(other);
  // The brush is now held by both contexts. Releasing it from dc alone is not enough, so the next
  // deletion is refused until otherDc is destroyed.
  SelectObject(otherDc, brush);
  SelectObject(dc, oldBrush);
  EXPECT_FALSE(DeleteObject(brush));
  // Destroying a context drops its selections (the objects stay).
  EXPECT_TRUE(sub::DeviceContextDestroy(otherDc));
  EXPECT_TRUE(DeleteObject(brush));

  // A reset context holds the stock objects again.
  sub::DeviceContextReset(dc);
  // The reset already put the default palette back, so selecting oldPalette returns oldPalette
  // itself. Without the reset, the call would return the test's palette.
  EXPECT_EQ(SelectPalette(dc, oldPalette, FALSE), oldPalette);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(Objects, StaleAndWrongHandlesAreRefused) {
  HBRUSH stale = CreateSolidBrush(RGB(255, 0, 0));
  HPALETTE stalePalette = MakeAnimatedPalette();
  ASSERT_TRUE(DeleteObject(stale));
  ASSERT_TRUE(DeleteObject(stalePalette));
  HBRUSH fresh = CreateSolidBrush(RGB(0, 0, 255));  // may reuse the slot
  HPALETTE palette = MakeAnimatedPalette();
  FillIndices(7);

  // Even if fresh took over the slot of stale, the old handle must not reach the new object. The
  // calls that follow also try live handles of the wrong kind.
  EXPECT_FALSE(DeleteObject(stale));
  EXPECT_EQ(SelectObject(dc, stale), nullptr);
  EXPECT_EQ(SelectObject(dc, palette), nullptr) << "palettes go through SelectPalette";
  EXPECT_EQ(SelectObject(dc, dc), nullptr);
  EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(fresh), FALSE), nullptr);
  EXPECT_EQ(SelectPalette(dc, stalePalette, FALSE), nullptr);
  RECT r = {0, 0, 8, 6};
  EXPECT_EQ(FillRect(dc, &r, stale), 0);
  EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(palette)), 0);
  EXPECT_FALSE(DeleteObject(dc)) << "a device context is no GDI object";
  EXPECT_FALSE(UnrealizeObject(stalePalette));
  const PALETTEENTRY e = {1, 1, 1, PC_RESERVED};
  EXPECT_FALSE(AnimatePalette(stalePalette, 0, 1, &e));
  EXPECT_EQ(GetPaletteEntries(stalePalette, 0, 0, nullptr), 0u);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  // The selection is what it was: the stock white brush.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
  // White over the fill of 7 shows that none of the refused selections displaced the stock brush.
  EXPECT_EQ(At(0, 0), 255u);

  // A context that is gone: every call fails and draws nothing.
  FillIndices(7);
  // The handle value is kept so that it can still be passed to calls after Close has ended the
  // context.
  HDC gone = dc;
  Close();
  uint8_t bits[4] = {1, 2, 3, 4};
  Dib dib(4, 1, [](int x, int) { return x; });
  EXPECT_FALSE(PatBlt(gone, 0, 0, 8, 6, BLACKNESS));
  EXPECT_EQ(FillRect(gone, &r, fresh), 0);
  EXPECT_FALSE(SetPixelV(gone, 0, 0, 0));
  // The failure value depends on the call: CLR_INVALID here, GDI_ERROR from RealizePalette, and
  // FALSE, 0 or null from the others.
  EXPECT_EQ(GetPixel(gone, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(gone, BITSPIXEL), 0);
  EXPECT_EQ(SelectObject(gone, fresh), nullptr);
  EXPECT_EQ(SelectPalette(gone, palette, FALSE), nullptr);
  EXPECT_EQ(RealizePalette(gone), GDI_ERROR);
  EXPECT_EQ(GetSystemPaletteEntries(gone, 0, 0, nullptr), 0u);
  // Bits, header and rectangles fit the 4 x 1 picture, so the refusal can only come from the
  // context.
  EXPECT_EQ(SetDIBitsToDevice(gone, 0, 0, 4, 1, 0, 0, 0, 1, bits, dib.Info(), DIB_PAL_COLORS), 0);
  EXPECT_EQ(StretchDIBits(gone, 0, 0, 8, 1, 0, 0, 4, 1, bits, dib.Info(), DIB_PAL_COLORS, SRCCOPY), 0);
  EXPECT_EQ(SetStretchBltMode(gone, COLORONCOLOR), 0);
  EXPECT_FALSE(sub::DeviceContextDestroy(gone));
  // The surface outlives its context, and its pixels still hold the fill of 7, so none of the
  // failed calls drew anything.
  for (uint8_t v : surface->pixels) EXPECT_EQ(v, 7);

  DeleteObject(fresh);
  DeleteObject(palette);
}

TEST_F(Objects, SettingsThatOnlyStoreAValue) {
  // Each call returns the mode set before it, so every expectation checks the preceding call;
  // BLACKONWHITE is the initial mode.
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0) << "no such mode";
  // HALFTONE comes back because the rejected mode 0 left the setting alone.
  EXPECT_EQ(SetStretchBltMode(dc, BLACKONWHITE), HALFTONE);
  EXPECT_TRUE(GdiFlush());
  // This also returns the previous value: the default 20, then the 1 just set, then 20 again
  // because 0 restored it. The last call leaves the limit at 20, the value this test expects to
  // find when it starts.
  EXPECT_EQ(GdiSetBatchLimit(1), 20u);
  EXPECT_EQ(GdiSetBatchLimit(0), 1u);  // 0 restores the default
  EXPECT_EQ(GdiSetBatchLimit(20), 20u);
}

}  // namespace
}  // namespace gdi_test
