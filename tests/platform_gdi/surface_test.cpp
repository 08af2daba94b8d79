// Surfaces and the presentation conversion to 32-bit pixels.
#include "gdi_test_support.h"
#include "user/window_manager.h"

namespace gdi_test {
namespace {

TEST(Surface, FormatFollowsTheDisplayMode) {
  auto indexed = sub::SurfaceCreate(3, 2);
  EXPECT_EQ(indexed->bytesPerPixel, 1);
  EXPECT_EQ(indexed->stride, 3);
  EXPECT_EQ(indexed->pixels.size(), 6u);
  SubSetDisplayBits(32);
  auto colour = sub::SurfaceCreate(3, 2);
  SubSetDisplayBits(8);
  EXPECT_EQ(colour->bytesPerPixel, 4);
  EXPECT_EQ(colour->stride, 12);
  for (uint8_t b : colour->pixels) EXPECT_EQ(b, 0) << "black";
  EXPECT_EQ(sub::SurfaceCreateWithBytes(2, 2, 3), nullptr);
}

// Small frames and large ones (which take another path) against the plain
// rule out[x] = lut[index], with odd widths for the row tails and an output
// stride wider than the surface, whose extra pixels stay untouched.
TEST(Surface, IndicesGoThroughTheTable) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{13, 3}, Case{515, 513}}) {
    SCOPED_TRACE(c.width);
    auto s = sub::SurfaceCreateWithBytes(c.width, c.height, 1);
    for (size_t i = 0; i < s->pixels.size(); ++i) s->pixels[i] = static_cast<uint8_t>(i * 7 + i / 5);
    const int stride = c.width + 3;
    std::vector<uint32_t> out(static_cast<size_t>(stride) * c.height);
    for (int round = 0; round < 2; ++round) {
      // A second palette: a cached table must not outlive its colours.
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i) lut[i] = static_cast<uint32_t>(i * 0x010307 + round * 0x111111) & 0xFFFFFF;
      std::fill(out.begin(), out.end(), 0xDEADBEEF);
      sub::SurfaceToXrgb(*s, lut, out.data(), stride);
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < stride; ++x) {
          const uint32_t expected = x < c.width ? lut[s->row(y)[x]] : 0xDEADBEEF;
          ASSERT_EQ(out[static_cast<size_t>(y) * stride + x], expected) << x << "," << y;
        }
    }
  }
}

TEST(Surface, ColourPixelsAreCopied) {
  auto s = sub::SurfaceCreateWithBytes(3, 2, 4);
  const uint32_t colours[6] = {1, 2, 3, 0xFFFFFF, 0x123456, 0};
  std::memcpy(s->pixels.data(), colours, sizeof colours);
  uint32_t lut[256] = {};
  uint32_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  sub::SurfaceToXrgb(*s, lut, out, 4);
  const uint32_t expected[8] = {1, 2, 3, 9, 0xFFFFFF, 0x123456, 0, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// A surface whose memory cannot be had is no surface: null, never an
// exception, and noted for the screen-saver library.
TEST(Surface, ASurfaceWithoutMemoryIsNull) {
  struct Case {
    const char* what;
    int width, height, bytes;
    int failAt;  // SubFailSurfaceAllocation
  } cases[] = {
      {"a row of more bytes than an int counts", 0x7FFFFFFF, 1, 4, 0},
      {"no memory for it", 16, 16, 1, 1},
  };
  for (const Case& c : cases) {
    sub::SurfaceAllocationFailedClear();
    SubFailSurfaceAllocation(c.failAt);
    EXPECT_EQ(sub::SurfaceCreateWithBytes(c.width, c.height, c.bytes), nullptr) << c.what;
    EXPECT_TRUE(sub::SurfaceAllocationFailed()) << c.what;
  }
  sub::SurfaceAllocationFailedClear();
  EXPECT_NE(sub::SurfaceCreateWithBytes(16, 16, 1), nullptr);  // the failure was one-shot
  EXPECT_FALSE(sub::SurfaceAllocationFailed());

  // A window whose client area cannot be had is not created: NULL, and its
  // procedure hears nothing.
  WNDCLASS wc = {};
  static int messages = 0;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    ++messages;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "GdiNoMemory";
  ASSERT_NE(RegisterClass(&wc), 0);
  SubFailSurfaceAllocation(1);
  EXPECT_EQ(CreateWindowEx(0, "GdiNoMemory", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                           nullptr, nullptr),
            nullptr);
  EXPECT_EQ(messages, 0);
  EXPECT_TRUE(sub::WindowList().empty());
  EXPECT_TRUE(UnregisterClass("GdiNoMemory", nullptr));
  sub::SurfaceAllocationFailedClear();
}

TEST(Surface, HardwarePaletteAsXrgb) {
  uint32_t xrgb[256];
  sub::HardwarePaletteXrgb(xrgb);
  EXPECT_EQ(xrgb[0], 0x000000u);
  EXPECT_EQ(xrgb[9], 0xA6CAF0u);
  EXPECT_EQ(xrgb[249], 0xFF0000u);
  EXPECT_EQ(xrgb[255], 0xFFFFFFu);
}

}  // namespace
}  // namespace gdi_test
