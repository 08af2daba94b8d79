// pattern32 as a program on a real X display (Xvfb in CI): it covers the
// screen, draws, and ends on a key press. Skipped when no display can be
// opened or xdotool is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// After gtest: the X11 headers define None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// The first window whose name is exactly "Screen Saver", within the
// deadline; 0 if none appears.
Window FindSaverWindow(Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::string ids = Output("xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null");
    if (!ids.empty()) return (Window)std::strtoul(ids.c_str(), nullptr, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

bool HasColour(Display* display, Window window, int width, int height) {
  XImage* image = XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes,
                            ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int y = 0; y < height && !found; y += 7)
    for (int x = 0; x < width && !found; x += 7) found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return found;
}

TEST(PatternGui, FullScreenRunEndsOnAKey) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) GTEST_SKIP() << "no X display";
  if (std::system("command -v xdotool > /dev/null 2>&1") != 0) {
    XCloseDisplay(display);
    GTEST_SKIP() << "no xdotool";
  }
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));

  // A settings folder of its own: the defaults.
  std::string dir = testing::TempDir() + "pattern_gui_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  setenv("SAVERS_WINDOWS_DIR", dir.c_str(), 1);
  // Mesa's software rasteriser without its JIT compiler: under the
  // sanitizers' slow unwinding (see CMakeLists.txt) the JIT's registration
  // of unwind tables deadlocks inside the unwinder.
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  // Keep the pointer off the saver's never-start corner and still.
  std::system("xdotool mousemove 10 10 > /dev/null 2>&1");

  pid_t pid = 0;
  char program[] = PATTERN32_PATH;
  char run[] = "/s";
  char* argv[] = {program, run, nullptr};
  ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);

  Window window = FindSaverWindow(Clock::now() + std::chrono::seconds(15));
  int status = 0;
  bool exited = false;
  if (window != 0) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, screenWidth);
    EXPECT_EQ(attributes.height, screenHeight);

    bool drawn = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !drawn && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      drawn = HasColour(display, window, attributes.width, attributes.height);
    }
    EXPECT_TRUE(drawn) << "the screen stayed black";

    std::system(("xdotool key --window " + std::to_string(window) + " a > /dev/null 2>&1").c_str());
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } else {
    ADD_FAILURE() << "no \"Screen Saver\" window appeared";
  }
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  XCloseDisplay(display);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(exited) << "the saver did not end on the key";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
