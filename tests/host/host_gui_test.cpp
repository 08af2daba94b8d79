// The host on a real X display (Xvfb in CI): a module in a window whose
// title shows the chosen control and its value, keys that step through the
// controls, and a run that ends on Escape or on SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/x_display.h"

namespace {

class HostOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  }
  // The window of a host running module in a window of 320 x 240.
  XWindowId Open(Process& host) {
    EXPECT_TRUE(host.started());
    const XWindowId window =
        display_.windowOfProcess(host.pid(), 15000, [&] { return !host.wait(0); });
    EXPECT_NE(window, 0u) << "no window appeared; the host said: " << host.err();
    return window;
  }
  // Waits for the title; the last one seen when it does not come.
  std::string WaitForTitle(XWindowId window, const std::string& title) {
    std::string seen;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end;) {
      seen = display_.title(window);
      if (seen == title) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return seen;
  }
  void Key(XWindowId window, const char* key) {
    ASSERT_TRUE(Xdotool("key --window " + std::to_string(window) + " " + key));
  }
  TestDisplay display_;
};

TEST_F(HostOnDisplay, KeysStepThroughTheControlsAndEscapeEndsTheRun) {
  Process host({HOST_PATH, STAIN_MODULE_PATH, "--windowed", "320x240"});
  const XWindowId window = Open(host);
  ASSERT_NE(window, 0u);
  int width = 0, height = 0;
  ASSERT_TRUE(display_.size(window, width, height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(WaitForTitle(window, "Stain - Complexity: 0"), "Stain - Complexity: 0");

  // Right steps "Complexity" up into its range; Down chooses "Density",
  // whose initial 79 Left brings back to its maximum; Down again the list.
  Key(window, "Right");
  EXPECT_EQ(WaitForTitle(window, "Stain - Complexity: 2"), "Stain - Complexity: 2");
  Key(window, "Down");
  EXPECT_EQ(WaitForTitle(window, "Stain - Density: 79"), "Stain - Density: 79");
  Key(window, "Left");
  EXPECT_EQ(WaitForTitle(window, "Stain - Density: 30"), "Stain - Density: 30");
  Key(window, "Down");
  Key(window, "Right");
  EXPECT_EQ(WaitForTitle(window, "Stain - Stain Type: Bubble2"), "Stain - Stain Type: Bubble2");

  EXPECT_FALSE(host.wait(300)) << "the host ended before Escape: " << host.err();
  // The window goes at the key's press: xdotool's release then finds no
  // window, so its answer says nothing.
  Xdotool("key --window " + std::to_string(window) + " Escape");
  ASSERT_TRUE(host.wait(10000)) << "the host did not end on Escape";
  EXPECT_EQ(host.exitStatus(), 0) << host.err();
}

TEST_F(HostOnDisplay, SigtermEndsTheRunTheNormalWay) {
  Process host({HOST_PATH, PLASMA_MODULE_PATH, "--windowed", "200x150"});
  const XWindowId window = Open(host);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(WaitForTitle(window, "Plasma - Roughness: 50"), "Plasma - Roughness: 50");
  ASSERT_EQ(kill(host.pid(), SIGTERM), 0);
  ASSERT_TRUE(host.wait(10000)) << "the host did not end on SIGTERM";
  EXPECT_EQ(host.exitStatus(), 0) << host.err();
}

}  // namespace
