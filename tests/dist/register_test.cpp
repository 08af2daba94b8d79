// The commands that add the savers to the programs of the X screen-saver
// daemon (~/.xscreensaver) and take them out again, on fixture files: what
// the file held is kept, a second run changes nothing, the old file is kept
// as a backup, and the programs list reads as the daemon reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kBin = SAVERS_BIN_DIR;
const std::vector<std::string> kSavers = {"stain32", "pattern32", "plasma32", "cyclic32",
                                          "star32",  "sphere32",  "vortex32", "bezier32",
                                          "polygon32", "Blot", "Weft", "Haze", "Hoop",
                                          "Bead", "Eddy", "Arc", "Gem"};

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The entries of the programs resource as the daemon reads them: the
// resource's lines joined where a line ends in a backslash, the value split
// at each "\n", each entry trimmed; empty entries dropped.
std::vector<std::string> ProgramsOf(const std::string& text, const std::string& resource) {
  std::string value;
  bool inside = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!inside) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      name.erase(0, name.find_first_not_of(" \t"));
      name.erase(name.find_last_not_of(" \t") + 1);
      if (name != resource) continue;
      inside = true;
      line.erase(0, colon + 1);
    }
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      value += line;
      continue;
    }
    value += line;
    break;
  }
  std::vector<std::string> entries;
  size_t from = 0;
  while (from <= value.size()) {
    size_t next = value.find("\\n", from);
    if (next == std::string::npos) next = value.size();
    std::string entry = value.substr(from, next - from);
    for (char& c : entry)
      if (c == '\t') c = ' ';
    entry.erase(0, entry.find_first_not_of(' '));
    entry.erase(entry.find_last_not_of(' ') + 1);
    std::string squeezed;
    for (char c : entry)
      if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    if (!squeezed.empty()) entries.push_back(squeezed);
    from = next + 2;
  }
  return entries;
}

// The entry the register command writes for a saver, as the daemon reads it.
std::string OurEntry(const std::string& label, const std::string& program) {
  return "\"" + label + "\" " + kBin + "/" + program + " --root";
}

std::vector<std::string> OurEntries() {
  const char* labels[] = {"Stain", "Pattern", "Plasma", "Cyclic", "Star", "Sphere",
                          "Vortex", "Bezier", "Polygon", "Blot", "Weft", "Haze",
                          "Hoop", "Bead", "Eddy", "Arc", "Gem"};
  std::vector<std::string> entries;
  for (size_t i = 0; i < kSavers.size(); ++i) entries.push_back(OurEntry(labels[i], kSavers[i]));
  return entries;
}

// The command word of an entry: after "-", a visual ("GL:") and a name in
// quotes.
std::string CommandOf(std::string entry) {
  if (!entry.empty() && entry[0] == '-') entry.erase(0, entry.find_first_not_of("- "));
  const size_t colon = entry.find(':'), space = entry.find(' ');
  if (colon != std::string::npos && colon < space && entry[0] != '"' && entry[0] != '/')
    entry.erase(0, entry.find_first_not_of(' ', colon + 1));
  if (!entry.empty() && entry[0] == '"') {
    entry.erase(0, entry.find('"', 1) + 1);
    entry.erase(0, entry.find_first_not_of(' '));
  }
  return entry.substr(0, entry.find(' '));
}

struct CommandRun {
  int status;
  std::string out;
};

CommandRun Register(const std::string& home, bool remove) {
  std::vector<std::string> args{kBin + (remove ? "/palette-savers-unregister"
                                               : "/palette-savers-register")};
  Process p(args, {"HOME=" + home});
  EXPECT_TRUE(p.wait(30000));
  EXPECT_EQ(p.err(), "");
  return {p.exitStatus(), p.out()};
}

struct FileCase {
  const char* what;
  bool exists;
  std::string text;          // the fixture file
  std::vector<std::string> kept;  // its entries, as the daemon reads them
  std::vector<std::string> alreadyOurs;  // our entries it holds, left as they are
  bool restoredExactly;      // removing gives back the fixture byte for byte
};

std::vector<FileCase> Cases() {
  const std::string other = "mode:\t\tone\nselected:\t3\nlock:\t\tFalse\n";
  return {
      {"no file", false, "", {}, {}, false},
      {"a file without our lines", true,
       "# written by hand\n" + other +
           "programs:\t\t\t\t\t\t\t\t\\\n"
           "\t\t\t\tmaze --root\t\t\t\t\\n\\\n"
           "- GL:\t\t\t\tsuperquadrics --root\t\t\\n\\\n"
           "  \"Qix (solid)\"\tqix --root --solid\t\t\\n\\\n"
           "\n"
           "pointerHysteresis:\t10\n",
       {"maze --root", "- GL: superquadrics --root", "\"Qix (solid)\" qix --root --solid"},
       {},
       true},
      {"a file with our lines", true,
       "programs:\t\\\n"
       "  maze --root \\n\\\n"
       "- \"Stain\" " + kBin + "/stain32 --root \\n\\\n"
       "  pattern32 --root\n" + other,
       {"maze --root", "- \"Stain\" " + kBin + "/stain32 --root", "pattern32 --root"},
       {"- \"Stain\" " + kBin + "/stain32 --root", "pattern32 --root"},
       false},
      {"continuation lines", true,
       "programs: maze --root \\n\\\n"
       "  \"Attraction\" attraction --root \\\n"
       "      --mode balls \\\n"
       "      --points 3 \\n\\\n"
       "\t\t\t\t\t\t\\\n"
       "  qix --root \\\n"
       "      --solid\n" + other,
       {"maze --root", "\"Attraction\" attraction --root --mode balls --points 3",
        "qix --root --solid"},
       {},
       true},
  };
}

TEST(DaemonRegistration, AddsTheSaversKeepingTheFileAndTakesThemOutAgain) {
  for (const FileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    TempDir home("register");
    const std::string file = home.file(".xscreensaver");
    const std::string backup = home.file(".xscreensaver.before-palette-savers");
    if (c.exists) WriteText(file, c.text);

    // Added: what the file held, then every saver once.
    ASSERT_EQ(Register(home.path(), false).status, 0);
    const std::string added = ReadText(file);
    std::vector<std::string> entries = ProgramsOf(added, "programs");
    std::vector<std::string> expected = c.kept;
    if (!c.exists) {
      // No file: the daemon's default list comes first, where there is one.
      const std::vector<std::string> defaults =
          ProgramsOf(ReadText("/etc/X11/app-defaults/XScreenSaver"), "*programs");
      expected = defaults;
    }
    std::set<std::string> commands;
    for (const std::string& e : expected) commands.insert(CommandOf(e));
    for (const std::string& e : OurEntries()) {
      const std::string command = CommandOf(e);
      const std::string bare = command.substr(command.rfind('/') + 1);
      if (!commands.count(command) && !commands.count(bare)) expected.push_back(e);
    }
    std::multiset<std::string> got(entries.begin(), entries.end());
    std::multiset<std::string> want(expected.begin(), expected.end());
    EXPECT_EQ(got, want) << added;
    for (const std::string& mine : c.alreadyOurs) EXPECT_EQ(got.count(mine), 1u) << mine;
    // The other resources and the lines around the list are all there.
    if (c.exists) {
      size_t line = 0;
      for (size_t at = 0; at < c.text.size(); at = line + 1) {
        line = c.text.find('\n', at);
        const std::string text = c.text.substr(at, line - at);
        if (text.find("programs") == std::string::npos && text.find("--root") == std::string::npos) {
          EXPECT_NE(added.find(text + "\n"), std::string::npos) << text;
        }
      }
      EXPECT_EQ(ReadText(backup), c.text);
    } else {
      EXPECT_FALSE(Exists(backup));
    }

    // Again: nothing changes.
    const CommandRun again = Register(home.path(), false);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("already"), std::string::npos) << again.out;
    EXPECT_EQ(ReadText(file), added);

    // Removed: every one of ours goes (also one turned off or named
    // without its folder), the rest stays.
    ASSERT_EQ(Register(home.path(), true).status, 0);
    const std::string removed = ReadText(file);
    std::vector<std::string> left = ProgramsOf(removed, "programs");
    std::vector<std::string> rest;
    for (const std::string& e : expected) {
      const std::string command = CommandOf(e);
      bool ours = false;
      for (const std::string& s : kSavers) ours |= command == s || command == kBin + "/" + s;
      if (!ours) rest.push_back(e);
    }
    EXPECT_EQ(left, rest) << removed;
    if (c.restoredExactly) {
      EXPECT_EQ(removed, c.text);
    }
    EXPECT_EQ(ReadText(backup), added);

    // Again: nothing to remove, nothing changes.
    const CommandRun none = Register(home.path(), true);
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("no palette savers"), std::string::npos) << none.out;
    EXPECT_EQ(ReadText(file), removed);
  }
}

// The daemon's settings program finds a program's description in
// <program in lower case>.xml: there is one for every saver, naming it and
// saying how it is set up.
TEST(DaemonRegistration, EverySaverHasItsDescription) {
  for (const std::string& program : kSavers) {
    SCOPED_TRACE(program);
    std::string file = program;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string xml = ReadText(std::string(DAEMON_CONFIG_DIR) + "/" + file + ".xml");
    ASSERT_FALSE(xml.empty());
    EXPECT_NE(xml.find("<screensaver name=\"" + program + "\""), std::string::npos);
    EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(xml.find("\"" + program + " /c\" opens it"), std::string::npos);
  }
}

}  // namespace
