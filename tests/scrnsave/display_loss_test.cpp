// The X server going away under a running saver (the display server
// restarted, the session ended): the run ends at once with a message and
// status 1, on either presentation path, and never hangs or crashes on the
// dead connection. Each run gets a private Xvfb that the test kills.
// Displays the saver cannot use as asked get a message too: an 8-bit
// PseudoColor one is refused, and OpenGL that cannot be had says so.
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

TEST(OddDisplays, APaletteDisplayIsRefusedWithAMessage) {
  PrivateXServer x("640x480x8");
  if (x.unavailable() == "Xvfb is not installed") GTEST_SKIP() << x.unavailable();
  ASSERT_EQ(x.unavailable(), "");
  Process saver({TEST_SAVER_PATH, "/s"}, {"DISPLAY=" + x.display(), "XSCREENSAVER_WINDOW="});
  ASSERT_TRUE(saver.wait(20000)) << "the saver runs on a display where it shows nothing";
  EXPECT_EQ(saver.exitStatus(), 1) << saver.err();
  EXPECT_NE(saver.err().find("the X display keeps its colours in a colour map"),
            std::string::npos)
      << saver.err();
}

TEST(OddDisplays, OpenGlAskedForWithoutGlxSaysItUsesTheFramebuffer) {
  PrivateXServer x("640x480x24", {"-extension", "GLX"});
  if (x.unavailable() == "Xvfb is not installed") GTEST_SKIP() << x.unavailable();
  ASSERT_EQ(x.unavailable(), "");
  Process saver({TEST_SAVER_PATH, "/s", "--present", "gl"},
                {"DISPLAY=" + x.display(), "XSCREENSAVER_WINDOW="});
  ASSERT_TRUE(saver.waitForOutput("WM_ERASEBKGND", 20000)) << saver.err();
  kill(saver.pid(), SIGTERM);
  ASSERT_TRUE(saver.wait(10000));
  EXPECT_EQ(saver.exitStatus(), 0) << saver.err();
  EXPECT_NE(saver.err().find("no OpenGL presentation"), std::string::npos) << saver.err();
  EXPECT_NE(saver.err().find("the framebuffer instead"), std::string::npos) << saver.err();
}

}  // namespace
