// plasma32 on a real display: it runs full screen and ends on a key. Needs
// an X display (Xvfb in CI) and xdotool; skipped when there is none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

// The first window named name, as xdotool finds it; empty when none.
std::string FindWindow(const char* name) {
  std::string command = std::string("xdotool search --onlyvisible --name '^") + name + "$' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char line[64] = {};
  std::string id;
  if (fgets(line, sizeof line, pipe)) id = std::string(line, strcspn(line, "\n"));
  pclose(pipe);
  return id;
}

// Waits up to timeout for the child to end; its wait status, or -1.
int WaitFor(pid_t child, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// Distinct pixel values on a coarse grid over the whole screen.
int ScreenColours() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  Window root = DefaultRootWindow(display);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
  std::set<unsigned long> colours;
  if (image != nullptr) {
    for (int y = 0; y < height; y += 8) {
      for (int x = 0; x < width; x += 8) colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return static_cast<int>(colours.size());
}

TEST(Plasma32Display, RunsFullScreenAndEndsOnAKey) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) GTEST_SKIP() << "no X display";
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";

  // Settings of its own, and the cursor away from the never-start corner.
  char dir[] = "/tmp/plasma32_smoke_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  setenv("SAVERS_WINDOWS_DIR", dir, 1);
  std::system("xdotool mousemove 10 10 > /dev/null 2>&1");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(PLASMA32_PATH, "plasma32", "/s", static_cast<char*>(nullptr));
    _exit(127);
  }

  std::string window;
  for (int i = 0; i < 100 && window.empty(); i++) {
    if (WaitFor(child, std::chrono::milliseconds(100)) != -1) break;  // ended early
    window = FindWindow("Screen Saver");
  }
  if (window.empty()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "no \"Screen Saver\" window appeared";
  }

  // Full screen: the window covers the display.
  std::string geometry = "xdotool getwindowgeometry --shell " + window;
  FILE* pipe = popen(geometry.c_str(), "r");
  int width = 0, height = 0;
  char line[128];
  while (pipe && fgets(line, sizeof line, pipe)) {
    std::sscanf(line, "WIDTH=%d", &width);
    std::sscanf(line, "HEIGHT=%d", &height);
  }
  if (pipe) pclose(pipe);
  EXPECT_EQ(width, screenWidth);
  EXPECT_EQ(height, screenHeight);

  // The growing picture is shown again after 2 s: by then the screen holds
  // many colours.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_GT(ScreenColours(), 16);
  EXPECT_EQ(WaitFor(child, std::chrono::milliseconds(1)), -1) << "ended before the key";
  std::system(("xdotool windowfocus --sync " + window + " > /dev/null 2>&1").c_str());
  std::system("xdotool key space > /dev/null 2>&1");

  int status = WaitFor(child, std::chrono::seconds(10));
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "plasma32 did not end on the key";
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string remove = std::string("rm -rf ") + dir;
  std::system(remove.c_str());
}

}  // namespace
