// The host program headless: what --describe prints for each module, a
// frame of a run of each module on the virtual clock, a run whose control
// changes, and the clear errors of a module that cannot be run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/png.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// One row per module under test. The name serves twice: as the suffix of the test's name, so it
// may hold only letters, digits and underscores, and as the stem of the expected text file in
// DESCRIBE_DIR, so "stain" needs a stain.txt there.
struct HostModule {
  std::string name;
  const char* path;
  // Whether a changed control makes a new picture at once; Plasma takes it
  // with its next image.
  bool changeRedraws;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const HostModule& m) { return out << m.name; }

const HostModule kModules[] = {
    {"stain", STAIN_MODULE_PATH, true},
    {"pattern", PATTERN_MODULE_PATH, true},
    {"plasma", PLASMA_MODULE_PATH, false},
    {"cyclic", CYCLIC_MODULE_PATH, true},
    {"poly", POLY_MODULE_PATH, true}};

// Reads in binary so the comparison is byte for byte. A file that can't be opened gives an empty
// string, which then shows up as a mismatch with the host's output.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HostRun : public ::testing::TestWithParam<HostModule> {
 protected:
  // A headless run of 96 x 64 pixels, its last frame read back.
  sub::PngImage Frame(std::vector<std::string> extra, const std::string& png) {
    // The fixed start tick gives each run the same starting point on the virtual clock, which the
    // comparison of two runs rests on.
    std::vector<std::string> args = {HOST_PATH, GetParam().path, "--headless", "--size", "96x64",
                                     "--start-tick", "90000", "--png", dir_.file(png)};
    args.insert(args.end(), extra.begin(), extra.end());
    Process host(args);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method returns an image. After a failure the image may be unfilled, so the caller asserts
    // its format and size before relying on it.
    EXPECT_TRUE(host.wait(60000)) << "the host did not end";
    EXPECT_EQ(host.exitStatus(), 0) << host.err();
    sub::PngImage image;
    EXPECT_TRUE(sub::ReadPng(dir_.file(png).c_str(), image));
    return image;
  }
  // gtest builds a new fixture for each test, so each starts with its own folder. Within one test
  // the callers pass different file names, so a run that wrote nothing can't pass by reading back
  // an earlier frame.
  TempDir dir_{"host"};
};

TEST_P(HostRun, DescribePrintsTheControlsAndTexts) {
  Process host({HOST_PATH, GetParam().path, "--describe"});
  ASSERT_TRUE(host.wait(30000));
  EXPECT_EQ(host.exitStatus(), 0) << host.err();
  EXPECT_EQ(host.out(), FileText(std::string(DESCRIBE_DIR) + "/" + GetParam().name + ".txt"));
}

TEST_P(HostRun, AHeadlessRunDrawsTheSameFrameFromTheSameStart) {
  const sub::PngImage frame = Frame({"--steps", "300"}, "a.png");
  const sub::PngImage again = Frame({"--steps", "300"}, "b.png");
  ASSERT_TRUE(frame.indexed);
  ASSERT_EQ(frame.width, 96);
  ASSERT_EQ(frame.height, 64);
  EXPECT_EQ(frame.pixels, again.pixels);
  // A picture in the animated entries, in many of them.
  std::vector<bool> seen(256, false);
  int animated = 0;
  for (uint8_t index : frame.pixels) {
    // Counts distinct indices from 10 to 244, each at its first appearance: 500 pixels of index 12
    // add one. The test needs at least 21 different ones, so a blank or nearly flat picture fails.
    if (index >= 10 && index < 245 && !seen[index]) ++animated;
    seen[index] = true;
  }
  EXPECT_GT(animated, 20);
  // A change of control 1 early in the run.
  const sub::PngImage changed = Frame({"--steps", "300", "--change", "2:1=7"}, "c.png");
  // Checks both directions: where changeRedraws is false, as for Plasma, the frame must still
  // equal the unchanged run's.
  EXPECT_EQ(changed.pixels != frame.pixels, GetParam().changeRedraws);
}

// The generator ends each test name with the module's name, where gtest would otherwise put the
// row's index.
INSTANTIATE_TEST_SUITE_P(Modules, HostRun, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<HostModule>& info) {
                           return info.param.name;
                         });

TEST(HostFrames, EveryFrameOfAStainRunKeepsTheLastColumnBlack) {
  TempDir dir("frames");
  Process host({HOST_PATH, STAIN_MODULE_PATH, "--headless", "--size", "40x30", "--steps", "60",
                "--frames-every", "20", "--frames", dir.file("f%03d.png")});
  ASSERT_TRUE(host.wait(30000));
  ASSERT_EQ(host.exitStatus(), 0) << host.err();
  // 60 steps with a frame every 20 give these three files, numbered by step and padded to three
  // digits by %03d.
  for (const char* name : {"f020.png", "f040.png", "f060.png"}) {
    sub::PngImage image;
    ASSERT_TRUE(sub::ReadPng(dir.file(name).c_str(), image)) << name;
    // Rows lie one after another, so column 39, the last of 40, is at y * width + 39: for y = 2
    // that is 119.
    for (int y = 0; y < image.height; ++y) EXPECT_EQ(image.pixels[y * image.width + 39], 0) << name;
  }
}

struct FailureCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* says;
};

TEST(HostErrors, AModuleThatCannotRunIsAClearError) {
  TempDir dir("errors");
  {
    // The inner block closes the stream, so the text is on disk before the host opens the file.
    std::ofstream text(dir.file("text.so"));
    text << "not a library\n";
  }
  // Status 1 goes with a module that can't be loaded or used, 2 with a command line the host
  // rejects. The says text need only occur somewhere in the error output.
  const FailureCase cases[] = {
      {"missing", {dir.file("none.so")}, 1, "there is no module file"},
      {"missing names the folder", {dir.file("none.so")}, 1,
       "; the build puts the modules in " MODULE_BUILD_DIR "\n"},
      {"text", {dir.file("text.so")}, 1, "is not a module library"},
      {"plain library", {PROBE_LIBRARY_PATH}, 1, "not a graphics module"},
      {"no MODULE", {NO_ENTRY_MODULE_PATH}, 1, "lacks the export MODULE"},
      {"no heap", {NO_HEAP_MODULE_PATH}, 1, "refused to load"},
      {"no module named", {}, 2, "which module?"},
      {"no value", {STAIN_MODULE_PATH, "--set", "5"}, 2, "--set needs N=V"},
      {"bad control", {STAIN_MODULE_PATH, "--set", "5=1"}, 2,
       "--set 5=1: the control number must be 1 to 4"},
      {"bad value", {STAIN_MODULE_PATH, "--set", "1=40000"}, 2,
       "--set 1=40000: the value must be -32768 to 32767"},
      {"bad change", {STAIN_MODULE_PATH, "--headless", "--change", "3:0=1"}, 2,
       "--change 3:0=1: the control number must be 1 to 4"},
      {"png on display", {STAIN_MODULE_PATH, "--png", "x.png"}, 2, "for --headless runs"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {HOST_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Process host(args);
    ASSERT_TRUE(host.wait(30000));
    EXPECT_EQ(host.exitStatus(), c.status);
    EXPECT_NE(host.err().find(c.says), std::string::npos) << host.err();
  }
}

// The savers and the host read the options of a headless run the same way:
// a frame pattern with %% in it, and a start tick beyond 2^31 (the virtual
// clock is 32 bits wide and wraps on its way).
TEST(FrontEnds, ReadTheSameHeadlessOptions) {
  struct Program {
    const char* name;
    std::vector<std::string> run;  // a headless run of four steps
  };
  // Both programs make four steps at 48 x 32 but spell it differently (--timers and --steps); the
  // options under test are appended unchanged to either.
  const Program programs[] = {
      {"stain32", {STAIN32_PATH, "/s", "--headless", "48x32", "--timers", "4"}},
      {"modulehost", {HOST_PATH, STAIN_MODULE_PATH, "--headless", "--size", "48x32", "--steps", "4"}},
  };
  struct Options {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> files;  // what the run writes, in its folder
  };
  // Four steps with a frame every two write frames 2 and 4, and %% becomes a single percent sign:
  // f%_2.png and f%_4.png. 4294967295 is the largest 32-bit value, so the clock's first advance
  // carries it past zero.
  const Options table[] = {
      {"%% in the frame pattern", {"--frames-every", "2", "--frames", "f%%_%d.png"},
       {"f%_2.png", "f%_4.png"}},
      {"a start tick beyond 2^31", {"--start-tick", "3000000000", "--png", "last.png"},
       {"last.png"}},
      {"a start tick that wraps", {"--start-tick", "4294967295", "--png", "last.png"},
       {"last.png"}},
  };
  for (const Program& program : programs) {
    for (const Options& options : table) {
      SCOPED_TRACE(std::string(program.name) + ": " + options.what);
      TempDir dir("frontends");
      std::vector<std::string> args = program.run;
      // Arguments containing .png are file names and go into the test's folder; option names and
      // numbers pass through as they are.
      for (const std::string& arg : options.args)
        args.push_back(arg.find(".png") != std::string::npos ? dir.file(arg) : arg);
      Process run(args);
      ASSERT_TRUE(run.wait(60000));
      EXPECT_EQ(run.exitStatus(), 0) << run.err();
      for (const std::string& file : options.files) {
        sub::PngImage image;
        EXPECT_TRUE(sub::ReadPng(dir.file(file).c_str(), image)) << file;
        EXPECT_EQ(image.width, 48) << file;
      }
    }
  }
}

TEST(HostCommandLine, AnswersHelpAndVersion) {
  for (const char* help : {"-h", "--help"}) {
    Process host({HOST_PATH, help});
    ASSERT_TRUE(host.wait(30000));
    EXPECT_EQ(host.exitStatus(), 0);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // help text may change freely.
    EXPECT_EQ(host.out().rfind("usage: modulehost MODULE", 0), 0u) << host.out();
  }
  Process host({HOST_PATH, "--version"});
  ASSERT_TRUE(host.wait(30000));
  EXPECT_EQ(host.exitStatus(), 0);
  EXPECT_EQ(host.out(), "modulehost (palette-savers) " SAVERS_VERSION "\n");
}

}  // namespace
