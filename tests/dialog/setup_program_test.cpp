// The saver programs' setup request on a real X display: /c and a start
// with no argument show the setup dialog with the effect's caption, and
// Escape closes it without writing the settings, on a display of their own
// without a window manager and with one (openbox), as users have.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_x.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_display.h"

namespace {

struct SetupCase {
  const char* name;
  std::vector<std::string> args;
  const char* caption;
};

void ShowAndEscape(const std::string& x) {
  TestDisplay display(x);
  ASSERT_EQ(display.unavailable(), "");
  const SetupCase cases[] = {
      {"stain32 /c", {STAIN32_PATH, "/c"}, "Stain Setup"},
      {"Blot", {BLOT_PATH}, "Stain Setup"},
      {"plasma32 /c", {PLASMA32_PATH, "/c"}, "Plasma Setup"},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempWindowsDir settings;
    Process setup(c.args, {"DISPLAY=" + x, "XSCREENSAVER_WINDOW=", "NO_AT_BRIDGE=1"});
    ASSERT_TRUE(setup.started());
    const XWindowId window =
        display.windowOfProcess(setup.pid(), 15000, [&] { return !setup.wait(0); });
    ASSERT_NE(window, 0u) << "no dialog appeared: " << setup.err();
    EXPECT_EQ(display.title(window), c.caption);
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(window), x));
    ASSERT_TRUE(Xdotool("key Escape", x));
    ASSERT_TRUE(setup.wait(10000)) << "Escape did not close the dialog";
    EXPECT_EQ(setup.exitStatus(), 0) << setup.err();
    EXPECT_EQ(ReadText(settings.file("control.ini")), "");
  }
}

TEST(SetupProgram, ShowsTheDialogAndEscapeClosesIt) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  PrivateXServer x("1024x768x24");
  if (!x.unavailable().empty()) GTEST_SKIP() << x.unavailable();
  ShowAndEscape(x.display());
}

TEST(SetupProgram, ShowsTheDialogAndEscapeClosesItUnderAWindowManager) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!HaveOpenbox()) GTEST_SKIP() << "openbox is not installed";
  PrivateXServer x("1024x768x24");
  if (!x.unavailable().empty()) GTEST_SKIP() << x.unavailable();
  std::string error;
  const std::unique_ptr<Process> wm = StartOpenbox(x.display(), &error);
  ASSERT_TRUE(wm) << error;
  ShowAndEscape(x.display());
}

}  // namespace
