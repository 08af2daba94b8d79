// The test saver program started as a process: what main and the command
// line answer, and a headless run to a PNG file. No display needed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/png.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

struct ExitCase {
  std::vector<std::string> args;
  int status;
  const char* stream;  // "out" or "err"
  const char* text;
  const char* display = "";  // the value of DISPLAY
};

TEST(SaverProgram, AnswersItsCommandLine) {
  const ExitCase cases[] = {
      // Without a display the setup request says so.
      {{}, 1, "err", "cannot show the setup dialog: there is no display"},
      {{"/c"}, 1, "err", "cannot show the setup dialog: there is no display"},
      {{"/a"}, 1, "err", "the X screen-saver daemon locks the screen"},
      {{"/q"}, 2, "err", "usage: scrnsave_test_saver"},
      {{"/p"}, 2, "err", "/p needs a window id"},
      {{"--help"}, 0, "out", "usage: scrnsave_test_saver"},
      {{"-h"}, 0, "out", "usage: scrnsave_test_saver"},
      // The usage text says how a run ends and where the settings live.
      {{"--help"}, 0, "out", "ends on a key, a mouse button"},
      {{"--help"}, 0, "out", "Settings: control.ini in $SAVERS_WINDOWS_DIR"},
      {{"--version"}, 0, "out", "scrnsave_test_saver (palette-savers) " SAVERS_VERSION "\n"},
      // A run without a display names the variable.
      {{"/s"}, 1, "err", "no X display to run on: DISPLAY is not set"},
      {{"/s"}, 1, "err", "cannot open the X display \":9999\" named by DISPLAY", ":9999"},
      {{"/c"}, 1, "err", "cannot show the setup dialog: there is no display to show the dialog on "
                         "(cannot open the X display \":9999\" named by DISPLAY)", ":9999"},
  };
  for (const ExitCase& c : cases) {
    std::vector<std::string> args{TEST_SAVER_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.size() > 1 ? args[1] : "(no argument)");
    // The daemon's variable must not turn the bare start into a run.
    Process p(args, {"XSCREENSAVER_WINDOW=", std::string("DISPLAY=") + c.display,
                     "WAYLAND_DISPLAY="});
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait(20000));
    EXPECT_EQ(p.exitStatus(), c.status);
    const std::string text = std::string(c.stream) == "out" ? p.out() : p.err();
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

TEST(SaverProgram, RunsHeadlessToAPng) {
  TempDir files("scrnsave_program");
  const std::string png = files.file("program.png");
  Process p({TEST_SAVER_PATH, "/s", "--headless", "40x30", "--timers", "3", "--png", png});
  ASSERT_TRUE(p.wait(20000));
  EXPECT_EQ(p.exitStatus(), 0) << p.err();
  EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(png.c_str(), image));
  ASSERT_EQ(image.width, 40);
  ASSERT_EQ(image.height, 30);
  ASSERT_TRUE(image.indexed);
  EXPECT_EQ(image.pixels[0], 255);       // left half white
  EXPECT_EQ(image.pixels[20 + 2], 255);  // the third timer message's pixel
  EXPECT_EQ(image.pixels[20 + 3], 0);
  EXPECT_EQ(image.pixels[40 * 29 + 39], 0);
}

// A run told to end by a signal ends the normal way: the saver window is
// destroyed, so the saver cleans up, and the program exits with 0.
TEST(SaverProgram, TerminationSignalsEndAHeadlessRunTheNormalWay) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Process p({TEST_SAVER_PATH, "/s", "--headless", "40x30", "--timers", "100000000"});
    ASSERT_TRUE(p.waitForOutput("WM_ERASEBKGND", 20000)) << p.err();
    kill(p.pid(), signal);
    ASSERT_TRUE(p.wait(5000));
    EXPECT_EQ(p.exitStatus(), 0) << p.err();
    EXPECT_NE(p.out().find("test saver: WM_DESTROY"), std::string::npos);
  }
}

// A screen larger than the memory the program may have: a message and
// status 1, never an exception escaping (which aborts with 134).
TEST(SaverProgram, AScreenBeyondTheMemoryLimitEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer does not run under a memory limit";
#endif
  Process p({"/bin/sh", "-c",
             "ulimit -v 200000 && exec \"$0\" /s --headless 16384x16384 --timers 1",
             TEST_SAVER_PATH});
  ASSERT_TRUE(p.wait(20000));
  EXPECT_EQ(p.exitStatus(), 1) << p.err();
  EXPECT_NE(p.err().find("not enough memory for a saver window of 16384 x 16384"),
            std::string::npos) << p.err();
}

TEST(SaverProgram, ARefusedStartWithAPngAskedForFails) {
  TempDir files("scrnsave_program");
  const std::string png = files.file("refused.png");
  Process p({TEST_SAVER_PATH, "/s", "--headless", "40x30", "--timers", "3", "--png", png},
            {"TEST_SAVER_REFUSES=1"});
  ASSERT_TRUE(p.wait(20000));
  EXPECT_EQ(p.exitStatus(), 1);
  EXPECT_NE(p.err().find("the saver refused to start"), std::string::npos) << p.err();
}

}  // namespace
