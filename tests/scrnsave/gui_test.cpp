// The test saver program on a real display (Xvfb in CI): /s opens a
// full-screen window and ends on a key; SIGTERM and SIGINT end the run the
// normal way; in a window of another program (the X screen-saver daemon's,
// or a preview's parent) it draws, and ends cleanly when that window goes
// or never existed. Skipped when no display can be opened.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "process_support.h"

// Last: X11's macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (DISPLAY is not set)";
    x_ = XOpenDisplay(nullptr);
    if (!x_) GTEST_SKIP() << "cannot open the X display " << std::getenv("DISPLAY");
    // A window that goes while we look at it is an answer, not a reason
    // to end the test program.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (x_) XCloseDisplay(x_);
  }

  // The top-level window of process pid (SDL sets _NET_WM_PID), or 0 after
  // the timeout. By process, not by title: other programs may show windows
  // titled "Screen Saver" on the same display.
  ::Window findWindow(pid_t pid, int timeoutMs) {
    const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      ::Window root, parent, *children = nullptr;
      unsigned int n = 0;
      ::Window found = 0;
      if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) {
          Atom type;
          int format;
          unsigned long items, after;
          unsigned char* data = nullptr;
          if (XGetWindowProperty(x_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                 &format, &items, &after, &data) == Success &&
              data) {
            if (items == 1 && format == 32 && *reinterpret_cast<unsigned long*>(data) ==
                                                  static_cast<unsigned long>(pid))
              found = children[i];
            XFree(data);
          }
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  ::Window createWindow(int width, int height) {
    ::Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, width, height, 0, 0,
                                     0x336699);
    XMapWindow(x_, w);
    XSync(x_, False);
    return w;
  }

  // Waits until (x, y) of the window shows colour; false after the timeout.
  bool waitForPixel(::Window w, int x, int y, unsigned long colour, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
      if (image) {
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        if (pixel == colour) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  ::Display* x_ = nullptr;
};

TEST_F(SaverOnDisplay, FullScreenRunEndsOnAKeyAButtonOrAMovement) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  struct Input {
    const char* name;
    const char* command;  // %s: the saver's window
  } inputs[] = {
      // Key and button go to the saver's window only, so that no other
      // program on the display gets them; the movement is a real one of the
      // pointer.
      {"key", "xdotool key --window %s Escape"},
      {"button", "xdotool click --window %s 1"},
      {"movement", "xdotool mousemove_relative -- 40 -30"},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    Process p({TEST_SAVER_PATH, "/s"}, saverEnv());
    ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
    const ::Window w = findWindow(p.pid(), 10000);
    ASSERT_NE(w, 0u);
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(x_, w, &title) && title);
    EXPECT_STREQ(title, "Screen Saver");
    XFree(title);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    EXPECT_EQ(a.width, DisplayWidth(x_, DefaultScreen(x_)));
    EXPECT_EQ(a.height, DisplayHeight(x_, DefaultScreen(x_)));
    EXPECT_TRUE(waitForPixel(w, 10, 10, 0xFFFFFF, 10000));  // the test saver's white half
    // What a new window gets at once under the pointer does not end it.
    EXPECT_FALSE(p.wait(300)) << "the saver ended by itself";
    char command[128];
    std::snprintf(command, sizeof command, input.command, std::to_string(w).c_str());
    ASSERT_EQ(std::system(command), 0);
    ASSERT_TRUE(p.wait(10000)) << "the saver did not end on the " << input.name;
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
  }
}

TEST_F(SaverOnDisplay, TerminationSignalsEndTheRunTheNormalWay) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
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
    const ::Window target = createWindow(200, 150);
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
    EXPECT_TRUE(waitForPixel(target, 10, 10, 0xFFFFFF, 10000));
    EXPECT_TRUE(waitForPixel(target, 150, 10, 0x000000, 10000));
    XDestroyWindow(x_, target);
    XSync(x_, False);
    ASSERT_TRUE(p.wait(10000)) << "the saver did not notice its window go";
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
    EXPECT_NE(p.err().find("is gone"), std::string::npos) << p.err();
  }
}

TEST_F(SaverOnDisplay, AWindowIdThatDoesNotExistIsAClearError) {
  const ::Window gone = createWindow(10, 10);
  XDestroyWindow(x_, gone);
  XSync(x_, False);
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
