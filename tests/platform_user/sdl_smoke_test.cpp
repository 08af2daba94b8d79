// The SDL2 backend on a real display (Xvfb in CI), on each presentation
// path: a window opens, shows what was drawn through the hardware palette
// in its exact colours, is presented again only when pixels or palette
// changed (and then only the drawn rows while the palette stays), and
// closes. Skipped without a display; the gl path also without OpenGL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <ostream>
#include <vector>
#include <string>
#include <thread>

#include "display/sdl_backend.h"
#include "display/gl_present.h"
#include "substitute.h"
#include "gdi/screen.h"
#include "user/window_manager.h"
#include "tests/support/x_display.h"
#include "winapi.h"

namespace sub {
// The path's name in test listings.
void PrintTo(PresentPath path, std::ostream* out) {
  *out << (path == PresentPath::Gl ? "gl" : path == PresentPath::Framebuffer ? "framebuffer" : "auto");
}
}  // namespace sub

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class SdlSmoke : public ::testing::TestWithParam<sub::PresentPath> {
 protected:
  void SetUp() override {
    if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
    sub::UserReset();
    SubUseRealClock();
    SubSetDisplayBits(8);
    sub::SdlOptions options;
    options.windowed = true;
    options.present = GetParam();
    std::string error;
    auto backend = sub::DisplayCreateSdl(options, &error);
    if (!backend) GTEST_SKIP() << "cannot open the display: " << error;
    sub::DisplaySet(std::move(backend));
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "SmokeWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    sub::UserReset();
    sub::DisplaySet(nullptr);
  }

  // Runs the loop's work (input, presentation) for a while of real time.
  void serve(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The presented colour at (x, y) of the window, read back from the X
  // server; -1 when it cannot be read.
  long shownPixel(HWND h, int x, int y) const {
    return display_.pixel(static_cast<XWindowId>(sub::SdlX11Window(h)), x, y);
  }


  // Creates the test's window; skips when the path asked for is not there.
  HWND open() {
    HWND h = CreateWindowEx(0, "SmokeWindow", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48,
                            nullptr, nullptr, nullptr, nullptr);
    if (h == nullptr || sub::SdlX11Window(h) == sub::NativeId::Null) return nullptr;
    return h;
  }
  bool onPath() const {
    return sub::SdlStatistics().path == (GetParam() == sub::PresentPath::Gl ? "gl" : "framebuffer");
  }

  TestDisplay display_;
};

TEST_P(SdlSmoke, OpensDrawsPresentsAndCloses) {
  HWND h = open();
  ASSERT_NE(h, nullptr);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  HDC dc = GetDC(h);
  ASSERT_TRUE(PatBlt(dc, 0, 0, 32, 48, WHITENESS));
  serve(400);
  const int presents = sub::SdlStatistics().presents;
  EXPECT_GE(presents, 1);
  EXPECT_EQ(shownPixel(h, 8, 8), 0xFFFFFF) << "renderer " << sub::SdlStatistics().renderer;
  EXPECT_EQ(shownPixel(h, 50, 8), 0x000000);

  // Nothing changed: nothing is presented again.
  serve(200);
  EXPECT_EQ(sub::SdlStatistics().presents, presents);

  // A hardware palette change shows without a redraw, through a rebuilt
  // lookup table.
  const int lutBuilds = sub::SdlStatistics().lutBuilds;
  sub::screen().hardware[255] = {0, 0, 255, 0};
  ++sub::screen().paletteVersion;
  serve(200);
  EXPECT_GT(sub::SdlStatistics().presents, presents);
  EXPECT_EQ(sub::SdlStatistics().lutBuilds, lutBuilds + 1);
  EXPECT_EQ(shownPixel(h, 8, 8), 0x0000FF);
  sub::screen().hardware[255] = {255, 255, 255, 0};
  ++sub::screen().paletteVersion;

  ReleaseDC(h, dc);
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
}

// Every index shows its hardware colour exactly (the gl path samples a
// palette texture: an index that lands on its neighbour's texel shows),
// and a one-row blit sends one row while the palette stays the same.
TEST_P(SdlSmoke, ShowsExactColoursAndSendsOnlyDrawnRows) {
  HWND h = open();
  ASSERT_NE(h, nullptr);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  const struct {
    uint8_t index;
    PALETTEENTRY colour;
  } entries[] = {{10, {0x12, 0x34, 0x56, 0}}, {11, {0xFE, 0xDC, 0xBA, 0}},
                 {127, {0x01, 0x02, 0x03, 0}}, {128, {0x80, 0xFF, 0x7F, 0}},
                 {245, {0xFD, 0x00, 0xFE, 0}}, {255, {0xFF, 0xFF, 0xFF, 0}}};
  for (const auto& e : entries) sub::screen().hardware[e.index] = e.colour;
  ++sub::screen().paletteVersion;
  auto surface = sub::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  for (int y = 0; y < surface->height; ++y)
    for (int x = 0; x < surface->width; ++x)
      surface->row(y)[x] = entries[(x / 8 + y / 8) % std::size(entries)].index;
  ++surface->version;
  serve(300);
  for (int y = 4; y < 48; y += 8)
    for (int x = 4; x < 64; x += 8) {
      const PALETTEENTRY& c = entries[(x / 8 + y / 8) % std::size(entries)].colour;
      EXPECT_EQ(shownPixel(h, x, y), (c.peRed << 16) | (c.peGreen << 8) | c.peBlue)
          << "at " << x << "," << y;
    }

  // One white row through a blit: one row goes to the display.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[1];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 64;
  info.header.biHeight = 1;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biClrUsed = 1;
  info.colours[0] = {255, 255, 255, 0};
  const std::vector<uint8_t> row(64, 0);
  HDC dc = GetDC(h);
  ASSERT_EQ(SetDIBitsToDevice(dc, 0, 20, 64, 1, 0, 0, 0, 1, row.data(),
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            1);
  serve(200);
  EXPECT_EQ(sub::SdlStatistics().rowsSent, 1);
  EXPECT_EQ(shownPixel(h, 4, 20), 0xFFFFFF);
  EXPECT_EQ(shownPixel(h, 4, 19), 0x010203);
  EXPECT_EQ(shownPixel(h, 4, 21), 0x010203);
  ReleaseDC(h, dc);
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
}

// Two small areas drawn far apart, one near the top left and one near the
// bottom right: while the palette stays the same, only the rows and
// columns around them are sent, not the band of rows from one to the other.
TEST_P(SdlSmoke, SendsOnlyTheAreasDrawnFarApart) {
  HWND h = CreateWindowEx(0, "SmokeWindow", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(sub::SdlX11Window(h), sub::NativeId::Null);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  serve(300);
  HDC dc = GetDC(h);
  const RECT areas[] = {{10, 2, 16, 5}, {300, 230, 306, 233}};
  for (const RECT& a : areas) ASSERT_TRUE(PatBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, WHITENESS));
  serve(200);
  const sub::SdlStats stats = sub::SdlStatistics();
  EXPECT_EQ(stats.rowsSent, 6);
  int64_t sent = 0;
  for (const sub::SurfaceRect& r : stats.rectsSent) sent += int64_t{r.right - r.left} * (r.bottom - r.top);
  // Each area within the tiles it touches, a few pixels wide.
  EXPECT_LE(sent, 2 * 3 * 32) << stats.rectsSent.size() << " rectangles";
  for (const RECT& a : areas) {
    bool covered = false;
    for (const sub::SurfaceRect& r : stats.rectsSent)
      covered |= r.left <= a.left && a.right <= r.right && r.top <= a.top && a.bottom <= r.bottom;
    EXPECT_TRUE(covered) << "the area at " << a.left << "," << a.top << " was not sent";
    EXPECT_EQ(shownPixel(h, a.left, a.top), 0xFFFFFF);
    EXPECT_EQ(shownPixel(h, a.right - 1, a.bottom - 1), 0xFFFFFF);
    EXPECT_EQ(shownPixel(h, a.right, a.bottom), 0x000000);
  }
  ReleaseDC(h, dc);
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
}

// The colour a hardware slot shows.
unsigned long SlotColour(int slot) {
  const PALETTEENTRY& e = sub::screen().hardware[slot];
  return (static_cast<unsigned long>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
}

// After a palette change every pixel of a slot whose colour changed shows
// its new colour: pixels of changed slots, below and above slot 128, many
// or a few in rows of slots that stay, at the rows' ends, and beside a
// drawing made in the same frame.
TEST_P(SdlSmoke, PaletteChangeShowsEveryPixelOfAChangedSlot) {
  const int width = 600, height = 40;  // tiles wider than the groups looked in
  HWND h = CreateWindowEx(0, "SmokeWindow", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(sub::SdlX11Window(h), sub::NativeId::Null);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  const PALETTEENTRY saved[256] = {};
  std::memcpy(const_cast<PALETTEENTRY*>(saved), sub::screen().hardware, sizeof saved);
  const int changing[] = {10, 17, 64, 127, 128, 143, 200, 244};
  for (int slot = 10; slot < 245; ++slot)
    sub::screen().hardware[slot] = {static_cast<BYTE>(slot), 0x40, static_cast<BYTE>(255 - slot), 0};
  ++sub::screen().paletteVersion;
  auto surface = sub::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  // Every fourth row has them everywhere, the others at a few places: a
  // pair that may cross a group's edge, and the row's last pixel.
  uint32_t r = 5;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      r = r * 1103515245u + 12345u;
      const int at = y * 37 % (width - 1);
      const bool few = x == at || x == at + 1 || (x == width - 1 && y % 3 == 0);
      const bool changes = y % 4 == 0 ? (r >> 16) % 40 == 0 : few;
      surface->row(y)[x] =
          static_cast<uint8_t>(changes ? changing[(r >> 8) % std::size(changing)] : 30 + y % 50);
    }
  ++surface->version;
  serve(300);

  for (const int slot : changing) sub::screen().hardware[slot] = {0xFF, static_cast<BYTE>(slot), 0x11, 0};
  ++sub::screen().paletteVersion;
  HDC dc = GetDC(h);
  ASSERT_TRUE(PatBlt(dc, 333, 7, 5, 3, WHITENESS));
  serve(200);
  const std::vector<unsigned long> shown =
      display_.windowPixels(static_cast<XWindowId>(sub::SdlX11Window(h)), width, height);
  ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long expected = SlotColour(surface->row(y)[x]);
      if (shown[static_cast<size_t>(y) * width + x] != expected && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << "," << y << " slot " << int{surface->row(y)[x]} << ": "
                      << std::hex << shown[static_cast<size_t>(y) * width + x] << " for "
                      << expected;
    }
  EXPECT_EQ(wrong, 0);
  ReleaseDC(h, dc);
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
  std::memcpy(sub::screen().hardware, saved, sizeof saved);
  ++sub::screen().paletteVersion;
}

// A palette change of one slot that only a few rows hold sends those rows
// on the framebuffer (the gl path sends the palette alone), and they show
// the new colour.
TEST_P(SdlSmoke, PaletteChangeOfOneSlotSendsOnlyTheRowsHoldingIt) {
  HWND h = CreateWindowEx(0, "SmokeWindow", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(sub::SdlX11Window(h), sub::NativeId::Null);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  const PALETTEENTRY before200 = sub::screen().hardware[200];
  sub::screen().hardware[20] = {0x20, 0x40, 0x60, 0};
  sub::screen().hardware[200] = {0x10, 0x20, 0x30, 0};
  ++sub::screen().paletteVersion;
  auto surface = sub::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  std::fill(surface->pixels.begin(), surface->pixels.end(), 20);
  const POINT dots[] = {{5, 10}, {300, 10}, {150, 100}, {151, 101}, {319, 102}};
  for (const POINT& p : dots) surface->row(p.y)[p.x] = 200;
  ++surface->version;
  serve(300);

  sub::screen().hardware[200] = {0xF0, 0xE0, 0xD0, 0};
  ++sub::screen().paletteVersion;
  serve(200);
  const sub::SdlStats stats = sub::SdlStatistics();
  EXPECT_EQ(stats.rowsSent, GetParam() == sub::PresentPath::Gl ? 0 : 4);
  for (const POINT& p : dots) {
    EXPECT_EQ(shownPixel(h, p.x, p.y), 0xF0E0D0) << "at " << p.x << "," << p.y;
    if (GetParam() == sub::PresentPath::Framebuffer) {
      bool sent = false;
      for (const sub::SurfaceRect& r : stats.rectsSent)
        sent |= r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
      EXPECT_TRUE(sent) << "at " << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(shownPixel(h, 6, 10), 0x204060);
  EXPECT_EQ(shownPixel(h, 150, 101), 0x204060);
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
  sub::screen().hardware[200] = before200;
  ++sub::screen().paletteVersion;
}

// Outside the palette device the surface holds colours, shown as they are.
TEST_P(SdlSmoke, ShowsTrueColourSurfaces) {
  SubSetDisplayBits(24);
  HWND h = open();
  ASSERT_NE(h, nullptr);
  if (!onPath()) GTEST_SKIP() << "no OpenGL presentation on this display";
  auto surface = sub::WindowSurface(h);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->bytesPerPixel, 4);
  const uint32_t colours[] = {0x123456, 0xFEDCBA, 0x010203, 0x80FF7F};
  for (int y = 0; y < surface->height; ++y)
    for (int x = 0; x < surface->width; ++x)
      std::memcpy(surface->row(y) + 4 * x, &colours[(x / 8 + y / 8) % 4], 4);
  ++surface->version;
  serve(300);
  for (int y = 4; y < 48; y += 8)
    for (int x = 4; x < 64; x += 8)
      EXPECT_EQ(shownPixel(h, x, y), colours[(x / 8 + y / 8) % 4]) << "at " << x << "," << y;
  EXPECT_TRUE(DestroyWindow(h));
  serve(50);
  SubSetDisplayBits(8);
}

// Auto takes gl only for a hardware renderer, and a window of another
// program never gets an OpenGL context of ours, whatever was asked.
TEST(SdlPaths, AutoAvoidsSoftwareOpenGlAndForeignWindowsAvoidOpenGl) {
  TestDisplay display;
  if (!display.unavailable().empty()) GTEST_SKIP() << display.unavailable();
  for (const sub::PresentPath asked : {sub::PresentPath::Auto, sub::PresentPath::Gl}) {
    SCOPED_TRACE(asked == sub::PresentPath::Gl ? "gl" : "auto");
    sub::UserReset();
    sub::SdlOptions options;
    options.windowed = true;
    options.present = asked;
    std::string error;
    auto backend = sub::DisplayCreateSdl(options, &error);
    if (!backend) GTEST_SKIP() << "cannot open the display: " << error;
    sub::DisplaySet(std::move(backend));
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PathWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND own = CreateWindowEx(0, "PathWindow", "own", WS_POPUP | WS_VISIBLE, 0, 0, 32, 24,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    if (sub::SdlStatistics().path == "gl" && asked == sub::PresentPath::Auto) {
      EXPECT_FALSE(sub::GlRendererIsSoftware(sub::SdlStatistics().renderer))
          << sub::SdlStatistics().renderer;
    }
    const XWindowId foreign = display.createWindow(40, 30);
    sub::display().setEmbedTarget(static_cast<sub::NativeId>(foreign));
    HWND embedded = CreateWindowEx(0, "PathWindow", "in", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(sub::SdlStatistics().path, "framebuffer");
    DestroyWindow(embedded);
    DestroyWindow(own);
    display.destroyWindow(foreign);
    sub::UserReset();
    sub::DisplaySet(nullptr);
  }
}

TEST(SdlPaths, SoftwareRenderersAreKnownByName) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Mesa X11 / swrast", true},
               {"Software Rasterizer", true},
               {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}};
  for (const auto& c : cases)
    EXPECT_EQ(sub::GlRendererIsSoftware(c.renderer), c.software) << c.renderer;
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlSmoke,
                         ::testing::Values(sub::PresentPath::Framebuffer, sub::PresentPath::Gl),
                         [](const ::testing::TestParamInfo<sub::PresentPath>& info) {
                           return info.param == sub::PresentPath::Gl ? "Gl" : "Framebuffer";
                         });

}  // namespace
