// stain32 on a real X display (Xvfb in CI): it runs full screen and ends on
// a key press. Skipped when no display can be opened.
#include <gtest/gtest.h>
// After the test framework: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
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

extern char** environ;

namespace {

// The output of a shell command, trimmed of its last line break.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Waits up to the given time for the process to end; its exit status, or
// -1 if it is still running.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

TEST(StainGui, RunsFullScreenAndEndsOnAKey) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) GTEST_SKIP() << "no X display";
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";

  std::string dir = testing::TempDir() + "stain_gui_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  setenv("SAVERS_WINDOWS_DIR", dir.c_str(), 1);
  // The mouse away from the never-start corner.
  Output("xdotool mousemove 10 10");

  const char* argv[] = {STAIN32_PATH, "/s", nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, STAIN32_PATH, nullptr, nullptr, const_cast<char**>(argv), environ), 0);

  // The full-screen window appears.
  std::string window;
  for (int i = 0; i < 250 && window.empty(); i++) {
    window = Output("xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | head -n 1");
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (window.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "no \"Screen Saver\" window appeared";
  }
  std::string geometry = Output("xdotool getwindowgeometry --shell " + window + " | grep -E 'WIDTH|HEIGHT'");
  EXPECT_EQ(geometry, "WIDTH=" + std::to_string(screenWidth) + "\nHEIGHT=" + std::to_string(screenHeight));

  // Let it draw for a moment, then press a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(WaitForExit(pid, std::chrono::milliseconds(0)), -1) << "ended before the key";
  Output("xdotool key space");  // through XTEST, as a keyboard would
  int status = WaitForExit(pid, std::chrono::seconds(10));
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 0) << "stain32 did not end on the key";
  std::filesystem::remove_all(dir);
}

}  // namespace
