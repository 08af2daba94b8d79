// A password-protected 16-bit saver running full screen keeps the keyboard,
// the pointer and the top of the screen to itself, on a private Xvfb with a
// window manager and a window of another program: activating that window
// (as any program can ask the manager to) changes neither what is on top,
// the saver and its password prompt above it, nor where the keys go; the
// right password gives the keyboard back. Runs that protect nothing take no
// grab, and a grab that another program holds is reported. Skipped without
// Xvfb, openbox or xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_x.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_display.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// Whether another client can take the keyboard (the pointer) now; what it
// takes it gives back at once.
bool KeyboardFree(::Display* x) {
  const int status =
      XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(x, CurrentTime);
  XSync(x, False);
  return status == GrabSuccess;
}

bool PointerFree(::Display* x) {
  const int status = XGrabPointer(x, DefaultRootWindow(x), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(x, CurrentTime);
  XSync(x, False);
  return status == GrabSuccess;
}

unsigned long WindowPid(::Display* x, XWindowId window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0, pid = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && items == 1 && format == 32)
    pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return pid;
}

// The managed windows of a process, from the bottom of the stack to the top.
std::vector<XWindowId> ManagedWindowsOf(::Display* x, pid_t pid) {
  std::vector<XWindowId> found;
  for (XWindowId w : ManagedStack(x))
    if (WindowPid(x, w) == static_cast<unsigned long>(pid)) found.push_back(w);
  return found;
}

std::string StackText(::Display* x) {
  std::ostringstream text;
  text << "stack, bottom to top:";
  for (XWindowId w : ManagedStack(x)) text << " 0x" << std::hex << w << "(pid " << std::dec
                                           << WindowPid(x, w) << ")";
  return text.str();
}

// The distinct colours of every 8th pixel of every 8th row of a window.
size_t ColoursIn(::Display* x, XWindowId window) {
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(x, window, &attributes)) return 0;
  XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 0;
  std::vector<unsigned long> colours;
  for (int y = 0; y < attributes.height; y += 8)
    for (int x0 = 0; x0 < attributes.width; x0 += 8) colours.push_back(XGetPixel(image, x0, y));
  XDestroyImage(image);
  std::sort(colours.begin(), colours.end());
  return static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

std::string Hashed(const char* password) {
  char hashed[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 ||
      crypto_pwhash_str(hashed, password, std::char_traits<char>::length(password),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return "";
  return hashed;
}

class HeldInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    server_ = std::make_unique<PrivateXServer>("800x600x24");
    if (server_->unavailable() == "Xvfb is not installed") GTEST_SKIP() << server_->unavailable();
    ASSERT_EQ(server_->unavailable(), "");
    manager_ = std::make_unique<WindowManager>(server_->display());
    if (manager_->unavailable() == "openbox is not installed")
      GTEST_SKIP() << manager_->unavailable();
    ASSERT_EQ(manager_->unavailable(), "");
    // xdotool and the display of TestDisplay are the private one.
    setenv("DISPLAY", server_->display().c_str(), 1);
    x_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(x_, nullptr);
    // Windows that go while the test looks at them are answers.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    ASSERT_TRUE(Xdotool("mousemove 10 10"));
  }

  void TearDown() override {
    saver_.reset();
    if (x_) XCloseDisplay(x_);
    manager_.reset();
    server_.reset();
  }

  // A window of another program that asks to be kept above the others, as
  // a pop-up may; it takes the keys when it has the focus.
  XWindowId OpenOtherWindow() {
    const ::Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 100, 100, 300, 200, 0, 0,
                                           0x336699);
    XStoreName(x_, w, "another program");
    const Atom above = XInternAtom(x_, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&above), 1);
    XSelectInput(x_, w, KeyPressMask | FocusChangeMask);
    XMapWindow(x_, w);
    XSync(x_, False);
    const bool managed = WaitFor(
        [&] {
          const std::vector<XWindowId> stack = ManagedStack(x_);
          return std::find(stack.begin(), stack.end(), w) != stack.end();
        },
        10000);
    return managed ? w : 0;
  }

  // Key presses that reached the window so far.
  int KeysAt(XWindowId window) {
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedWindowEvent(x_, window, KeyPress, &event)) ++keys_;
    return keys_;
  }

  // Asks the manager to activate the window, as xdotool does for any
  // program, and waits until the window has had the focus and the manager
  // has done all that the activation asked of it.
  bool Activate(XWindowId window) {
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedWindowEvent(x_, window, FocusIn, &event)) {
    }
    if (!Xdotool("windowactivate " + std::to_string(window))) return false;
    const bool focused = WaitFor(
        [&] {
          XSync(x_, False);
          return XCheckTypedWindowEvent(x_, window, FocusIn, &event) == True;
        },
        10000);
    return focused && SyncWithWindowManager(x_, 10000);
  }

  void WriteSettings(int protectedFlag) {
    std::ofstream(settings_.file("control.ini"))
        << "[Screen Saver.Stain]\nPWProtected=" << protectedFlag << "\n[ScreenSaver]\nPassword="
        << Hashed("crocus") << "\n";
  }

  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment = env;
    for (const std::string& entry : {"DISPLAY=" + server_->display(),
                                     std::string("XSCREENSAVER_WINDOW="),
                                     std::string("NO_AT_BRIDGE=1")}) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      if (std::none_of(env.begin(), env.end(),
                       [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
        environment.push_back(entry);
    }
    saver_ = std::make_unique<Process>(args, environment);
  }

  // The saver's own top-level window; 0 when none is managed within the
  // time.
  XWindowId SaverWindow() {
    XWindowId window = 0;
    WaitFor(
        [&] {
          const std::vector<XWindowId> windows = ManagedWindowsOf(x_, saver_->pid());
          if (!windows.empty()) window = windows.front();
          return window != 0 || saver_->wait(0);
        },
        15000);
    return window;
  }

  std::unique_ptr<PrivateXServer> server_;
  std::unique_ptr<WindowManager> manager_;
  ::Display* x_ = nullptr;
  TempWindowsDir settings_;
  std::unique_ptr<Process> saver_;
  int keys_ = 0;
};

TEST_F(HeldInput, AnotherWindowActivatedGetsNeitherTheTopNorTheKeysUntilTheRightPassword) {
  const XWindowId other = OpenOtherWindow();
  ASSERT_NE(other, 0u) << "the manager did not manage the other window; " << StackText(x_);
  WriteSettings(1);
  Start({BLOT_PATH, "/s"});
  const XWindowId saver = SaverWindow();
  ASSERT_NE(saver, 0u) << "no window appeared; Blot said: " << saver_->err();
  ASSERT_TRUE(WaitFor([&] { return !KeyboardFree(x_) && !PointerFree(x_); }, 10000))
      << "the saver holds neither the keyboard nor the pointer";

  ASSERT_TRUE(Activate(other));
  EXPECT_TRUE(WaitFor([&] { return ManagedStack(x_).back() == saver; }, 5000)) << StackText(x_);
  // A key on the keyboard ends the run: the prompt shows, above the saver,
  // and stays there when the other window is activated again.
  ASSERT_TRUE(Xdotool("key space"));
  XWindowId prompt = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<XWindowId> windows = ManagedWindowsOf(x_, saver_->pid());
        prompt = windows.size() >= 2 && windows.back() != saver ? windows.back() : 0;
        return prompt != 0;
      },
      10000))
      << "no prompt; the other window had " << KeysAt(other) << " keys; Blot said "
      << saver_->err();
  ASSERT_TRUE(Activate(other));
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::vector<XWindowId> stack = ManagedStack(x_);
        return stack.size() >= 2 && stack.back() == prompt && stack[stack.size() - 2] == saver;
      },
      5000))
      << StackText(x_);

  // Typed with the other window active: a wrong password lets the saver
  // run on, holding the keyboard again; the right one ends it.
  ASSERT_TRUE(Xdotool("type --delay 30 tulip"));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(WaitFor([&] { return ManagedWindowsOf(x_, saver_->pid()).size() == 1; }, 10000))
      << "the prompt stayed";
  EXPECT_FALSE(saver_->wait(0)) << "a wrong password ended the saver";
  EXPECT_TRUE(WaitFor([&] { return !KeyboardFree(x_); }, 5000))
      << "the saver did not take the keyboard back";
  ASSERT_TRUE(Xdotool("key space"));
  ASSERT_TRUE(WaitFor([&] { return ManagedWindowsOf(x_, saver_->pid()).size() >= 2; }, 10000))
      << "no prompt the second time";
  ASSERT_TRUE(Activate(other));
  ASSERT_TRUE(Xdotool("type --delay 30 crocus"));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(saver_->wait(15000)) << "the right password did not end the saver";
  EXPECT_EQ(saver_->exitStatus(), 0) << saver_->err();
  EXPECT_EQ(KeysAt(other), 0) << "keys reached the other window";
  EXPECT_TRUE(KeyboardFree(x_));
  EXPECT_TRUE(PointerFree(x_));
}

TEST_F(HeldInput, OnlyAProtected16BitRunOnTheWholeScreenTakesTheInput) {
  // A window of another program for the runs inside one.
  const XWindowId host = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(x_, host);
  XSync(x_, False);
  const std::string hostId = std::to_string(host);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int protectedFlag;
    std::vector<std::string> env;
    bool inHost;  // drawn into the host window
    bool holds;
  } cases[] = {
      {"a protected run", {BLOT_PATH, "/s"}, 1, {}, false, true},
      {"an unprotected run", {BLOT_PATH, "/s"}, 0, {}, false, false},
      {"a windowed run", {BLOT_PATH, "/s", "--windowed", "320x240"}, 1, {}, false, false},
      {"a run in another program's window", {BLOT_PATH, "/s", "--window-id", hostId}, 1, {},
       true, false},
      {"a run under the X screen-saver daemon", {BLOT_PATH, "--root"}, 1,
       {"XSCREENSAVER_WINDOW=" + hostId}, true, false},
      {"a 32-bit saver", {STAIN32_PATH, "/s"}, 1, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSettings(c.protectedFlag);
    Start(c.args, c.env);
    ASSERT_TRUE(saver_->started());
    const XWindowId drawn = c.inHost ? host : SaverWindow();
    ASSERT_NE(drawn, 0u) << saver_->err();
    // Well into the run: the picture is being drawn.
    ASSERT_TRUE(WaitFor([&] { return ColoursIn(x_, drawn) > 16 || saver_->wait(0); }, 15000));
    ASSERT_FALSE(saver_->wait(0)) << saver_->err();
    if (c.holds) {
      EXPECT_TRUE(WaitFor([&] { return !KeyboardFree(x_) && !PointerFree(x_); }, 5000));
    } else {
      EXPECT_TRUE(KeyboardFree(x_));
      EXPECT_TRUE(PointerFree(x_));
    }
    ASSERT_EQ(kill(saver_->pid(), SIGTERM), 0);
    ASSERT_TRUE(saver_->wait(10000));
    EXPECT_EQ(saver_->exitStatus(), 0) << saver_->err();
    EXPECT_EQ(saver_->err(), "");
    XClearWindow(x_, host);
    XSync(x_, False);
  }
}

TEST_F(HeldInput, AKeyboardHeldByAnotherProgramIsReportedAndTakenOnceFree) {
  ASSERT_EQ(XGrabKeyboard(x_, DefaultRootWindow(x_), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(x_, False);
  WriteSettings(1);
  Start({BLOT_PATH, "/s"});
  ASSERT_NE(SaverWindow(), 0u) << "no window appeared; Blot said: " << saver_->err();
  const std::string message = "cannot hold the keyboard (another program holds it)";
  EXPECT_TRUE(WaitFor([&] { return saver_->err().find(message) != std::string::npos; }, 10000))
      << saver_->err();
  EXPECT_FALSE(saver_->wait(0)) << "the saver did not go on";
  EXPECT_EQ(saver_->err().find("pointer"), std::string::npos) << saver_->err();
  XUngrabKeyboard(x_, CurrentTime);
  XSync(x_, False);
  EXPECT_TRUE(WaitFor([&] { return !KeyboardFree(x_); }, 5000))
      << "the saver did not take the keyboard once it was free";
  ASSERT_EQ(kill(saver_->pid(), SIGTERM), 0);
  ASSERT_TRUE(saver_->wait(10000));
  EXPECT_EQ(saver_->exitStatus(), 0) << saver_->err();
}

}  // namespace
