// Memory device contexts, bitmaps and BitBlt between contexts, the
// explicit palette of a memory context, and the leak count of every kind
// of object.
#include <vector>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

// Adds to Drawing a memory context that has the fixture's palette selected. Tests draw into a
// bitmap held by that context, copy it to dc and compare the result pixel by pixel, so a misplaced
// copy shows up as a wrong hardware index.
class MemoryDc : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(memory, nullptr);
    SelectPalette(memory, palette, FALSE);
  }
  void TearDown() override {
    // A test that deletes the context itself sets memory to null, which prevents a second deletion
    // here. The context goes before the base fixture is torn down, because a palette still
    // selected into a context cannot be deleted.
    if (memory != nullptr) {
      EXPECT_TRUE(DeleteDC(memory));
    }
    Drawing::TearDown();
  }
  // A bitmap of w x h selected into the memory context, each pixel drawn
  // in hardware index Source(x, y); returns the bitmap the context held
  // before.
  HGDIOBJ Sprite(HBITMAP& bitmap, int w, int h) {
    bitmap = CreateCompatibleBitmap(dc, w, h);
    // The caller has to select the returned object back before deleting the bitmap, since
    // DeleteObject refuses a bitmap that is still selected.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Palette entry i sits at hardware index i + 10, hence the subtraction: pixel (2, 1) has
    // Source 162, is drawn with entry 152 and is stored as 162.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixelV(memory, x, y, PALETTEINDEX(Source(x, y) - 10));
    return previous;
  }
  // The value is unique to each pixel as long as x stays below 10, so a copy that is off by one
  // pixel is noticed. A 5 x 4 sprite runs from 150 to 184.
  static uint32_t Source(int x, int y) { return static_cast<uint32_t>(150 + x + 10 * y); }

  HDC memory = nullptr;
};

TEST_F(MemoryDc, ContextsAndBitmapsAreCreatedAndSelected) {
  HDC fromDc = CreateCompatibleDC(dc);
  ASSERT_NE(fromDc, nullptr);
  HBRUSH notADc = CreateSolidBrush(0);
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(notADc)), nullptr);
  EXPECT_FALSE(DeleteDC(dc)) << "a window's context is released, not deleted";
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(notADc)));

  HBITMAP a = CreateCompatibleBitmap(dc, 4, 3);
  HBITMAP b = CreateCompatibleBitmap(memory, 2, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (const POINT size : {POINT{0, 3}, POINT{4, 0}, POINT{-1, 3}})
    EXPECT_EQ(CreateCompatibleBitmap(dc, size.x, size.y), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 3), nullptr);

  const HGDIOBJ defaultBitmap = SelectObject(memory, a);
  ASSERT_NE(defaultBitmap, nullptr);
  EXPECT_EQ(SelectObject(memory, b), a) << "the previous bitmap comes back";
  // At this point memory holds b and a is free. So b is refused here for being in use, while a is
  // refused below only because dc belongs to a window.
  EXPECT_EQ(SelectObject(fromDc, b), nullptr) << "a bitmap is in one context at a time";
  EXPECT_EQ(SelectObject(dc, a), nullptr) << "a window's context draws on its window";
  EXPECT_FALSE(DeleteObject(b)) << "still selected";
  EXPECT_TRUE(DeleteObject(a));
  // The default bitmap is one shared handle, exempt from the rule of one context at a time: memory
  // and fromDc both held it when they were new.
  EXPECT_EQ(SelectObject(fromDc, defaultBitmap), defaultBitmap) << "every new context holds the default bitmap";

  // Deleting the context frees its bitmap for deletion.
  HDC holder = CreateCompatibleDC(nullptr);
  // Takes b out of memory first; otherwise holder could not select it and the refused deletion
  // below would prove nothing about holder.
  SelectObject(memory, defaultBitmap);
  SelectObject(holder, b);
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(holder));
  EXPECT_FALSE(DeleteDC(holder)) << "a deleted context is stale";
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(fromDc));
  DeleteObject(notADc);
}

TEST_F(MemoryDc, BitBltCopiesWithClippingAtEveryEdge) {
  HBITMAP bitmap;
  HGDIOBJ old = Sprite(bitmap, 5, 4);
  struct Case {
    int x, y, w, h, sx, sy;
  };
  // The cases cover a full copy, clipping by the target surface, a part of the sprite, source
  // origins before and past the sprite, a target wholly outside and a zero width. BitBlt has to
  // return TRUE even where nothing is copied.
  const Case cases[] = {
      {1, 1, 5, 4, 0, 0},  {-2, -1, 5, 4, 0, 0}, {5, 3, 5, 4, 0, 0},  {6, 4, 5, 4, 0, 0},
      {1, 1, 3, 2, 1, 1},  {0, 0, 8, 6, -2, -1}, {0, 0, 8, 6, 3, 2},  {-9, 0, 5, 4, 0, 0},
      {2, 2, 0, 4, 0, 0},  {1, 1, 5, 4, 6, 0},   {-3, -3, 20, 20, -1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y << " from "
                                    << c.sx << "," << c.sy);
    Pattern();
    EXPECT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, memory, c.sx, c.sy, SRCCOPY));
    // A pixel changes only if it lies in the target rectangle and its source lies in the 5 x 4
    // sprite. With target (0, 0) and source (-2, -1), pixel (2, 1) reads sprite pixel (0, 0),
    // which is 150, while (1, 1) would read x = -1 and keeps the background.
    ExpectPixels([&](int x, int y) {
      const int sx = x - c.x + c.sx, sy = y - c.y + c.sy;
      const bool copied = Inside(x, y, c.x, c.y, c.x + c.w, c.y + c.h) && Inside(sx, sy, 0, 0, 5, 4);
      return copied ? Source(sx, sy) : Background(x, y);
    });
  }
  EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, memory, 0, 0, SRCPAINT)) << "only SRCCOPY takes a source";
  EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  // BLACKNESS reads no source, so a null source context is accepted here although SRCCOPY fails
  // with one.
  EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(At(1, 1), 0u);
  SelectObject(memory, old);
  DeleteObject(bitmap);
}

TEST_F(MemoryDc, BitBltWithinOneSurfaceCopiesAsIfAtOnce) {
  const POINT shifts[] = {{2, 1}, {-2, -1}, {3, 0}, {0, -2}};
  for (const POINT& d : shifts) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
    Pattern();
    // The 5 x 3 block overlaps its target. For the shift (3, 0), x = 7 takes its value from x = 4,
    // which is itself a target, so a plain left-to-right copy would read a pixel already
    // overwritten.
    BitBlt(dc, 1 + d.x, 1 + d.y, 5, 3, dc, 1, 1, SRCCOPY);
    ExpectPixels([&](int x, int y) {
      return Inside(x, y, 1 + d.x, 1 + d.y, 6 + d.x, 4 + d.y) ? Background(x - d.x, y - d.y) : Background(x, y);
    });
  }
}

TEST_F(MemoryDc, BitBltWithinOneSurfaceThroughAClipRegionCopiesAsIfAtOnce) {
  // Two spans on most rows, so a span can read what another one of its
  // row has written, whichever way the picture moves.
  HRGN clip = CreateRectRgn(2, 0, 4, 6);
  // Rows 1 to 4 get the spans x = 2..3 and x = 5..7; rows 0 and 5 have only the first. With the
  // shift (3, 0), pixel (6, 1) reads (3, 1), so painting the left span first would spoil the right
  // one. With (-2, 0) the danger is reversed: (3, 1) reads (5, 1).
  HRGN right = CreateRectRgn(5, 1, 8, 5);
  CombineRgn(clip, clip, right, RGN_OR);
  const POINT shifts[] = {{2, 0}, {-2, 0}, {3, 0}, {-1, 0}, {2, 1}, {-2, -1}, {2, -1}, {-2, 1}, {0, 2}, {0, -2}};
  for (const POINT& d : shifts) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
    Pattern();
    SelectClipRgn(dc, clip);
    EXPECT_TRUE(BitBlt(dc, d.x, d.y, kWidth, kHeight, dc, 0, 0, SRCCOPY));
    SelectClipRgn(dc, nullptr);
    // A pixel inside the clip still keeps its background when its source falls off the surface:
    // for the shift (3, 0), column 2 would read column -1.
    ExpectPixels([&](int x, int y) {
      const bool inClip = Inside(x, y, 2, 0, 4, 6) || Inside(x, y, 5, 1, 8, 5);
      return inClip && Inside(x - d.x, y - d.y, 0, 0, kWidth, kHeight) ? Background(x - d.x, y - d.y)
                                                                        : Background(x, y);
    });
  }
  DeleteObject(right);
  DeleteObject(clip);
}

TEST_F(MemoryDc, ExplicitPaletteIndicesShowAsTheirHardwareEntries) {
  // The sprite palette: entry i names hardware index i + 10, where entry i
  // of the animated palette realised on the screen sits.
  HPALETTE sprites = MakePalette(235, [](int i) {
    return PALETTEENTRY{static_cast<BYTE>(i + 10), 0, 0, PC_EXPLICIT};
  });
  SelectPalette(memory, sprites, FALSE);
  RealizePalette(memory);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 6);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Without a pen the ellipses have no outline, so only brush colours reach the bitmap.
  SelectObject(memory, GetStockObject(NULL_PEN));
  for (int k = 0; k < 3; ++k) {
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(100 + k));
    HGDIOBJ previous = SelectObject(memory, brush);
    Ellipse(memory, k, k, 8 - k, 6 - k);
    SelectObject(memory, previous);
    DeleteObject(brush);
  }
  SetPixelV(memory, 0, 0, PALETTEINDEX(300));  // beyond the palette: its entry 0
  ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 6, memory, 0, 0, SRCCOPY));
  // The ellipses were drawn from the outermost to the innermost, so the search starts at k = 2,
  // the one on top. Brush entry 100 + k names hardware index 110 + k.
  ExpectPixels([](int x, int y) -> uint32_t {
    if (x == 0 && y == 0) return 10;
    for (int k = 2; k >= 0; --k)
      if (InEllipse(x, y, k, k, 8 - k, 6 - k)) return 110 + k;
    return 0;  // a new bitmap is black
  });
  // On the screen the pixels show the animated palette's entries.
  EXPECT_EQ(GetPixel(dc, 4, 2), EntryColor(AnimatedEntry(102)));  // the innermost, a rectangle of one row
  EXPECT_EQ(GetPixel(dc, 0, 0), EntryColor(AnimatedEntry(0)));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  EXPECT_FALSE(DeleteObject(sprites)) << "still selected into the memory context";
  EXPECT_TRUE(DeleteDC(memory));
  // The context had to go before its palette could be deleted; null tells TearDown that this is
  // done.
  memory = nullptr;
  EXPECT_TRUE(DeleteObject(sprites));
}

TEST_F(MemoryDc, EveryKindOfObjectIsCounted) {
  // Taken after SetUp, so the fixture's own objects are part of the baseline and each case is
  // measured as a difference of one.
  const int start = SubLiveGdiObjects();
  struct Case {
    const char* name;
    std::function<HGDIOBJ()> make;
  };
  const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
  const Case cases[] = {
      {"pen", [] { return CreatePen(PS_SOLID, 3, 0); }},
      {"brush", [] { return CreateSolidBrush(0); }},
      {"palette", [] { return MakeAnimatedPalette(); }},
      {"bitmap", [&] { return CreateCompatibleBitmap(dc, 3, 3); }},
      {"rectangular region", [] { return CreateRectRgn(0, 0, 3, 3); }},
      {"elliptic region", [] { return CreateEllipticRgn(0, 0, 3, 3); }},
      {"polygon region", [&] { return CreatePolygonRgn(triangle, 3, ALTERNATE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGDIOBJ object = c.make();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(SubLiveGdiObjects(), start + 1);
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(SubLiveGdiObjects(), start);
    EXPECT_FALSE(DeleteObject(object)) << "a deleted object is stale";
  }
  // A new memory context adds exactly one to the count, although it already holds the default
  // bitmap and stock objects.
  HDC another = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SubLiveGdiObjects(), start + 1) << "memory contexts";
  DeleteDC(another);
  EXPECT_EQ(SubLiveGdiObjects(), start);
}

}  // namespace
}  // namespace gdi_test
