// A password-protected 16-bit saver on a real X display (Xvfb in CI): the
// password set in the setup dialog with the keyboard; a key brings up the
// password prompt above the saver's window while the picture keeps moving
// behind it; a wrong password lets the saver run on, the right one, typed
// with xdotool, ends it. Skipped without a display or xdotool.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// The saver's window on top of the stack of the process's windows, other
// than the saver's own; 0 when none shows within the time.
XWindowId WaitForPrompt(const TestDisplay& display, Process& saver, XWindowId saverWindow) {
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
    const std::vector<XWindowId> windows = display.windowsOfProcess(saver.pid());
    if (windows.size() >= 2 && windows.back() != saverWindow) return windows.back();
    if (saver.wait(0)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

bool PromptGone(const TestDisplay& display, Process& saver, XWindowId prompt) {
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
    const std::vector<XWindowId> windows = display.windowsOfProcess(saver.pid());
    if (std::find(windows.begin(), windows.end(), prompt) == windows.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Colours along the left edge of the saver's window, well away from the
// centred prompt.
std::vector<long> EdgeColours(const TestDisplay& display, XWindowId window, int height) {
  std::vector<long> colours;
  for (int y = 0; y < height; y += height / 16) colours.push_back(display.pixel(window, 4, y));
  return colours;
}

bool Answer(XWindowId prompt, const std::string& password) {
  return Xdotool("windowfocus --sync " + std::to_string(prompt)) &&
         Xdotool("type --delay 30 '" + password + "'") && Xdotool("key Return");
}

// Blot started full screen with "PWProtected" set and the stored value
// given, its picture begun.
class ProtectedBlot : public ::testing::Test {
 protected:
  void Start(const std::string& stored) {
    std::ofstream(settings_.file("control.ini"))
        << "[Screen Saver.Stain]\nPWProtected=1\n[ScreenSaver]\nPassword=" << stored << "\n";
    ASSERT_TRUE(Xdotool("mousemove 10 10"));
    saver_ = std::make_unique<Process>(std::vector<std::string>{BLOT_PATH, "/s"},
                                       std::vector<std::string>{"XSCREENSAVER_WINDOW=",
                                                                "NO_AT_BRIDGE=1"});
    ASSERT_TRUE(saver_->started());
    window_ = display_.windowOfProcess(saver_->pid(), 15000, [&] { return !saver_->wait(0); });
    ASSERT_NE(window_, 0u) << "no window appeared; Blot said: " << saver_->err();
    ASSERT_TRUE(display_.size(window_, width_, height_));
    for (auto end = Clock::now() + std::chrono::seconds(10);
         display_.screenColours(8).size() <= 16 && Clock::now() < end;)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A key on the saver's window and the prompt it brings up.
  XWindowId Ask() {
    if (!Xdotool("windowfocus --sync " + std::to_string(window_)) || !Xdotool("key space"))
      return 0;
    return WaitForPrompt(display_, *saver_, window_);
  }

  TestDisplay display_;
  TempWindowsDir settings_;
  std::unique_ptr<Process> saver_;
  XWindowId window_ = 0;
  int width_ = 0, height_ = 0;
};

TEST_F(ProtectedBlot, ThePromptShowsAboveTheRunningSaverAndTheRightPasswordEndsIt) {
  if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_GE(sodium_init(), 0);
  char hashed[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str(hashed, "crocus", 6, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  Start(hashed);
  const TestDisplay& display = display_;
  Process& saver = *saver_;
  const XWindowId window = window_;
  const int height = height_;

  for (const char* typed : {"tulip", "crocus"}) {
    SCOPED_TRACE(typed);
    const XWindowId prompt = Ask();
    ASSERT_NE(prompt, 0u) << "no prompt; Blot said: " << saver.err();
    // Above the saver's window (windowsOfProcess lists bottom to top), and
    // the picture keeps moving behind it.
    const std::vector<XWindowId> stack = display.windowsOfProcess(saver.pid());
    EXPECT_EQ(stack.back(), prompt);
    const std::vector<long> before = EdgeColours(display, window, height);
    bool moved = false;
    for (auto end = Clock::now() + std::chrono::seconds(10); !moved && Clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      moved = EdgeColours(display, window, height) != before;
    }
    EXPECT_TRUE(moved) << "the picture stood still behind the prompt";
    ASSERT_TRUE(Answer(prompt, typed));
    if (std::strcmp(typed, "crocus") != 0) {
      ASSERT_TRUE(PromptGone(display, saver, prompt));
      EXPECT_FALSE(saver.wait(1000)) << "a wrong password ended the saver";
    }
  }
  ASSERT_TRUE(saver.wait(10000)) << "the right password did not end the saver";
  EXPECT_EQ(saver.exitStatus(), 0) << saver.err();
}

TEST_F(ProtectedBlot, ADamagedStoredValueRefusesThePasswordAndSigtermStillEndsTheSaver) {
  if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  Start("crocus");  // the password itself: no hash
  const XWindowId prompt = Ask();
  ASSERT_NE(prompt, 0u) << "no prompt; Blot said: " << saver_->err();
  ASSERT_TRUE(Answer(prompt, "crocus"));
  // The message that says why shows over the prompt, and the saver runs on.
  XWindowId message = 0;
  for (auto end = Clock::now() + std::chrono::seconds(10); !message && Clock::now() < end;) {
    const std::vector<XWindowId> windows = display_.windowsOfProcess(saver_->pid());
    if (windows.size() >= 2 && windows.back() != prompt && windows.back() != window_)
      message = windows.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(message, 0u) << "no message";
  EXPECT_FALSE(saver_->wait(500)) << "a damaged value let the password in";
  ASSERT_EQ(kill(saver_->pid(), SIGTERM), 0);
  ASSERT_TRUE(saver_->wait(10000)) << "SIGTERM did not end the saver";
  EXPECT_EQ(saver_->exitStatus(), 0) << saver_->err();
}

TEST(PasswordSetup, SetPasswordInTheSetupDialogStoresOnlyAHash) {
  TestDisplay display;
  if (!display.unavailable().empty()) GTEST_SKIP() << display.unavailable();
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_GE(sodium_init(), 0);
  TempWindowsDir settings;
  std::ofstream(settings.file("control.ini")) << "[Screen Saver.Stain]\nPWProtected=1\n";
  Process setup({BLOT_PATH, "/c"}, {"XSCREENSAVER_WINDOW=", "NO_AT_BRIDGE=1"});
  ASSERT_TRUE(setup.started());
  const XWindowId dialog =
      display.windowOfProcess(setup.pid(), 15000, [&] { return !setup.wait(0); });
  ASSERT_NE(dialog, 0u) << "no dialog appeared: " << setup.err();
  // The focus starts on OK; two tabs on, past Cancel, is "Set Password...".
  ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(dialog)));
  ASSERT_TRUE(Xdotool("key Tab Tab space"));
  const XWindowId change = WaitForPrompt(display, setup, dialog);
  ASSERT_NE(change, 0u) << "no change-password dialog: " << setup.err();
  EXPECT_EQ(display.title(change), "Change Password");
  // No old password yet: the focus is in its field; Tab to the new one.
  ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(change)));
  ASSERT_TRUE(Xdotool("key Tab"));
  ASSERT_TRUE(Xdotool("type --delay 30 'crocus'"));
  ASSERT_TRUE(Xdotool("key Tab"));
  ASSERT_TRUE(Xdotool("type --delay 30 'crocus'"));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(PromptGone(display, setup, change));
  // The focus is back on OK: Enter closes the setup dialog with OK.
  ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(dialog)));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(setup.wait(10000)) << "the setup dialog did not close";
  EXPECT_EQ(setup.exitStatus(), 0) << setup.err();

  const std::string ini = ReadText(settings.file("control.ini"));
  EXPECT_EQ(ini.find("crocus"), std::string::npos) << ini;
  const std::string key = "Password=";
  const size_t at = ini.find(key);
  ASSERT_NE(at, std::string::npos) << ini;
  const std::string stored = ini.substr(at + key.size(), ini.find('\n', at) - at - key.size());
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
  EXPECT_EQ(crypto_pwhash_str_verify(stored.c_str(), "crocus", 6), 0);
  EXPECT_NE(ini.find("PWProtected=1"), std::string::npos) << ini;
}

}  // namespace
