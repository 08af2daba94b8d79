// Regions and clipping: the shapes of regions, their combinations and
// result codes, and the clip region that every drawing call honours.
#include <vector>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

// Paints through clip regions on a 14 x 12 canvas and compares every pixel with a model of which
// ones the clip lets through. The usual path is Pattern() for a known background, SelectClipRgn, a
// drawing call, then ExpectPainted or ExpectPixels with a predicate that works from coordinates
// and not from the region. The context, palette and canvas come from the fixture and are shared by
// the steps of a test, so each loop removes its clip before the next case. Result codes and
// refused arguments are checked along the way.
constexpr int kW = 14, kH = 12;

class Regions : public Drawing {
 protected:
  // The base set-up runs first, and Reopen then swaps in the canvas size that the pictures and
  // predicates below are written for.
  void SetUp() override {
    Drawing::SetUp();
    Reopen(kW, kH);
  }
  // Paints the whole canvas through the clip with PALETTEINDEX(6).
  void PaintAll() {
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(6));
    // Reaches past the canvas on every side, so the clip alone decides which pixels change.
    const RECT all = {-5, -5, 50, 50};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
};

// These point lists live at namespace scope, so the lambdas in the case tables can use them
// without a capture.
const std::vector<POINT> kTriangle = {{1, 1}, {12, 3}, {5, 11}};
// The edges cross and enclose the middle twice, so ALTERNATE leaves it out and WINDING fills it; a
// region that ignored its fill mode would fail one of the two star cases.
const std::vector<POINT> kStar = {{7, 0}, {10, 11}, {1, 4}, {13, 4}, {3, 11}};

// Elliptic regions by the platform's rule: inscribed in the box without its
// right column and bottom row, so (1, 2, 12, 9) spans columns 1 to 10 and
// rows 2 to 7, and row by row as the walk along the curve sets them.
const char* const kEllipse[kH] = {
    "..............", "..............", "...######.....", "..########....",
    ".##########...", ".##########...", "..########....", "...######.....",
    "..............", "..............", "..............", "..............",
};
// (-6, -3, 10, 15): 15 x 17 pixels about column 1 and row 5.
const char* const kEllipseOverTheEdges[kH] = {
    "#######.......", "########......", "########......", "#########.....",
    "#########.....", "#########.....", "#########.....", "#########.....",
    "########......", "########......", "#######.......", "#######.......",
};

TEST_F(Regions, ShapesOfRegionsAsClips) {
  struct Case {
    const char* name;
    std::function<HRGN()> make;
    // The model: whether pixel (x, y) belongs to the region. It must hold for canvas pixels only,
    // as the ellipse pictures are indexed directly.
    std::function<bool(int, int)> inside;
    // The code SelectClipRgn returns: NULLREGION for no pixels, SIMPLEREGION for one rectangle,
    // COMPLEXREGION for anything else.
    int complexity;
  };
  const Case cases[] = {
      {"rectangle", [] { return CreateRectRgn(2, 3, 9, 7); },
       [](int x, int y) { return Inside(x, y, 2, 3, 9, 7); }, SIMPLEREGION},
      {"rectangle from its other corner", [] { return CreateRectRgn(9, 7, 2, 3); },
       [](int x, int y) { return Inside(x, y, 2, 3, 9, 7); }, SIMPLEREGION},
      {"empty rectangle", [] { return CreateRectRgn(4, 4, 4, 9); }, [](int, int) { return false; },
       NULLREGION},
      {"ellipse", [] { return CreateEllipticRgn(1, 2, 12, 9); },
       [](int x, int y) { return kEllipse[y][x] == '#'; }, COMPLEXREGION},
      {"ellipse over the edges", [] { return CreateEllipticRgn(-6, -3, 10, 15); },
       [](int x, int y) { return kEllipseOverTheEdges[y][x] == '#'; }, COMPLEXREGION},
      {"triangle", [] { return CreatePolygonRgn(kTriangle.data(), 3, WINDING); },
       [](int x, int y) { return InPolygon(x, y, kTriangle, WINDING); }, COMPLEXREGION},
      {"star, alternate", [] { return CreatePolygonRgn(kStar.data(), 5, ALTERNATE); },
       [](int x, int y) { return InPolygon(x, y, kStar, ALTERNATE); }, COMPLEXREGION},
      {"star, winding", [] { return CreatePolygonRgn(kStar.data(), 5, WINDING); },
       [](int x, int y) { return InPolygon(x, y, kStar, WINDING); }, COMPLEXREGION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the previous case's paint, which would otherwise be counted as painted here.
    Pattern();
    HRGN region = c.make();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(SelectClipRgn(dc, region), c.complexity);
    PaintAll();
    ExpectPainted(16, c.inside);
    // Without a clip the context is limited by its canvas alone, one rectangle, hence
    // SIMPLEREGION.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(region));
  }
  // Refused input gives a null handle: a fill mode of 0 is neither ALTERNATE nor WINDING, one
  // point encloses nothing, and the points may not be null.
  EXPECT_EQ(CreatePolygonRgn(kTriangle.data(), 3, 0), nullptr);
  EXPECT_EQ(CreatePolygonRgn(kTriangle.data(), 1, WINDING), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, WINDING), nullptr);
}

TEST_F(Regions, CombinationsAndTheirResultCodes) {
  struct Case {
    const char* name;
    int mode;
    RECT a, b;
    // With this set, b is the bounding box of an ellipse and not a rectangle.
    bool ellipseB;
    int result;
    // Whether a pixel stays, given whether it lies in a and in b.
    std::function<bool(bool, bool)> op;
  };
  auto both = [](bool a, bool b) { return a && b; };
  // Right and bottom edges are exclusive: {1, 1, 5, 5} covers columns 1 to 4 and {5, 1, 9, 5}
  // columns 5 to 8. Touching rectangles therefore share no pixel, so AND gives NULLREGION, while
  // OR joins them into the single rectangle {1, 1, 9, 5} and must report SIMPLEREGION.
  const Case cases[] = {
      {"AND of overlapping rectangles", RGN_AND, {1, 1, 8, 8}, {4, 3, 12, 10}, false, SIMPLEREGION, both},
      {"AND of rectangles apart", RGN_AND, {1, 1, 4, 4}, {6, 6, 9, 9}, false, NULLREGION, both},
      {"AND of touching rectangles", RGN_AND, {1, 1, 5, 5}, {5, 1, 9, 5}, false, NULLREGION, both},
      {"AND of a rectangle and an ellipse", RGN_AND, {0, 0, 7, 12}, {1, 1, 13, 11}, true, COMPLEXREGION, both},
      {"OR of touching rectangles", RGN_OR, {1, 1, 5, 5}, {5, 1, 9, 5}, false, SIMPLEREGION,
       [](bool a, bool b) { return a || b; }},
      {"OR of rectangles apart", RGN_OR, {1, 1, 4, 4}, {6, 6, 9, 9}, false, COMPLEXREGION,
       [](bool a, bool b) { return a || b; }},
      {"XOR", RGN_XOR, {1, 1, 8, 8}, {4, 3, 12, 10}, false, COMPLEXREGION,
       [](bool a, bool b) { return a != b; }},
      {"DIFF", RGN_DIFF, {1, 1, 8, 8}, {4, 3, 12, 10}, false, COMPLEXREGION,
       [](bool a, bool b) { return a && !b; }},
      {"DIFF leaving nothing", RGN_DIFF, {4, 4, 6, 6}, {1, 1, 8, 8}, false, NULLREGION,
       [](bool a, bool b) { return a && !b; }},
      {"COPY", RGN_COPY, {2, 2, 6, 9}, {0, 0, 1, 1}, false, SIMPLEREGION, [](bool a, bool) { return a; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern();
    HRGN a = CreateRectRgn(c.a.left, c.a.top, c.a.right, c.a.bottom);
    HRGN b = c.ellipseB ? CreateEllipticRgn(c.b.left, c.b.top, c.b.right, c.b.bottom)
                        : CreateRectRgn(c.b.left, c.b.top, c.b.right, c.b.bottom);
    // CombineRgn fills an existing region and creates none, so the destination needs a valid
    // handle first; its 1 x 1 shape is replaced.
    HRGN result = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.result);
    SelectClipRgn(dc, result);
    PaintAll();
    // Applies the operation to the two shapes pixel by pixel, so the combined region is checked
    // against its sources and not only by its code.
    ExpectPainted(16, [&](int x, int y) {
      const bool inB = c.ellipseB ? InEllipticRegion(x, y, c.b.left, c.b.top, c.b.right, c.b.bottom)
                                  : Inside(x, y, c.b.left, c.b.top, c.b.right, c.b.bottom);
      return c.op(Inside(x, y, c.a.left, c.a.top, c.a.right, c.a.bottom), inB);
    });
    SelectClipRgn(dc, nullptr);
    // The destination may be one of the sources.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.result);
    for (HRGN r : {a, b, result}) EXPECT_TRUE(DeleteObject(r));
  }
  HRGN r = CreateRectRgn(0, 0, 2, 2);
  // A live handle of the wrong kind, which a mere test for null would let pass.
  HBRUSH notARegion = CreateSolidBrush(0);
  // The modes run from RGN_AND, 1, to RGN_COPY, 5, so 0 names no operation.
  EXPECT_EQ(CombineRgn(r, r, r, 0), ERROR);
  EXPECT_EQ(CombineRgn(r, r, reinterpret_cast<HRGN>(notARegion), RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(nullptr, r, r, RGN_AND), ERROR);
  EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(notARegion)), ERROR);
  EXPECT_EQ(SelectClipRgn(nullptr, r), ERROR);
  DeleteObject(r);
  DeleteObject(notARegion);
}

TEST_F(Regions, TheContextClipsWithACopyOfTheRegion) {
  HRGN region = CreateRectRgn(2, 2, 6, 6);
  SelectClipRgn(dc, region);
  // Changing or deleting the region leaves the clip as it was selected.
  HRGN other = CreateRectRgn(0, 0, 14, 12);
  // RGN_COPY takes the first source alone, so the second may be null. The region now covers the
  // whole canvas; a clip that merely referred to it would let PaintAll reach every pixel.
  CombineRgn(region, other, nullptr, RGN_COPY);
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_TRUE(DeleteObject(other));
  PaintAll();
  ExpectPainted(16, [](int x, int y) { return Inside(x, y, 2, 2, 6, 6); });
  // NULL removes the clip; so does giving the context back.
  Pattern();
  SelectClipRgn(dc, nullptr);
  PaintAll();
  ExpectPainted(16, [](int, int) { return true; });
  HRGN again = CreateRectRgn(2, 2, 6, 6);
  SelectClipRgn(dc, again);
  DeleteObject(again);
  // The reset drops the selected palette along with the clip, so the palette is selected again
  // before PALETTEINDEX colours are used.
  sub::DeviceContextReset(dc);
  SelectPalette(dc, palette, FALSE);
  Pattern();
  PaintAll();
  ExpectPainted(16, [](int, int) { return true; });
}

// Every drawing call, drawn once freely and once through a clip: the
// clipped picture is the free one inside the clip and untouched outside.
TEST_F(Regions, EveryDrawingCallHonoursTheClip) {
  // Values stay within 1 to 50; pixel (13, 11), for example, gives 1 + (91 + 33) % 50 = 25.
  Dib dib(kW, kH, [](int x, int s) { return 1 + (x * 7 + s * 3) % 50; });
  // With DIB_PAL_COLORS the colour table holds 16-bit palette indices instead of colours; this
  // identity table makes pixel value v mean palette entry v.
  for (int k = 0; k < 256; ++k) dib.info.indices[k] = static_cast<WORD>(k);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  // A new memory context starts with the default palette, so it needs this one before the DIB's
  // indices are drawn into its bitmap.
  SelectPalette(memory, palette, FALSE);
  SetDIBitsToDevice(memory, 0, 0, kW, kH, 0, 0, 0, kH, dib.bits.data(), dib.Info(), DIB_PAL_COLORS);
  HPEN thin = CreatePen(PS_SOLID, 1, PALETTEINDEX(8));
  HPEN wide = CreatePen(PS_SOLID, 5, PALETTEINDEX(9));
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(10));
  HGDIOBJ oldPen = SelectObject(dc, thin);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  // Each entry runs twice, freely and clipped, and must draw the same both times. The line cases
  // therefore begin with MoveToEx, as LineTo moves the current position, and the wide one puts the
  // thin pen back for the calls after it. StretchDIBits doubles a 7 x 6 part to fill the canvas.
  const Case calls[] = {
      {"PatBlt", [&] { PatBlt(dc, 1, 1, 12, 10, PATCOPY); }},
      {"FillRect", [&] { RECT r = {0, 2, 13, 11}; FillRect(dc, &r, brush); }},
      {"SetPixelV", [&] { for (int i = 0; i < 12; ++i) SetPixelV(dc, i, i, PALETTEINDEX(3)); }},
      {"thin LineTo", [&] { MoveToEx(dc, 0, 11, nullptr); LineTo(dc, 13, 0); LineTo(dc, 0, 0); }},
      {"wide LineTo", [&] { SelectObject(dc, wide); MoveToEx(dc, 1, 10, nullptr); LineTo(dc, 12, 2); SelectObject(dc, thin); }},
      {"Polygon", [&] { Polygon(dc, kStar.data(), 5); }},
      {"Ellipse", [&] { Ellipse(dc, 0, 0, 14, 12); }},
      {"Rectangle", [&] { Rectangle(dc, 1, 1, 13, 11); }},
      {"PolyBezier", [&] { const POINT p[] = {{0, 11}, {3, -8}, {10, 20}, {13, 0}}; PolyBezier(dc, p, 4); }},
      {"SetDIBitsToDevice", [&] { SetDIBitsToDevice(dc, 0, 0, kW, kH, 0, 0, 0, kH, dib.bits.data(), dib.Info(), DIB_PAL_COLORS); }},
      {"StretchDIBits", [&] { StretchDIBits(dc, 0, 0, kW, kH, 0, 0, kW / 2, kH / 2, dib.bits.data(), dib.Info(), DIB_PAL_COLORS, SRCCOPY); }},
      {"BitBlt", [&] { BitBlt(dc, 0, 0, kW, kH, memory, 0, 0, SRCCOPY); }},
  };
  // The overlap spans columns 5 to 9 and rows 1 to 6, with straight edges from the square and
  // curved ones from the ellipse, so a call that clipped only to a bounding box would fail.
  HRGN circle = CreateEllipticRgn(2, 1, 11, 10);
  HRGN square = CreateRectRgn(5, 0, 14, 7);
  HRGN clip = CreateRectRgn(0, 0, 1, 1);
  CombineRgn(clip, circle, square, RGN_AND);
  for (const Case& c : calls) {
    SCOPED_TRACE(c.name);
    Pattern();
    c.draw();
    // The free picture is saved here because the next Pattern() overwrites it.
    std::vector<uint32_t> free(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) free[y * kW + x] = At(x, y);
    // The background goes down before the clip is selected, so the pixels outside the clip hold it
    // too.
    Pattern();
    SelectClipRgn(dc, clip);
    c.draw();
    SelectClipRgn(dc, nullptr);
    ExpectPixels([&](int x, int y) {
      const bool inClip = InEllipticRegion(x, y, 2, 1, 11, 10) && Inside(x, y, 5, 0, 14, 7);
      return inClip ? free[y * kW + x] : Background(x, y);
    });
  }
  // The context clipped with its own copy and has no clip now, so the regions can go.
  for (HRGN r : {circle, square, clip}) DeleteObject(r);
  // The old pen and brush return first, because an object still selected into a context must not
  // be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(brush)})
    EXPECT_TRUE(DeleteObject(o));
  // The bitmap leaves the memory context before either is deleted, for the same reason as the
  // pens.
  SelectObject(memory, oldBitmap);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
}  // namespace gdi_test
