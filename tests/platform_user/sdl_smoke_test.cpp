// The SDL2 backend on a real display (Xvfb in CI): a window opens, shows
// what was drawn through the hardware palette, is presented again only
// when pixels or palette changed, and closes. Skipped without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "display/backend.h"
#include "substitute.h"
#include "surface.h"
#include "user/window_manager.h"
#include "tests/support/x_display.h"
#include "winapi.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class SdlSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
    sub::UserReset();
    SubUseRealClock();
    SubSetDisplayBits(8);
    sub::SdlOptions options;
    options.windowed = true;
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
    return display_.pixel(sub::SdlX11Window(h), x, y);
  }

  TestDisplay display_;
};

TEST_F(SdlSmoke, OpensDrawsPresentsAndCloses) {
  HWND h = CreateWindowEx(0, "SmokeWindow", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(sub::SdlX11Window(h), 0u);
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

}  // namespace
