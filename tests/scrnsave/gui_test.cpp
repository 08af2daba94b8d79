// The test saver program on a real display (Xvfb in CI): /s opens a
// full-screen window and ends on a key, a button, a movement or a turn of
// the wheel; SIGTERM, SIGINT and SIGHUP end the run the normal way; in a
// window of another program (the X screen-saver daemon's, or a preview's
// parent) it draws, and ends cleanly when that window goes or never
// existed. Skipped when no display can be opened.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_display.h"

// Last: X11's macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The environment of a saver started here: the daemon's variable cleared,
// or set to a window.
std::vector<std::string> saverEnv(const std::string& daemonWindow = "") {
  return {"XSCREENSAVER_WINDOW=" + daemonWindow};
}

std::string hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

class SaverOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.unavailable().empty()) GTEST_SKIP() << display_.unavailable();
  }

  TestDisplay display_;
};

TEST_F(SaverOnDisplay, FullScreenRunEndsOnAKeyAButtonOrAMovement) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  struct Input {
    const char* name;
    const char* command;  // xdotool's arguments; %s: the saver's window
  } inputs[] = {
      // Key and button go to the saver's window only, so that no other
      // program on the display gets them; the movement is a real one of the
      // pointer.
      {"key", "key --window %s Escape"},
      {"button", "click --window %s 1"},
      {"movement", "mousemove_relative -- 40 -30"},
      {"wheel", "click --window %s 5"},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    Process p({TEST_SAVER_PATH, "/s"}, saverEnv());
    ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
    const XWindowId w = display_.windowOfProcess(p.pid(), 10000);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(display_.title(w), "Screen Saver");
    int width = 0, height = 0;
    ASSERT_TRUE(display_.size(w, width, height));
    EXPECT_EQ(width, display_.screenWidth());
    EXPECT_EQ(height, display_.screenHeight());
    EXPECT_TRUE(display_.waitForPixel(w, 10, 10, 0xFFFFFF, 10000));  // the test saver's white half
    // What a new window gets at once under the pointer does not end it.
    EXPECT_FALSE(p.wait(300)) << "the saver ended by itself";
    char command[128];
    std::snprintf(command, sizeof command, input.command, std::to_string(w).c_str());
    ASSERT_TRUE(Xdotool(command));
    ASSERT_TRUE(p.wait(10000)) << "the saver did not end on the " << input.name;
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
  }
}

TEST_F(SaverOnDisplay, TerminationSignalsEndTheRunTheNormalWay) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Process p({TEST_SAVER_PATH, "/s"}, saverEnv());
    ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
    kill(p.pid(), signal);
    // Within a second as a rule; the limit here is generous for slow CI.
    ASSERT_TRUE(p.wait(5000));
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
  }
}

TEST_F(SaverOnDisplay, DrawsIntoAForeignWindowAndEndsWhenItGoes) {
  struct Launch {
    const char* name;
    bool env;             // the id through $XSCREENSAVER_WINDOW
    const char* option;   // or this option with the id
  } launches[] = {{"--window-id", false, "--window-id"},
                  {"XSCREENSAVER_WINDOW", true, nullptr},
                  {"/p", false, "/p"}};
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.name);
    const XWindowId target = display_.createWindow(200, 150);
    std::vector<std::string> args{TEST_SAVER_PATH};
    std::vector<std::string> env = saverEnv();
    if (l.env) {
      env = saverEnv(hex(target));
    } else {
      args.push_back(l.option);
      args.push_back(std::string(l.option) == "/p" ? std::to_string(target) : hex(target));
    }
    Process p(args, env);
    ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
    EXPECT_TRUE(display_.waitForPixel(target, 10, 10, 0xFFFFFF, 10000));
    EXPECT_TRUE(display_.waitForPixel(target, 150, 10, 0x000000, 10000));
    display_.destroyWindow(target);
    ASSERT_TRUE(p.wait(10000)) << "the saver did not notice its window go";
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
    EXPECT_NE(p.err().find("is gone"), std::string::npos) << p.err();
    EXPECT_EQ(p.err().find("BadWindow"), std::string::npos) << p.err();
  }
}

// A window whose owner keeps a backing store for it (as the X screen-saver
// daemon does) is redirected to a pixmap of its own, which would make the
// server copy every frame twice: while the saver draws on it, it has none,
// what another window uncovers is drawn again, and the owner's setting
// comes back when the saver ends.
TEST_F(SaverOnDisplay, DrawsIntoAForeignWindowWithoutItsBackingStore) {
  const XWindowId target = display_.createWindow(200, 150);
  auto backingStore = [&] {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_.get(), target, &attributes);
    return attributes.backing_store;
  };
  XSetWindowAttributes always{};
  always.backing_store = Always;
  XChangeWindowAttributes(display_.get(), target, CWBackingStore, &always);
  XSync(display_.get(), False);
  std::vector<std::string> env = saverEnv(hex(target));
  env.push_back("TEST_SAVER_STILL=1");  // drawn once: only an exposure draws again
  Process p({TEST_SAVER_PATH}, env);
  ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
  ASSERT_TRUE(display_.waitForPixel(target, 10, 10, 0xFFFFFF, 10000));
  EXPECT_EQ(backingStore(), NotUseful);
  // A window over it and away again: the server paints the uncovered part
  // in the window's background, and the saver draws its picture there again.
  const XWindowId cover = display_.createWindow(200, 150);
  ASSERT_TRUE(display_.waitForPixel(cover, 10, 10, 0x336699, 10000));
  display_.destroyWindow(cover);
  EXPECT_TRUE(display_.waitForPixel(target, 10, 10, 0xFFFFFF, 10000));
  EXPECT_TRUE(display_.waitForPixel(target, 150, 10, 0x000000, 10000));
  kill(p.pid(), SIGTERM);
  ASSERT_TRUE(p.wait(10000));
  EXPECT_EQ(p.exitStatus(), 0) << p.err();
  EXPECT_EQ(backingStore(), Always);
  display_.destroyWindow(target);
}

// --root without the daemon's variable: the virtual root window that a
// desktop names in __SWM_VROOT, not the real root under it.
TEST_F(SaverOnDisplay, RootMeansTheVirtualRootWhenThereIsOne) {
  const XWindowId target = display_.createWindow(200, 150);
  const Atom vroot = XInternAtom(display_.get(), "__SWM_VROOT", False);
  const Window value = target;
  XChangeProperty(display_.get(), target, vroot, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(display_.get(), False);
  Process p({TEST_SAVER_PATH, "--root"}, saverEnv());
  ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
  EXPECT_TRUE(display_.waitForPixel(target, 10, 10, 0xFFFFFF, 10000));
  EXPECT_TRUE(display_.waitForPixel(target, 150, 10, 0x000000, 10000));
  display_.destroyWindow(target);
  ASSERT_TRUE(p.wait(10000)) << "the saver did not notice its window go";
  EXPECT_EQ(p.exitStatus(), 0) << p.err();
}

TEST_F(SaverOnDisplay, AWindowIdThatDoesNotExistIsAClearError) {
  const XWindowId gone = display_.createWindow(10, 10);
  display_.destroyWindow(gone);
  for (const char* option : {"--window-id", "/p"}) {
    SCOPED_TRACE(option);
    Process p({TEST_SAVER_PATH, option, hex(gone)}, saverEnv());
    ASSERT_TRUE(p.wait(20000));
    EXPECT_EQ(p.exitStatus(), 1);
    EXPECT_NE(p.err().find("there is no window " + hex(gone)), std::string::npos) << p.err();
    EXPECT_EQ(p.out().find("WM_ERASEBKGND"), std::string::npos);
  }
}

}  // namespace
