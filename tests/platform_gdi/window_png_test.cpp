// What a window shows, read through the substitute's controls: one pixel,
// or the whole client area as a PNG file.
#include <string>

#include "display/png.h"
#include "gdi_test_support.h"
#include "tests/support/temp_dir.h"

namespace gdi_test {
namespace {

// Checks that a window's contents read back alike through the pixel helpers and through a PNG
// file, once on a palette display and once at 24 bits. Both cases draw on a window of 6 by 4
// pixels, write it out and compare the file with what was drawn. The display depth outlives a
// case: the palette case does not set it, so TearDown puts it back to 8.
class WindowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GdiWindowPicture";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    UnregisterClass("GdiWindowPicture", nullptr);
    SubSetDisplayBits(8);
  }
  HWND Create() {
    return CreateWindowEx(0, "GdiWindowPicture", "", WS_POPUP, 0, 0, 6, 4, nullptr, nullptr,
                          nullptr, nullptr);
  }
};

TEST_F(WindowPicture, PaletteDeviceWindowAsPixelsAndIndexedPng) {
  HWND window = Create();
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 6, 4, BLACKNESS);
  SetPixelV(dc, 2, 1, RGB(255, 0, 0));
  SetPixelV(dc, 5, 3, RGB(255, 255, 255));
  EXPECT_EQ(SubWindowIndex(window, 2, 1), 249);
  EXPECT_EQ(SubWindowColor(window, 2, 1), RGB(255, 0, 0));
  // Columns run from 0 to 5, so 6 is the first one outside; the index helper answers -1 there and
  // the colour helper CLR_INVALID.
  EXPECT_EQ(SubWindowIndex(window, 6, 0), -1);
  EXPECT_EQ(SubWindowColor(window, 0, -1), CLR_INVALID);

  TempDir files("gdi_window_png");
  const std::string path = files.file("window.png");
  ASSERT_TRUE(SubWritePng(window, path.c_str()));
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(path.c_str(), image));
  EXPECT_TRUE(image.indexed);
  ASSERT_EQ(image.width, 6);
  ASSERT_EQ(image.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.pixels[y * 6 + x], SubWindowIndex(window, x, y));

  ReleaseDC(window, dc);
  DestroyWindow(window);
  EXPECT_EQ(SubWindowIndex(window, 0, 0), -1);
  EXPECT_FALSE(SubWritePng(window, path.c_str())) << "no such window";
}

TEST_F(WindowPicture, ColourWindowAsPixelsAndRgbPng) {
  SubSetDisplayBits(24);
  HWND window = Create();
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 6, 4, WHITENESS);
  // Three different components, so that a swapped byte order in the file would show.
  SetPixelV(dc, 1, 2, RGB(1, 2, 3));
  EXPECT_EQ(SubWindowIndex(window, 1, 2), -1) << "no indices without a palette";
  EXPECT_EQ(SubWindowColor(window, 1, 2), RGB(1, 2, 3));

  TempDir files("gdi_window_png");
  const std::string path = files.file("window_rgb.png");
  ASSERT_TRUE(SubWritePng(window, path.c_str()));
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(path.c_str(), image));
  EXPECT_FALSE(image.indexed);
  ASSERT_EQ(image.pixels.size(), 6u * 4u * 3u);
  // Rows follow each other without padding, three bytes to a pixel: pixel (1, 2) starts at (2 * 6
  // + 1) * 3 = 39.
  const size_t at = (2 * 6 + 1) * 3;
  EXPECT_EQ(image.pixels[at], 1);
  EXPECT_EQ(image.pixels[at + 1], 2);
  EXPECT_EQ(image.pixels[at + 2], 3);
  EXPECT_EQ(image.pixels[0], 255);
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

}  // namespace
}  // namespace gdi_test
