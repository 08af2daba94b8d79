// Each saver program on a real X display (Xvfb in CI), run as the screen
// saver starts it: /s covers the screen, draws in colour, runs until a key
// and then ends with status 0. Skipped without a display or xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace {

// How the key reaches the saver.
enum class KeyWay {
  Keyboard,           // through XTEST, as a keyboard gives it
  FocusThenKeyboard,  // the same once the saver's window has the focus
  ToTheWindow,        // sent to the saver's window only
};

struct SaverProgram {
  const char* name;
  const char* path;
  const char* title;  // the 16-bit library's window has none
  KeyWay key;
};

std::ostream& operator<<(std::ostream& out, const SaverProgram& program) {
  return out << program.name;
}

const SaverProgram kPrograms[] = {
#ifdef STAIN32_PATH
    {"stain32", STAIN32_PATH, "Screen Saver", KeyWay::Keyboard},
#endif
#ifdef BLOT_PATH
    {"Blot", BLOT_PATH, "", KeyWay::Keyboard},
#endif
#ifdef PATTERN32_PATH
    {"pattern32", PATTERN32_PATH, "Screen Saver", KeyWay::ToTheWindow},
#endif
#ifdef WEFT_PATH
    {"Weft", WEFT_PATH, "", KeyWay::ToTheWindow},
#endif
#ifdef PLASMA32_PATH
    {"plasma32", PLASMA32_PATH, "Screen Saver", KeyWay::FocusThenKeyboard},
#endif
#ifdef HAZE_PATH
    {"Haze", HAZE_PATH, "", KeyWay::FocusThenKeyboard},
#endif
#ifdef CYCLIC32_PATH
    {"cyclic32", CYCLIC32_PATH, "Screen Saver", KeyWay::FocusThenKeyboard},
#endif
#ifdef HOOP_PATH
    {"Hoop", HOOP_PATH, "", KeyWay::FocusThenKeyboard},
#endif
#ifdef STAR32_PATH
    {"star32", STAR32_PATH, "Screen Saver", KeyWay::FocusThenKeyboard},
#endif
};

class SaverOnDisplay : public ::testing::TestWithParam<SaverProgram> {};

TEST_P(SaverOnDisplay, CoversTheScreenDrawsAndEndsOnAKey) {
  const SaverProgram& program = GetParam();
  TestDisplay display;
  if (!display.unavailable().empty()) GTEST_SKIP() << display.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  // A settings folder of its own: the defaults.
  TempWindowsDir settings;
  // The pointer away from the bottom-right corner, where a run never starts.
  ASSERT_TRUE(Xdotool("mousemove 10 10"));

  Process saver({program.path, "/s"}, {"XSCREENSAVER_WINDOW="});
  ASSERT_TRUE(saver.started());
  const XWindowId window =
      display.windowOfProcess(saver.pid(), 15000, [&] { return !saver.wait(0); });
  ASSERT_NE(window, 0u) << "no window appeared; " << program.name << " said: " << saver.err();
  EXPECT_EQ(display.title(window), program.title);
  int width = 0, height = 0;
  ASSERT_TRUE(display.size(window, width, height));
  EXPECT_EQ(width, display.screenWidth());
  EXPECT_EQ(height, display.screenHeight());

  // A picture in many colours within a while (Plasma's first image shows
  // after 2 s): more than 16 on a grid over the whole screen.
  size_t colours = 0;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       colours <= 16 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    colours = display.screenColours(8).size();
  }
  EXPECT_GT(colours, 16u) << "the screen shows too few colours";
  EXPECT_FALSE(saver.wait(500)) << program.name << " ended before the key";
  switch (program.key) {
    case KeyWay::Keyboard:
      ASSERT_TRUE(Xdotool("key space"));
      break;
    case KeyWay::FocusThenKeyboard:
      ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(window)));
      ASSERT_TRUE(Xdotool("key space"));
      break;
    case KeyWay::ToTheWindow:
      ASSERT_TRUE(Xdotool("key --window " + std::to_string(window) + " a"));
      break;
  }
  ASSERT_TRUE(saver.wait(10000)) << program.name << " did not end on the key";
  EXPECT_EQ(saver.exitStatus(), 0) << saver.err();
}

INSTANTIATE_TEST_SUITE_P(Programs, SaverOnDisplay, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<SaverProgram>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
