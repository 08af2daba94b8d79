// The X server going away under a running saver (the display server
// restarted, the session ended): the run ends at once with a message and
// status 1, on either presentation path, and never hangs or crashes on the
// dead connection. Each run gets a private Xvfb that the test kills.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace {

// The display name of a private Xvfb, which says its number on its output
// once it is ready; empty when it does not start.
std::string displayOf(Process& server) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end && server.running()) {
    const std::string out = server.out();
    if (!out.empty() && out.back() == '\n') return ":" + out.substr(0, out.size() - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

TEST(DisplayLoss, TheRunEndsWithAMessageAndStatusOne) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* path;
    int signal;  // what the server dies of
  } cases[] = {{"framebuffer", SIGKILL}, {"framebuffer", SIGTERM}, {"gl", SIGKILL},
               {"gl", SIGTERM},          {"framebuffer", SIGKILL}, {"gl", SIGKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.signal == SIGKILL ? ", SIGKILL" : ", SIGTERM"));
    Process server({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24",
                    "-nolisten", "tcp"});
    const std::string display = displayOf(server);
    ASSERT_FALSE(display.empty()) << server.err();
    Process saver({TEST_SAVER_PATH, "/s", "--present", c.path},
                  {"DISPLAY=" + display, "XSCREENSAVER_WINDOW="});
    ASSERT_TRUE(saver.waitForOutput("WM_ERASEBKGND", 20000)) << saver.err();
    // Into the run: timer messages, pixels drawn and presented.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(server.pid(), c.signal);
    ASSERT_TRUE(server.wait(10000));
    // At once as a rule; the limit is generous for slow CI.
    ASSERT_TRUE(saver.wait(5000)) << "the saver hangs on the lost display";
    EXPECT_EQ(saver.exitStatus(), 1) << saver.err();
    EXPECT_NE(saver.err().find("the connection to the X display is lost"), std::string::npos)
        << saver.err();
  }
}

}  // namespace
