// The X server going away under a running saver (the display server
// restarted, the session ended): the run ends at once with a message and
// status 1, on either presentation path, and never hangs or crashes on the
// dead connection. Each run gets a private Xvfb that the test kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/private_x.h"
#include "tests/support/process.h"

namespace {

TEST(DisplayLoss, TheRunEndsWithAMessageAndStatusOne) {
  struct Case {
    const char* path;
    int signal;  // what the server dies of
  } cases[] = {{"framebuffer", SIGKILL}, {"framebuffer", SIGTERM}, {"gl", SIGKILL},
               {"gl", SIGTERM},          {"framebuffer", SIGKILL}, {"gl", SIGKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.signal == SIGKILL ? ", SIGKILL" : ", SIGTERM"));
    PrivateXServer x("640x480x24");
    if (x.unavailable() == "Xvfb is not installed") GTEST_SKIP() << x.unavailable();
    ASSERT_EQ(x.unavailable(), "");
    Process& server = x.process();
    Process saver({TEST_SAVER_PATH, "/s", "--present", c.path},
                  {"DISPLAY=" + x.display(), "XSCREENSAVER_WINDOW="});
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
