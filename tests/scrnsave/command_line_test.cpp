// The command line: the platform's switches, the X screen-saver daemon's
// conventions and the substitute's options, good and bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "substitute_scrnsave.h"

namespace {

// Feeds argument lists to SubParseCommandLine and checks either the command it fills in or the
// error text it gives. One table holds lines that must be accepted and another holds lines that
// must be refused, while single tests cover the headless options, the root flag and the
// presentation path. They all go through parse(), which hands over the daemon's window as a plain
// argument, so no case has to set an environment variable.
struct Parsed {
  bool ok;
  SubCommandLine cmd;
  std::string error;
};

// A null daemonWindow stands for a variable that is not set, and "" for one that is set but empty.
// The list is taken by value, so adding the program name leaves the caller's row as it was.
Parsed parse(std::vector<const char*> args, const char* daemonWindow = nullptr) {
  args.insert(args.begin(), "saver");
  Parsed p;
  // The count includes the program name, so {"/p", "1234"} is passed as 3 and an empty row as 1.
  // The array has no closing null pointer: the count alone marks its end.
  p.ok = SubParseCommandLine(static_cast<int>(args.size()), args.data(), daemonWindow, &p.cmd,
                             &p.error);
  return p;
}

struct ModeCase {
  std::vector<const char*> args;
  const char* daemonWindow;
  SubSaverMode mode;
  // 0 where the command line leads to no particular window.
  unsigned long windowId;
  // Not the same as having an id: a preview has one and expects false here, while --root without
  // the daemon's window expects true with id 0.
  bool intoWindow;
};

class GoodCommandLines : public ::testing::TestWithParam<ModeCase> {};

TEST_P(GoodCommandLines, GiveTheirMode) {
  const ModeCase& c = GetParam();
  const Parsed p = parse(c.args, c.daemonWindow);
  // Stops the case here, since the fields of a refused command line mean nothing to compare.
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.cmd.mode, c.mode);
  EXPECT_EQ(p.cmd.windowId, c.windowId);
  EXPECT_EQ(p.cmd.intoWindow, c.intoWindow);
}

// The rows pair up spellings that must mean the same: / or -, either letter case, a value after a
// colon, an equals sign or as the next argument, and ids in decimal or hex (31457283 is
// 0x1e00003). 0xffffffff is the largest id accepted; the table of bad lines has the next number,
// 0x100000000. Rows keep bare pointers and run after this statement, so their strings must be
// literals.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodCommandLines,
    ::testing::Values(
        ModeCase{{}, nullptr, SubSaverMode::Setup, 0, false},
        ModeCase{{"/s"}, nullptr, SubSaverMode::Run, 0, false},
        ModeCase{{"-s"}, nullptr, SubSaverMode::Run, 0, false},
        ModeCase{{"/S"}, nullptr, SubSaverMode::Run, 0, false},
        ModeCase{{"/c"}, nullptr, SubSaverMode::Setup, 0, false},
        ModeCase{{"/c:1234"}, nullptr, SubSaverMode::Setup, 0, false},
        ModeCase{{"/a"}, nullptr, SubSaverMode::ChangePassword, 0, false},
        ModeCase{{"/p", "1234"}, nullptr, SubSaverMode::Preview, 1234, false},
        ModeCase{{"/p:0x4a00007"}, nullptr, SubSaverMode::Preview, 0x4a00007, false},
        ModeCase{{"-P", "0X1F"}, nullptr, SubSaverMode::Preview, 0x1f, false},
        ModeCase{{"--root"}, nullptr, SubSaverMode::Run, 0, true},
        ModeCase{{"-root"}, nullptr, SubSaverMode::Run, 0, true},
        ModeCase{{"--window-id", "0x1e00003"}, nullptr, SubSaverMode::Run, 0x1e00003, true},
        ModeCase{{"-window-id", "31457283"}, nullptr, SubSaverMode::Run, 31457283, true},
        ModeCase{{"--window-id=0xffffffff"}, nullptr, SubSaverMode::Run, 0xffffffff, true},
        ModeCase{{"/s", "--window-id", "77"}, nullptr, SubSaverMode::Run, 77, true},
        // The daemon's variable makes a bare start a run in its window, but
        // never overrides what was asked for.
        ModeCase{{}, "0x2c00001", SubSaverMode::Run, 0x2c00001, true},
        ModeCase{{"/c"}, "0x2c00001", SubSaverMode::Setup, 0, false},
        ModeCase{{"/s"}, "0x2c00001", SubSaverMode::Run, 0, false},
        // --root is the daemon's window when the daemon names one.
        ModeCase{{"--root"}, "0x2c00001", SubSaverMode::Run, 0x2c00001, true},
        ModeCase{{"-root"}, "77", SubSaverMode::Run, 77, true},
        ModeCase{{"--root"}, "", SubSaverMode::Run, 0, true},
        ModeCase{{"--window-id", "5"}, "0x2c00001", SubSaverMode::Run, 5, true},
        ModeCase{{"--headless", "64x48"}, nullptr, SubSaverMode::Run, 0, false},
        ModeCase{{"--help"}, nullptr, SubSaverMode::Help, 0, false},
        ModeCase{{"-h"}, nullptr, SubSaverMode::Help, 0, false},
        ModeCase{{"--version"}, nullptr, SubSaverMode::Version, 0, false}));

struct BadCase {
  std::vector<const char*> args;
  const char* daemonWindow;
  const char* reason;  // a piece of the error text
};

class BadCommandLines : public ::testing::TestWithParam<BadCase> {};

// Looks for a piece of the message only, so the wording around it may change. A row's reason must
// not be empty, because find would then match any text. What the command holds after a refusal is
// not checked.
TEST_P(BadCommandLines, AreRefusedWithAReason) {
  const BadCase& c = GetParam();
  const Parsed p = parse(c.args, c.daemonWindow);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error;
}

// Many rows begin with a valid --headless 8x8 because options such as --timers are refused without
// it, and the row is meant to fail on what follows. Several values sit just past a limit:
// 4294967296 is 2^32, one more than a 32-bit tick can hold. A frame pattern fails alike with no
// number in it (f.png) and with two (%d-%d.png).
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(
        BadCase{{"/p"}, nullptr, "needs a window id"},
        BadCase{{"/p", "0"}, nullptr, "not a window id"},
        BadCase{{"/p:12ab"}, nullptr, "not a window id"},
        BadCase{{"/p:-5"}, nullptr, "not a window id"},
        BadCase{{"/p:0x"}, nullptr, "not a window id"},
        BadCase{{"/p:0x100000000"}, nullptr, "not a window id"},
        BadCase{{"/p:99999999999999999999999"}, nullptr, "not a window id"},
        BadCase{{"/s", "/c"}, nullptr, "more than one"},
        BadCase{{"/s:3"}, nullptr, "takes no value"},
        BadCase{{"/x"}, nullptr, "unexpected argument"},
        BadCase{{"stray"}, nullptr, "unexpected argument"},
        BadCase{{"--frobnicate"}, nullptr, "unknown option"},
        BadCase{{"--window-id"}, nullptr, "needs a window id"},
        BadCase{{"--window-id", "window"}, nullptr, "not a window id"},
        BadCase{{"--root", "/c"}, nullptr, "go with /s or alone"},
        BadCase{{"--window-id", "5", "/p", "6"}, nullptr, "go with /s or alone"},
        BadCase{{}, "junk", "XSCREENSAVER_WINDOW"},
        BadCase{{"--root"}, "junk", "XSCREENSAVER_WINDOW"},
        BadCase{{"--present"}, nullptr, "auto, framebuffer or gl"},
        BadCase{{"--present", "vulkan"}, nullptr, "auto, framebuffer or gl"},
        BadCase{{"--headless", "64"}, nullptr, "WxH"},
        BadCase{{"--headless", "0x48"}, nullptr, "WxH"},
        BadCase{{"--headless", "20000x48"}, nullptr, "WxH"},
        BadCase{{"--timers", "5"}, nullptr, "needs --headless"},
        BadCase{{"--headless", "8x8", "--timers", "-1"}, nullptr, "--timers"},
        BadCase{{"--headless", "8x8", "--period", "0"}, nullptr, "--period"},
        BadCase{{"--headless", "8x8", "--start-tick", "4294967296"}, nullptr, "--start-tick"},
        BadCase{{"--headless", "8x8", "--png"}, nullptr, "--png"},
        BadCase{{"--headless", "8x8", "--frames-every", "2"}, nullptr, "go together"},
        BadCase{{"--headless", "8x8", "--frames-every", "2", "--frames", "f.png"}, nullptr,
                "exactly one %d"},
        BadCase{{"--headless", "8x8", "--frames-every", "2", "--frames", "%s.png"}, nullptr,
                "%d or %0Nd"},
        BadCase{{"--headless", "8x8", "--frames-every", "2", "--frames", "%d-%d.png"}, nullptr,
                "exactly one %d"},
        BadCase{{"--headless", "8x8", "/p", "5"}, nullptr, "--preview WxH"},
        BadCase{{"--headless", "8x8", "/c"}, nullptr, "not with /c"},
        BadCase{{"--headless", "8x8", "--root"}, nullptr, "draws into no window"},
        BadCase{{"--display-bits", "7"}, nullptr, "--display-bits"},
        BadCase{{"--min-timer-ms", "0"}, nullptr, "--min-timer-ms"},
        BadCase{{"--windowed", "100x100", "/p", "5"}, nullptr, "full-screen run only"},
        BadCase{{"--pointer", "1,1"}, nullptr, "needs --headless"},
        BadCase{{"--headless", "8x8", "--pointer", "5"}, nullptr, "X,Y"},
        BadCase{{"--headless", "8x8", "--pointer", "5,-1"}, nullptr, "X,Y"},
        BadCase{{"--headless", "8x8", "--pointer", "16384,0"}, nullptr, "X,Y"}));

// Mixes values joined by = with values given as the next argument. Width and height differ in each
// pair, so a swap of the two would show.
TEST(CommandLine, HeadlessOptionsAreRead) {
  const Parsed p =
      parse({"/s", "--headless", "64x48", "--start-tick=0xfffffff0", "--timers", "12",
             "--period", "16", "--png", "out.png", "--frames-every", "4", "--frames",
             "frame-%05d.png", "--display-bits", "24", "--min-timer-ms", "5", "--preview",
             "32x24", "--pointer=63,47"});
  ASSERT_TRUE(p.ok) << p.error;
  const SubSaverOptions& o = p.cmd.headlessOptions;
  EXPECT_TRUE(p.cmd.headless);
  EXPECT_EQ(o.width, 64);
  EXPECT_EQ(o.height, 48);
  // 16 below the wrap of a 32-bit count, so it must be read as unsigned.
  EXPECT_EQ(o.startTick, 0xfffffff0u);
  EXPECT_EQ(o.timers, 12);
  EXPECT_EQ(o.periodMs, 16u);
  EXPECT_EQ(o.pngPath, "out.png");
  EXPECT_EQ(o.framesEvery, 4);
  EXPECT_EQ(o.framesPattern, "frame-%05d.png");
  EXPECT_EQ(o.displayBits, 24);
  EXPECT_EQ(o.minTimerMs, 5u);
  EXPECT_EQ(o.previewWidth, 32);
  EXPECT_EQ(o.previewHeight, 24);
  EXPECT_TRUE(o.pointerGiven);
  // The last column of a 64-pixel-wide screen, as positions count from 0.
  EXPECT_EQ(o.pointerX, 63);
  EXPECT_EQ(o.pointerY, 47);
  // The flag tells a pointer left out from one asked for at 0,0.
  EXPECT_FALSE(parse({"--headless", "8x8"}).cmd.headlessOptions.pointerGiven);
}

}  // namespace

// The table of good lines does not look at the root flag. With the daemon's window named, the id
// takes the place of the root, so the two are never both set here.
TEST(CommandLine, RootIsTheRootWindowOnlyWithoutTheDaemonsWindow) {
  EXPECT_TRUE(parse({"--root"}).cmd.root);
  const Parsed p = parse({"--root"}, "0x2c00001");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.cmd.root);
  EXPECT_EQ(p.cmd.windowId, 0x2c00001u);
}

// The first row leaves the option out and pins the default, Auto.
TEST(CommandLine, PresentPathIsRead) {
  const struct {
    std::vector<const char*> args;
    SubPresentPath path;
  } cases[] = {
      {{"/s"}, SubPresentPath::Auto},
      {{"/s", "--present", "auto"}, SubPresentPath::Auto},
      {{"/s", "--present=framebuffer"}, SubPresentPath::Framebuffer},
      {{"--root", "--present", "gl"}, SubPresentPath::Gl},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    // Prints the row's last argument to tell the cases apart, so a row needs at least one argument
    // for back() to be valid.
    EXPECT_EQ(p.cmd.present, c.path) << c.args.back();
  }
}
