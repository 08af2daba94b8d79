// The library search paths the build writes into its programs and
// libraries. The dynamic loader reads an empty entry of an RPATH or
// RUNPATH as the current folder, and a relative one as relative to it, so
// a program with such an entry, started from a folder that holds a file
// named like one of its libraries, loads that file. Only absolute entries
// and entries relative to the file itself ($ORIGIN) are safe, in the build
// tree as much as in an installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = SAVERS_BUILD_DIR;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t next = text.find(separator, from);
    parts.push_back(text.substr(from, next == std::string::npos ? std::string::npos : next - from));
    if (next == std::string::npos) return parts;
    from = next + 1;
  }
}

// True for an ELF file the loader maps with its dynamic section: a program
// or a shared library (not an object file).
bool IsLinkedElf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[18] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return false;
  const bool little = header[5] == 1;
  const int type = little ? header[16] | header[17] << 8 : header[17] | header[16] << 8;
  return type == 2 || type == 3;  // ET_EXEC, ET_DYN
}

// Every program and shared library of the build tree, outside CMake's own
// folders (its compiler checks and the object files).
std::vector<std::string> LinkedFiles() {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator it(kBuildDir, fs::directory_options::skip_permission_denied,
                                      error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    std::error_code e;
    if (entry.is_directory(e) && entry.path().filename() == "CMakeFiles") {
      it.disable_recursion_pending();
      continue;
    }
    if (entry.is_symlink(e) || !entry.is_regular_file(e)) continue;
    if (IsLinkedElf(entry.path())) files.push_back(entry.path().string());
  }
  EXPECT_FALSE(error) << kBuildDir << ": " << error.message();
  return files;
}

struct Dynamic {
  bool read = false;
  std::vector<std::string> searchPaths;  // the RPATH and RUNPATH values
  std::vector<std::string> needed;       // the libraries it names
};

// The entries of a file's dynamic section that matter here, as readelf
// shows them: "... (RUNPATH)  Library runpath: [value]".
Dynamic DynamicOf(const std::string& file) {
  Dynamic dynamic;
  Process readelf({"/usr/bin/readelf", "-d", "-W", file}, {"LC_ALL=C"});
  if (!readelf.wait(30000) || readelf.exitStatus() != 0) {
    ADD_FAILURE() << "readelf -d " << file << ": " << readelf.err();
    return dynamic;
  }
  dynamic.read = true;
  std::istringstream lines(readelf.out());
  std::string line;
  while (std::getline(lines, line)) {
    const size_t open = line.find('[');
    const size_t close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string value = line.substr(open + 1, close - open - 1);
    if (line.find("(RPATH)") != std::string::npos || line.find("(RUNPATH)") != std::string::npos)
      dynamic.searchPaths.push_back(value);
    else if (line.find("(NEEDED)") != std::string::npos)
      dynamic.needed.push_back(value);
  }
  return dynamic;
}

bool SafeEntry(const std::string& entry) {
  if (!entry.empty() && entry[0] == '/') return true;
  for (const std::string origin : {"$ORIGIN", "${ORIGIN}"}) {
    if (entry.rfind(origin, 0) == 0 && (entry.size() == origin.size() || entry[origin.size()] == '/'))
      return true;
  }
  return false;
}

TEST(LibrarySearchPaths, EveryBuiltFileSearchesOnlyAbsoluteOrOwnFolders) {
  const std::vector<std::string> files = LinkedFiles();
  // The programs of bin/ and the modules of lib/ are among them.
  std::set<std::string> names;
  for (const std::string& file : files) names.insert(fs::path(file).filename().string());
  for (const std::string name : {"stain32", "Blot", "modulehost", "stain.so", "poly.so"})
    EXPECT_TRUE(names.count(name)) << name << " not found under " << kBuildDir;
  for (const std::string& file : files) {
    const Dynamic dynamic = DynamicOf(file);
    for (const std::string& value : dynamic.searchPaths)
      for (const std::string& entry : Split(value, ':'))
        EXPECT_TRUE(SafeEntry(entry)) << file << ": search path [" << value << "] has the entry \""
                                      << entry << "\"";
  }
}

// Each installed program, started from a folder that holds a broken file
// under the name of every library it needs, still starts: it never looks
// for its libraries in the current folder.
TEST(LibrarySearchPaths, ProgramsStartFromAFolderHoldingLibrariesOfTheirNames) {
  const std::vector<std::string> programs = Split(INSTALLED_PROGRAMS, '|');
  ASSERT_GT(programs.size(), 1u);
  for (const std::string& program : programs) {
    const Dynamic dynamic = DynamicOf(program);
    ASSERT_TRUE(dynamic.read);
    ASSERT_FALSE(dynamic.needed.empty()) << program;
    TempDir folder("runpath");
    ASSERT_FALSE(folder.path().empty());
    for (const std::string& library : dynamic.needed)
      std::ofstream(folder.file(library), std::ios::binary) << "not a library\n";
    Process p({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" --version", "sh", folder.path(), program},
              {"LD_LIBRARY_PATH="});
    ASSERT_TRUE(p.wait(30000)) << program;
    EXPECT_EQ(p.exitStatus(), 0) << program << ": " << p.err();
    EXPECT_NE(p.out().find("(palette-savers)"), std::string::npos) << program << ": " << p.out();
  }
}

}  // namespace
