// The host program headless: what --describe prints for each module, a
// frame of a run of each module on the virtual clock, a run whose control
// changes, the clear errors of a module that cannot be run or whose file
// is damaged, which file a name loads, and a run ended by SIGHUP.
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/png.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

struct HostModule {
  std::string name;
  const char* path;
  // Whether a changed control makes a new picture at once; Plasma takes it
  // with its next image.
  bool changeRedraws;
};

std::ostream& operator<<(std::ostream& out, const HostModule& m) { return out << m.name; }

const HostModule kModules[] = {
    {"stain", STAIN_MODULE_PATH, true},
    {"pattern", PATTERN_MODULE_PATH, true},
    {"plasma", PLASMA_MODULE_PATH, false},
    {"cyclic", CYCLIC_MODULE_PATH, true},
    {"poly", POLY_MODULE_PATH, true}};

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
    std::vector<std::string> args = {HOST_PATH, GetParam().path, "--headless", "--size", "96x64",
                                     "--start-tick", "90000", "--png", dir_.file(png)};
    args.insert(args.end(), extra.begin(), extra.end());
    Process host(args);
    EXPECT_TRUE(host.wait(60000)) << "the host did not end";
    EXPECT_EQ(host.exitStatus(), 0) << host.err();
    sub::PngImage image;
    EXPECT_TRUE(sub::ReadPng(dir_.file(png).c_str(), image));
    return image;
  }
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
    if (index >= 10 && index < 245 && !seen[index]) ++animated;
    seen[index] = true;
  }
  EXPECT_GT(animated, 20);
  // A change of control 1 early in the run.
  const sub::PngImage changed = Frame({"--steps", "300", "--change", "2:1=7"}, "c.png");
  EXPECT_EQ(changed.pixels != frame.pixels, GetParam().changeRedraws);
}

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
  for (const char* name : {"f020.png", "f040.png", "f060.png"}) {
    sub::PngImage image;
    ASSERT_TRUE(sub::ReadPng(dir.file(name).c_str(), image)) << name;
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
    std::ofstream text(dir.file("text.so"));
    text << "not a library\n";
  }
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

// A module file cut short or with damaged headers is found out before the
// loader maps it (it would fault inside the loader), and the error says
// what is wrong.
TEST(HostErrors, ADamagedModuleFileIsAClearError) {
  TempDir dir("damaged");
  const std::string good = FileText(STAIN_MODULE_PATH);
  ASSERT_GT(good.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr h;
  std::memcpy(&h, good.data(), sizeof h);
  auto segment = [&good, &h](int i) {
    Elf64_Phdr p;
    std::memcpy(&p, good.data() + h.e_phoff + i * sizeof p, sizeof p);
    return p;
  };
  // The end of the segments' bytes in the file, and the first loaded
  // segment with bytes in the file.
  size_t segmentsEnd = 0;
  int firstLoad = -1, dynamicAt = -1;
  for (int i = 0; i < h.e_phnum; ++i) {
    const Elf64_Phdr p = segment(i);
    segmentsEnd = std::max<size_t>(segmentsEnd, p.p_offset + p.p_filesz);
    if (p.p_type == PT_LOAD && p.p_filesz > 0 && firstLoad < 0) firstLoad = i;
    if (p.p_type == PT_DYNAMIC) dynamicAt = i;
  }
  ASSERT_GE(firstLoad, 0);
  ASSERT_GE(dynamicAt, 0);
  auto edited = [&good](size_t at, const void* bytes, size_t n) {
    std::string copy = good;
    std::memcpy(copy.data() + at, bytes, n);
    return copy;
  };
  const uint64_t pastTheEnd = good.size();
  const uint16_t otherMachine = h.e_machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
  const uint16_t executable = ET_EXEC;
  const uint8_t class32 = ELFCLASS32;
  // The dynamic section's string table moved far outside the file.
  std::string farStrings = good;
  {
    const Elf64_Phdr d = segment(dynamicAt);
    for (size_t at = d.p_offset; at + sizeof(Elf64_Dyn) <= d.p_offset + d.p_filesz;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn e;
      std::memcpy(&e, farStrings.data() + at, sizeof e);
      if (e.d_tag != DT_STRTAB) continue;
      e.d_un.d_ptr = 0x7fff0000;
      std::memcpy(farStrings.data() + at, &e, sizeof e);
    }
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut inside its header", good.substr(0, 40), "cut short"},
      {"cut inside its program headers", good.substr(0, h.e_phoff + 20), "program headers end past"},
      {"cut amid its segments", good.substr(0, segmentsEnd / 2), "ends past the file"},
      {"cut one byte short", good.substr(0, segmentsEnd - 1), "ends past the file"},
      {"program headers past the end",
       edited(offsetof(Elf64_Ehdr, e_phoff), &pastTheEnd, sizeof pastTheEnd), "program headers"},
      {"a segment past the end",
       edited(h.e_phoff + firstLoad * sizeof(Elf64_Phdr) + offsetof(Elf64_Phdr, p_offset),
              &pastTheEnd, sizeof pastTheEnd),
       "ends past the file"},
      {"another machine", edited(offsetof(Elf64_Ehdr, e_machine), &otherMachine, 2),
       "another machine"},
      {"another class", edited(EI_CLASS, &class32, 1), "32-bit"},
      {"a program", edited(offsetof(Elf64_Ehdr, e_type), &executable, 2), "not a shared library"},
      {"its strings elsewhere", farStrings, "string table lies outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream(dir.file("bad.so"), std::ios::binary) << c.bytes;
    }
    Process host({HOST_PATH, dir.file("bad.so"), "--describe"});
    ASSERT_TRUE(host.wait(30000));
    EXPECT_EQ(host.exitStatus(), 1) << "ended by a signal? " << host.err();
    EXPECT_NE(host.err().find("bad.so is not a module library: "), std::string::npos) << host.err();
    EXPECT_NE(host.err().find(c.says), std::string::npos) << host.err();
  }
}

// A name without a folder means a file in the current folder, as it is
// checked there: never a library of that name on the loader's search path.
TEST(HostLoading, ANameWithoutAFolderLoadsTheFileInTheCurrentFolder) {
  TempDir dir("names");
  // A name the loader knows from its search path, and that none of the
  // host's own libraries asks for.
  std::filesystem::copy_file(STAIN_MODULE_PATH, dir.file("libz.so.1"));
  Process reference({HOST_PATH, STAIN_MODULE_PATH, "--describe"});
  ASSERT_TRUE(reference.wait(30000));
  ASSERT_EQ(reference.exitStatus(), 0) << reference.err();
  const std::filesystem::path module(STAIN_MODULE_PATH);
  const struct {
    const char* what;
    std::string folder, name;
  } cases[] = {
      {"the module's own name", module.parent_path().string(), module.filename().string()},
      {"a system library's name", dir.path(), "libz.so.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Process host({"/bin/sh", "-c", "cd '" + c.folder + "' && exec '" HOST_PATH "' '" + c.name +
                                       "' --describe"});
    ASSERT_TRUE(host.wait(30000));
    EXPECT_EQ(host.exitStatus(), 0) << host.err();
    EXPECT_EQ(host.out(), reference.out());
  }
}

// SIGHUP (the terminal gone) ends a run as SIGTERM does: the frames
// written are whole and no temporary file is left; a temporary file that a
// killed run left goes at the next run's first frame.
TEST(HostSignals, SighupEndsARunAndLeavesOnlyWholeFrames) {
  TempDir dir("hangup");
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string stale = "f7.png.tmp" + std::to_string(dead) + "-0";
  {
    std::ofstream(dir.file(stale)) << "half a picture";
  }
  Process host({HOST_PATH, STAIN_MODULE_PATH, "--headless", "--size", "320x240", "--steps",
                "100000000", "--frames-every", "1", "--frames", dir.file("f%d.png")});
  ASSERT_TRUE(host.started());
  for (int i = 0; i < 2000 && !std::filesystem::exists(dir.file("f3.png")) && !host.wait(0); ++i)
    usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(dir.file("f3.png"))) << host.err();
  ASSERT_EQ(kill(host.pid(), SIGHUP), 0);
  ASSERT_TRUE(host.wait(20000)) << "SIGHUP did not end the run";
  EXPECT_EQ(host.exitStatus(), 0) << "ended by the signal? " << host.err();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    sub::PngImage image;
    EXPECT_TRUE(sub::ReadPng(entry.path().c_str(), image)) << name;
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
  const Program programs[] = {
      {"stain32", {STAIN32_PATH, "/s", "--headless", "48x32", "--timers", "4"}},
      {"modulehost", {HOST_PATH, STAIN_MODULE_PATH, "--headless", "--size", "48x32", "--steps", "4"}},
  };
  struct Options {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> files;  // what the run writes, in its folder
  };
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
    EXPECT_EQ(host.out().rfind("usage: modulehost MODULE", 0), 0u) << host.out();
  }
  Process host({HOST_PATH, "--version"});
  ASSERT_TRUE(host.wait(30000));
  EXPECT_EQ(host.exitStatus(), 0);
  EXPECT_EQ(host.out(), "modulehost (palette-savers) " SAVERS_VERSION "\n");
}

}  // namespace
