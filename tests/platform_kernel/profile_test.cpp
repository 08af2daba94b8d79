// Private profile files: lookup semantics, awkward files and what is not a
// settings file, byte-exact round trips, atomic replacement under the
// writers' lock, owner, mode and links kept, where the bare file name
// resolves, and that a kept file never hides a change.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/profile_batch.h"
#include "kernel/profile_testing.h"
#include "tests/support/temp_dir.h"
#include "winapi.h"

namespace fs = std::filesystem;

namespace {

// Exercises reading and writing of settings files through the profile calls, on real files in a
// temporary folder. Many tests are tables: a row puts down exact bytes, makes a call, and compares
// the value returned or the whole file afterwards. The fixture points SAVERS_WINDOWS_DIR at a
// fresh folder, so that the bare name used here resolves inside it, and restores the environment
// at the end. An armed write failure, the kept file and an open batch belong to the process, not
// to a test, so the order of calls around them matters.
constexpr const char* kIni = "control.ini";

// Every test gets a fresh Windows directory through SAVERS_WINDOWS_DIR; the
// variables the resolution looks at are restored afterwards.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      // The value is copied because a later setenv may invalidate the pointer from getenv. An
      // unset variable is stored as nullopt, apart from one set to an empty text, so that TearDown
      // can unset it again.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // With an empty path the folder below would become the relative "windows" in whatever
    // directory the tests run.
    ASSERT_FALSE(temp_.path().empty());
    root_ = temp_.path();
    windowsDir_ = root_ / "windows";
    fs::create_directory(windowsDir_);
    setenv("SAVERS_WINDOWS_DIR", windowsDir_.c_str(), 1);
  }
  void TearDown() override {
    // Disarms a failure that a test set but did not use up, before it can hit a write of the next
    // test.
    sub::ProfileFailNextWrite(sub::ProfileWriteStage::None);
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

  fs::path iniPath() const { return windowsDir_ / kIni; }
  void putFile(const std::string& bytes) const { putBytes(iniPath(), bytes); }
  static void putBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary: it is closed at the end of the statement, so the bytes are in the
    // file before the next call reads it. An existing file is truncated and keeps its inode.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string fileBytes() const { return slurp(iniPath()); }
  // A file that cannot be opened reads as an empty string.
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string getString(const char* section, const char* key, const char* def = "",
                        DWORD size = 256) const {
    // One byte more than the call is told about; the '#' in it has to survive, or the call wrote
    // past its buffer.
    std::vector<char> buffer(size + 1, '#');
    const DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, kIni);
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    // Built from the returned count and not up to the first zero, so a wrong count shows and name
    // lists with zeros inside come through whole.
    return std::string(buffer.data(), n);
  }
  // The order of the names is unspecified; a caller that expects more than one has to sort them.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(windowsDir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  static constexpr const char* kVariables[] = {"SAVERS_WINDOWS_DIR", "XDG_CONFIG_HOME", "HOME"};
  // Runs parallel to kVariables: the value at an index belongs to the name at the same index.
  std::vector<std::optional<std::string>> saved_;
  TempDir temp_{"profile_test"};
  fs::path root_;
  fs::path windowsDir_;
};

// Holds its traps on purpose: "tweak" repeats a key in other letters, and the second "[screen
// saver.stain]" repeats a section, so lookups have to settle on the first of each. Big is 2^32 +
// 1, which leaves 1 in 32 bits.
const char kSettings[] =
    "; settings of one saver\n"
    "[Screen Saver.Stain]\n"
    "Tweak=20\n"
    "  Effect =  3  \n"
    "Shifted=\n"
    "Big=4294967297\n"
    "Neg=-5\n"
    "Plus=+7\n"
    "Text=12abc\n"
    "Word=abc\n"
    "tweak=99\n"
    "[screen saver.stain]\n"
    "Other=1\n"
    "[Second]\n"
    "Key = value with spaces  \n";

// The default stands in for a key that is missing or has an empty value. A value that is there but
// does not start with a number gives 0 instead, as "Word=abc" does with a default of 5.
TEST_F(Profile, IntegerLookups) {
  putFile(kSettings);
  struct Case {
    const char* section;
    const char* key;
    int def;
    // Unsigned like the call's result, so -5 is expected as 4294967291.
    UINT expected;
  } cases[] = {
      {"Screen Saver.Stain", "Tweak", 0, 20},
      {"SCREEN SAVER.STAIN", "TWEAK", 0, 20},        // case-insensitive
      {"  Screen Saver.Stain ", " Tweak  ", 0, 20},  // blanks around names ignored
      {"Screen Saver.Stain", "Effect", 0, 3},
      {"Screen Saver.Stain", "Shifted", 7, 7},  // empty value: the default
      {"Screen Saver.Stain", "Missing", 11, 11},
      {"Screen Saver.Stain", "Big", 0, 1},  // wraps as a 32-bit conversion
      {"Screen Saver.Stain", "Neg", 0, static_cast<UINT>(-5)},
      {"Screen Saver.Stain", "Plus", 0, 7},
      {"Screen Saver.Stain", "Text", 0, 12},      // leading digits
      {"Screen Saver.Stain", "Word", 5, 0},       // not a number
      {"Screen Saver.Stain", "Other", 4, 4},      // only the first section counts
      {"No Such Section", "Tweak", 9, 9},
      {"Screen Saver.Stain", nullptr, 6, 6},
      {nullptr, "Tweak", 6, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.def, kIni), c.expected)
        << (c.section ? c.section : "(null)") << " / " << (c.key ? c.key : "(null)");
}

TEST_F(Profile, StringLookupsAreTrimmedAndCutToTheBuffer) {
  putFile(kSettings);
  struct Case {
    const char* key;
    const char* def;
    // The size includes the final zero: 6 leaves room for the five letters of "value", and 1 for
    // the zero alone.
    DWORD size;
    std::string expected;
  } cases[] = {
      {"Key", "", 256, "value with spaces"},
      {"Key", "", 6, "value"},
      {"Key", "", 1, ""},
      {"Missing", "dflt  ", 256, "dflt"},  // trailing blanks of the default go
      {"Missing", "default", 4, "def"},
      {"Missing", nullptr, 256, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(getString("second", c.key, c.def, c.size), c.expected);

  char untouched[4] = {'x', 'x', 'x', 'x'};
  // With size 0 there is no room even for the final zero, so the buffer must not be touched.
  EXPECT_EQ(GetPrivateProfileString("Second", "Key", "", untouched, 0, kIni), 0u);
  EXPECT_EQ(untouched[0], 'x');
}

TEST_F(Profile, NameListsOfKeysAndSections) {
  putFile(kSettings);
  using namespace std::string_literals;
  // Each name zero-terminated and a final zero; the count leaves out the
  // final zero. A duplicate key is listed once.
  struct Case {
    const char* section;
    DWORD size;
    // The literals need the s suffix: without it the string would end at its first zero and the
    // comparison would cover one name.
    std::string expected;  // including the final zero(s)
    // A full list counts each name plus its zero: 19 for "Screen Saver.Stain" and 7 for "Second"
    // make 26. A list that is cut returns the size less 2, as 10 gives 8, because two zeros have
    // to fit at the end.
    DWORD returned;
  } cases[] = {
      {"Screen Saver.Stain", 256, "Tweak\0Effect\0Shifted\0Big\0Neg\0Plus\0Text\0Word\0\0"s, 44},
      {"Screen Saver.Stain", 10, "Tweak\0Ef\0\0"s, 8},  // the last name cut, both zeros kept
      {"Screen Saver.Stain", 7, "Tweak\0\0"s, 5},
      {"Screen Saver.Stain", 2, "\0\0"s, 0},
      {"No Such Section", 256, "\0\0"s, 0},
      {nullptr, 256, "Screen Saver.Stain\0Second\0\0"s, 26},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(c.size, '#');
    // A null key asks for the key names of the section, and a null section as well asks for the
    // section names.
    const DWORD n = GetPrivateProfileString(c.section, nullptr, "", buffer.data(), c.size, kIni);
    EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected) << c.size;
    EXPECT_EQ(n, c.returned) << c.size;
  }
}

TEST_F(Profile, AwkwardFilesReadWithoutHarm) {
  const std::string huge(1 << 20, 'a');
  using namespace std::string_literals;
  // A damaged line is passed over without ending the section: "[unterminated" has no closing
  // bracket, so the x=1 below it still belongs to A. A zero byte ends the text of a value, but the
  // following lines are still read.
  struct Case {
    const char* what;
    std::string file;
    const char* key;
    std::string expected;
  } cases[] = {
      {"bad lines", "garbage\n[A]\nno equals sign\n[unterminated\nx=1\n", "x", "1"},
      {"huge value", "[A]\nbig=" + huge + "\nx=2\n", "x", "2"},
      {"huge value cut", "[A]\nbig=" + huge + "\n", "big", std::string(255, 'a')},
      {"huge line", "[A]\n" + std::string(1 << 20, 'z') + "\nx=3\n", "x", "3"},
      {"no trailing newline", "[A]\nx=4", "x", "4"},
      {"CRLF", "[A]\r\nx=5\r\n", "x", "5"},
      {"duplicate sections", "[A]\nx=6\n[A]\nx=7\ny=8\n", "x", "6"},
      {"key of a duplicate section", "[A]\nx=6\n[A]\ny=8\n", "y", "none"},
      {"key before any section", "x=9\n[A]\ny=1\n", "x", "none"},
      {"NUL bytes", "[A]\nx=1\0junk\ny=2\n"s, "x", "1"},
      {"NUL in a name", "[A]\nx\0y=1\n"s, "x", "1"},
      {"comment line", "[A]\n;x=1\n", "x", "none"},
      {"text after the header", "[A] ; note\nx=10\n", "x", "10"},
      {"empty file", "", "x", "none"},
      {"value with '='", "[A]\nx=a=b\n", "x", "a=b"},
  };
  for (const Case& c : cases) {
    putFile(c.file);
    // getString offers 256 bytes by default, which is why the value of 1 MiB comes back as 255
    // letters.
    EXPECT_EQ(getString("A", c.key, "none"), c.expected) << c.what;
  }
}

TEST_F(Profile, WritesKeepEveryOtherByte) {
  struct Case {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    // A null value deletes the key, and a null key deletes the whole section.
    const char* value;
    // New lines take the line end the file already uses, and a file without a final one stays
    // without. A new key goes right after the section's last key, not at the end of the section,
    // so blank lines and comments in front of the next header stay with that header. A replaced
    // value loses the blanks behind it: "  X = 1  " becomes "  X = 42".
    std::string after;
  } cases[] = {
      {"replace keeps CRLF and comments", "; c\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "x", "5",
       "; c\r\n[A]\r\nx=5\r\n\r\n[B]\r\ny=2\r\n"},
      {"replace keeps the spelling before the value", "[A]\n  X = 1  \ngarbage\n", "a", "x", "42",
       "[A]\n  X = 42\ngarbage\n"},
      {"new key after the section's last key", "[A]\nx=1\n\n; about B\n[B]\ny=2\n", "A", "z", "3",
       "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
      {"new key in an empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
      {"new section at the end", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"new section, no final newline", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2"},
      {"new key, no final newline", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3"},
      {"key before any section stays", "x=0\n[A]\ny=1\n", "A", "x", "5", "x=0\n[A]\ny=1\nx=5\n"},
      {"delete the last line, no final newline", "[A]\nx=1\ny=2", "A", "y", nullptr, "[A]\nx=1"},
      {"delete removes every copy in the section", "[A]\nx=1\nX=2\nw=3\n", "A", "x", nullptr,
       "[A]\nw=3\n"},
      {"delete a section keeps what follows", "[A]\nx=1\n; B next\n[B]\ny=2\n", "A", nullptr,
       nullptr, "; B next\n[B]\ny=2\n"},
      {"delete a section and its duplicates", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A", nullptr,
       nullptr, "[B]\ny=2\n"},
      {"delete a missing key changes nothing", "[A]\nx=1\n", "A", "q", nullptr, "[A]\nx=1\n"},
      {"CR-only line ends", "[A]\rx=1\r[B]\ry=2\r", "A", "z", "3", "[A]\rx=1\rz=3\r[B]\ry=2\r"},
      {"CR-only, new section, no final line end", "[A]\rx=1", "B", "y", "2",
       "[A]\rx=1\r[B]\ry=2"},
      {"byte-order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2",
       "\xEF\xBB\xBF[A]\nx=2\n"},
      {"a quoted value is replaced whole", "[A]\nx = \"1\"\n", "A", "x", "2", "[A]\nx = 2\n"},
  };
  for (const Case& c : cases) {
    putFile(c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kIni)) << c.what;
    // The whole file is compared, so a changed line end or a lost comment fails as surely as a
    // wrong value.
    EXPECT_EQ(fileBytes(), c.after) << c.what;
  }
}

TEST_F(Profile, ValuesReadBackAndDeletionsGiveTheDefault) {
  putFile(kSettings);
  ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Stain", "Tweak", "35", kIni));
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Stain", "Tweak", 0, kIni), 35u);
  ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Stain", "Tweak", nullptr, kIni));
  // Both spellings of the key are gone, so the default shows.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Stain", "Tweak", 17, kIni), 17u);
  ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Stain", nullptr, nullptr, kIni));
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Stain", "Effect", 2, kIni), 2u);
  // Other stood in the second section of that name. Had the deletion taken the first section
  // alone, the second would now be found and give 1 instead of the default.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Stain", "Other", 2, kIni), 2u);
  EXPECT_EQ(getString("Second", "Key"), "value with spaces");

  // Nothing is cached: a change made behind our back shows at once.
  putFile("[Second]\nKey=changed\n");
  EXPECT_EQ(getString("Second", "Key"), "changed");
}

TEST_F(Profile, UnsafeNamesAndValuesAreRefused) {
  putFile("[A]\nx=1\n");
  const std::string before = fileBytes();
  // These names and values would read back as something else: a line break or a bracket could
  // start a header, '=' would split a key, and a leading ';' would turn the line into a comment.
  // The last row shows that deleting a section checks its name too.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A]\n[B", "x", "1"}, {"A[", "x", "1"}, {"A=", "x", "1"}, {"A\r", "x", "1"},
      {"A", "[x]", "1"},    {"A", "x=y", "1"}, {"A", "x\ny", "1"}, {"A", "x]", "1"},
      {"A", ";x", "1"},     {"A", "x", "1\n[B]\ny=2"}, {"A", "x", "1\r"},
      {"A]", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, kIni))
        << c.section << " / " << (c.key ? c.key : "(null)");
    // Checked after every row, since the rows share one file and a write that slipped through
    // would otherwise blur the rows after it.
    EXPECT_EQ(fileBytes(), before);
  }
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "x", "1", kIni));
}

TEST_F(Profile, AFailedWriteLeavesTheOldFileIntact) {
  // Mixes a comment, CRLF and a missing final line end, so the successful write at the end also
  // has to keep these.
  const std::string before = "; keep me\r\n[A]\r\nx=1\r\n[B]\r\ny=2";
  using Stage = sub::ProfileWriteStage;
  for (Stage stage : {Stage::CreateTemp, Stage::Write, Stage::Sync, Stage::Rename}) {
    putFile(before);
    // Arms a failure for a single write at the given stage; the write has to report it and clean
    // up its temporary file whichever stage it had reached.
    sub::ProfileFailNextWrite(stage);
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", kIni)) << static_cast<int>(stage);
    EXPECT_EQ(fileBytes(), before) << static_cast<int>(stage);
    // The complete listing is compared, so any other file left in the folder would show as well.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni}) << "temporary file left behind";
  }
  // The failure was one-shot.
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "2", kIni));
  EXPECT_EQ(fileBytes(), "; keep me\r\n[A]\r\nx=2\r\n[B]\r\ny=2");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});
}

TEST_F(Profile, TheWindowsDirectoryComesFromTheEnvironment) {
  const fs::path xdg = root_ / "xdg";
  const fs::path home = root_ / "home";
  struct Case {
    const char* what;
    // nullopt unsets the variable, while an empty string sets it to nothing; the last row needs
    // that difference.
    std::optional<std::string> saversDir, xdgHome, homeDir;
    fs::path expected;
  } cases[] = {
      {"override", (root_ / "override").string(), xdg.string(), home.string(),
       root_ / "override" / kIni},
      {"XDG config home", std::nullopt, xdg.string(), home.string(),
       xdg / "palette-savers" / kIni},
      {"home", std::nullopt, std::nullopt, home.string(),
       home / ".config" / "palette-savers" / kIni},
      {"a relative XDG config home is ignored", std::nullopt, "relative/dir", home.string(),
       home / ".config" / "palette-savers" / kIni},
      {"an empty override is ignored", "", xdg.string(), home.string(),
       xdg / "palette-savers" / kIni},
  };
  auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  // The rows run in one process, so they also show that the folder is worked out anew when the
  // variables change.
  for (const Case& c : cases) {
    // Starts the row without the folders, so that a folder found later was made by this row's own
    // write.
    fs::remove_all(root_ / "override");
    fs::remove_all(xdg);
    fs::remove_all(home);
    set("SAVERS_WINDOWS_DIR", c.saversDir);
    set("XDG_CONFIG_HOME", c.xdgHome);
    set("HOME", c.homeDir);
    // Deleting from a missing file creates nothing.
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, kIni));
    // Reporting success for a deletion with nothing to delete must not leave an empty settings
    // folder behind.
    EXPECT_FALSE(fs::exists(c.expected.parent_path())) << c.what;
    // The first write creates the folders and the file.
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "1", kIni)) << c.what;
    EXPECT_EQ(slurp(c.expected), "[A]\nx=1\n") << c.what;
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), 1u) << c.what;
  }
}

TEST_F(Profile, ANameWithAFolderIsUsedAsItStands) {
  const fs::path own = root_ / "own.ini";
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "3", own.c_str()));
  EXPECT_EQ(slurp(own), "[A]\nx=3\n");
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, own.c_str()), 3u);
  // The file next to the folder was written under its own path; nothing may have gone to the
  // Windows directory.
  EXPECT_FALSE(fs::exists(iniPath()));
  // A folder that does not exist is not created for such a name.
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "3", (root_ / "no" / "such.ini").c_str()));
}

TEST_F(Profile, ReadsAsThePlatformDoes) {
  // A row reads the same value both as text and as a number. One pair of quotes is taken off
  // first, so two pairs leave a quote in front and the number is 0. Empty quotes count as present
  // for the text, which is empty and not "none", but the number falls back to its default of 99.
  struct Case {
    const char* what;
    std::string file;
    const char* key;
    std::string text;  // GetPrivateProfileString, default "none"
    UINT number;       // GetPrivateProfileInt, default 99
  } cases[] = {
      {"hexadecimal after 0x", "[A]\nx=0x10\n", "x", "0x10", 16},
      {"hexadecimal in capitals", "[A]\nx=0XfF\n", "x", "0XfF", 255},
      {"hexadecimal up to a non-digit", "[A]\nx=0x1g\n", "x", "0x1g", 1},
      {"negative hexadecimal", "[A]\nx=-0x10\n", "x", "-0x10", static_cast<UINT>(-16)},
      {"0x alone", "[A]\nx=0x\n", "x", "0x", 0},
      {"a leading zero is decimal", "[A]\nx=010\n", "x", "010", 10},
      {"double quotes stripped", "[A]\nx=\"5\"\n", "x", "5", 5},
      {"single quotes stripped", "[A]\nx='5'\n", "x", "5", 5},
      {"one pair only", "[A]\nx=\"\"5\"\"\n", "x", "\"5\"", 0},
      {"blanks inside quotes kept", "[A]\nx = \" a b \" \n", "x", " a b ", 0},
      {"quotes that do not pair stay", "[A]\nx=\"5'\n", "x", "\"5'", 0},
      {"a lone quote stays", "[A]\nx=\"\n", "x", "\"", 0},
      {"empty quotes: an empty value", "[A]\nx=\"\"\n", "x", "", 99},
      {"CR-only line ends", "[A]\rw=1\rx=2\r[B]\rx=3\r", "x", "2", 2},
      {"mixed line ends", "[A]\r\nw=1\rx=4\n", "x", "4", 4},
      {"byte-order mark", "\xEF\xBB\xBF[A]\nx=5\n", "x", "5", 5},
      {"byte-order mark, CR-only", "\xEF\xBB\xBF[A]\rx=6", "x", "6", 6},
      {"a mark elsewhere is text", "[A]\n\xEF\xBB\xBFx=7\n", "x", "none", 99},
      {"blanks before a header", "[B]\n \t\f[A]\r\n\f\rx=8\n", "x", "8", 8},
  };
  for (const Case& c : cases) {
    putFile(c.file);
    EXPECT_EQ(getString("A", c.key, "none"), c.text) << c.what;
    EXPECT_EQ(GetPrivateProfileInt("A", c.key, 99, kIni), c.number) << c.what;
  }
  putFile("\xEF\xBB\xBF[A]\rx=1\r[B]\ry=2\r");
  // The length is given because the list contains zeros: two names of one letter with a zero each
  // make 4, and the final zero is not counted.
  EXPECT_EQ(getString(nullptr, nullptr), std::string("A\0B\0", 4));
  EXPECT_EQ(getString("B", nullptr), std::string("y\0", 2));
}

// A settings file that is no regular file, or one larger than any real one,
// reads as a missing file with one warning, and is never rewritten; nothing
// waits for a writer or runs out of memory.
TEST_F(Profile, WhatIsNoSettingsFileReadsAsMissing) {
  struct Case {
    const char* file;
    // Makes the odd file at the path. A failed assertion inside leaves this function alone, not
    // the test, so the checks below still run.
    std::function<void(const fs::path&)> make;
    const char* warning;
  } cases[] = {
      {"fifo.ini", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"zero.ini", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"folder.ini", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      // A regular file whose every read fails (as root, no mode makes a
      // file unreadable).
      {"unreadable.ini", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
       "cannot be read (Input/output error)"},
      {"huge.ini",
       [](const fs::path& p) {
         // Sparse: the size without the disk space.
         putBytes(p, "[A]\nx=1\n");
         // One byte past the limit: 16777216 + 1. The file does contain x=1, so getting the
         // default shows that its contents were not used.
         fs::resize_file(p, (size_t{16} << 20) + 1);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = windowsDir_ / c.file;
    c.make(path);
    char text[16] = "#";
    // The capture spans three reads and a write, so a warning repeated by a later call is counted
    // too.
    testing::internal::CaptureStderr();
    // For the pipe this is also a check against hanging: nobody has it open for writing, and an
    // ordinary blocking open would wait here.
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 7, c.file), 7u);
    EXPECT_EQ(GetPrivateProfileString("A", "x", "dflt", text, sizeof text, c.file), 4u);
    EXPECT_STREQ(text, "dflt");
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", text, sizeof text, c.file), 0u);
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", c.file));
    const std::string err = testing::internal::GetCapturedStderr();
    // One line, naming the file and why, however often it was read.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path.string() + ": " + c.warning), std::string::npos) << err;
  }
  EXPECT_EQ(folderEntries().size(), std::size(cases)) << "a temporary file was left";
}

// The last file read is kept between calls; whatever changes it, the next
// call sees the change.
TEST_F(Profile, AKeptFileNeverHidesAChange) {
  // Sets both the access and the modification time an hour back. The inode's change time cannot be
  // set this way and moves on to now.
  auto age = [this](const fs::path& p) {
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimes(p.c_str(), times), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      // The same size each time, so only the times and the inode tell.
      {"rewritten in place", [this] { putFile("[A]\nx=2\n"); }},
      {"rewritten in place, its time set back",
       [&, this] {
         putFile("[A]\nx=2\n");
         age(iniPath());
       }},
      {"replaced by an older file",
       [&, this] {
         // Built outside the folder and then renamed over the settings file, so the name leads to
         // another inode whose modification time is old.
         putBytes(root_ / "other.ini", "[A]\nx=2\n");
         age(root_ / "other.ini");
         fs::rename(root_ / "other.ini", iniPath());
       }},
      {"written by this process", [] { WritePrivateProfileString("A", "x", "2", kIni); }},
      {"removed", [this] { fs::remove(iniPath()); }},
  };
  for (const Case& c : cases) {
    putFile("[A]\nx=1\n");
    // The first version is made old so that a rewrite gets a clearly different time; two writes
    // within one tick of the file system's clock could otherwise carry the same one.
    age(iniPath());
    ASSERT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), 1u) << c.what;
    // The second read comes when the file is already kept, and it has to give the same answer
    // before the change is made.
    ASSERT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), 1u) << c.what;
    c.change();
    // A removed file gives the default, 0; the other changes leave x=2.
    const UINT expected = fs::exists(iniPath()) ? 2u : 0u;
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), expected) << c.what;
    EXPECT_EQ(getString("A", "x", "0"), std::to_string(expected)) << c.what;
  }
}

TEST_F(Profile, AWriteKeepsTheOwnerModeAndLinksOfTheFile) {
  putFile("[A]\nx=1\n");
  // A mode that a newly created file would not normally have; a write that replaces the file has
  // to carry it over.
  ASSERT_EQ(chmod(iniPath().c_str(), 0640), 0);
  // Giving a file to another user needs root, so the owner is checked when the test runs as root
  // and skipped otherwise.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(iniPath().c_str(), 4321, 4322), 0);
  }
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", kIni));
  struct stat st {};
  ASSERT_EQ(stat(iniPath().c_str(), &st), 0);
  // The mask drops the file type and leaves the permission bits, with the set-id and sticky bits
  // among them.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  EXPECT_EQ(fileBytes(), "[A]\nx=2\n");

  // A link, relative or absolute, to a file that exists or not yet: the
  // link stays and its target gets the contents.
  struct LinkCase {
    const char* what;
    fs::path target;
    // A relative link is resolved from the folder that holds it: "../real.ini" inside the Windows
    // directory means real.ini in root_. "../hop" leads there in two steps.
    fs::path linkText;
    bool targetExists;
  } links[] = {
      {"relative", root_ / "real.ini", "../real.ini", true},
      {"absolute", root_ / "abs.ini", root_ / "abs.ini", true},
      {"dangling", root_ / "later.ini", "../later.ini", false},
      {"a link to a link", root_ / "real.ini", "../hop", true},
  };
  fs::create_symlink("real.ini", root_ / "hop");
  for (const LinkCase& c : links) {
    // Removes the link itself and not its target, so the next one can be made under the same name.
    fs::remove(iniPath());
    if (c.targetExists) putBytes(c.target, "[A]\nx=1\n");
    fs::create_symlink(c.linkText, iniPath());
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "3", kIni)) << c.what;
    // Renaming a new file onto this path would replace the link with a regular file and leave the
    // target as it was; the write has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(iniPath())) << c.what;
    EXPECT_EQ(slurp(c.target), "[A]\nx=3\n") << c.what;
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), 3u) << c.what;
    // Two rows share real.ini, so it goes here and the later row cannot pass on what the earlier
    // one wrote.
    fs::remove(c.target);
  }
}

// The platform refuses a write to a read-only file, and a file past the
// size limit would no longer be read (every setting lost): such a write
// fails, says why, and leaves the file as it was.
TEST_F(Profile, AWriteTheFileCannotTakeIsRefusedAndChangesNothing) {
  const std::string small = "[A]\nx=1\n";
  // Two bytes short of the limit: "y=1\n" does not fit, a new value of
  // the same length does.
  std::string atLimit = small + ";";
  // Pads with one long comment line. small and ";" are 9 bytes, so 16777204 dots and a newline
  // bring the file to 16777214; another 4 bytes would make 16777218, past the limit of 16777216.
  atLimit.append((size_t{16} << 20) - 2 - atLimit.size() - 1, '.').append("\n");
  const struct {
    const char* what;
    // A reference, so the row does not copy the 16 MiB string; small and atLimit have to outlive
    // the table.
    const std::string& before;
    mode_t mode;
    const char* says;
  } cases[] = {
      {"read-only", small, 0444, "read-only"},
      {"at the size limit", atLimit, 0644, "past 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(c.before);
    // Set after the contents are in place, because an ordinary user could not open a read-only
    // file to write them.
    ASSERT_EQ(chmod(iniPath().c_str(), c.mode), 0);
    testing::internal::CaptureStderr();
    // Replacing a file by a rename asks for write permission on the folder, not on the file, so
    // the read-only mode does not stop such a write by itself; the refusal has to be made on
    // purpose.
    EXPECT_FALSE(WritePrivateProfileString("A", "y", "1", kIni));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(iniPath().string() + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Compared with == inside EXPECT_TRUE so that a failure does not print 16 MiB of dots.
    EXPECT_TRUE(fileBytes() == c.before) << "the file changed";
    struct stat st {};
    ASSERT_EQ(stat(iniPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, kIni), 1u) << "it still reads";
    EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});
    // Makes the file writable again, for the putFile of the next row and for the write after the
    // loop.
    ASSERT_EQ(chmod(iniPath().c_str(), 0644), 0);
  }
  // The file is still the one at the limit. Replacing "1" with "2" adds no byte, so the write is
  // accepted and the size stays the same.
  EXPECT_TRUE(WritePrivateProfileString("A", "x", "2", kIni)) << "a write that fits";
  EXPECT_EQ(fileBytes().size(), atLimit.size());
}

// A writer killed between making its temporary file and renaming it
// leaves the file behind; the next write to the folder removes those of
// dead processes, and only those.
TEST_F(Profile, TemporariesOfDeadWritersGoAtTheNextWriteToTheirFolder) {
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // program.
  if (dead == 0) _exit(0);
  // Until it is waited for, an ended child still exists as a zombie and its process id counts as
  // in use.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string d = std::to_string(dead);
  // The names carry the writer's process id and a number after ".tmp". The second belongs to
  // another settings file: the cleaning covers the folder, not just the file being written.
  const std::vector<std::string> gone = {"control.ini.tmp" + d + "-0", "other.ini.tmp" + d + "-12"};
  // Process 1 runs for as long as the system does, so its file must stay. The others miss the
  // pattern in one place: the extension, the number, or a number made of digits.
  std::vector<std::string> kept = {
      "control.ini.tmp1-0",         // of a process that runs
      "notes.txt.tmp" + d + "-0",   // of another kind of file
      "control.ini.tmp" + d,        // not such a name
      "control.ini.tmp" + d + "-x",
  };
  for (const std::string& name : gone) putBytes(windowsDir_ / name, "half a file");
  for (const std::string& name : kept) putBytes(windowsDir_ / name, "someone's");
  // Fits the pattern and names a dead process, but a folder is never a writer's temporary file.
  fs::create_directory(windowsDir_ / ("folder.ini.tmp" + d + "-0"));  // not a file
  kept.push_back("folder.ini.tmp" + d + "-0");
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", kIni));
  kept.push_back(kIni);
  std::vector<std::string> entries = folderEntries();
  // A directory is listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(entries.begin(), entries.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries, kept);
}

// The writes of a batch reach the file together, with one rename, when
// it ends; meanwhile reads see them. Another writer's change in between
// is kept, and a batch with a failed write changes nothing.
TEST_F(Profile, ABatchPutsAllItsWritesInPlaceAtOnceOrNone) {
  putFile("[A]\nx=1\n");
  sub::ProfileBatchBegin();
  EXPECT_TRUE(WritePrivateProfileString("A", "y", "3", kIni));
  EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, kIni));
  EXPECT_TRUE(WritePrivateProfileString("A", "z", "4", kIni));
  // Reads inside the batch see the pending writes: y is there and the deleted x gives its default,
  // while the file on disk still has its old bytes.
  EXPECT_EQ(GetPrivateProfileInt("A", "y", 0, kIni), 3u);
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 7, kIni), 7u);
  EXPECT_EQ(fileBytes(), "[A]\nx=1\n");
  // Another program replaces the file meanwhile.
  putBytes(root_ / "other", "[A]\nx=1\n[B]\nw=9\n");
  // The replacement adds a section that the batch has not seen.
  fs::rename(root_ / "other", iniPath());
  // The end applies the three writes to the file as it is now, not as it was at the start. In the
  // new contents y goes in after x, x is deleted and z follows y, while [B] with w=9 stays.
  EXPECT_TRUE(sub::ProfileBatchEnd());
  EXPECT_EQ(fileBytes(), "[A]\ny=3\nz=4\n[B]\nw=9\n");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});

  const std::string kept = fileBytes();
  sub::ProfileBatchBegin();
  EXPECT_TRUE(WritePrivateProfileString("A", "y", "5", kIni));
  // Armed after y was accepted, so the failure meets a batch that already holds a good write. The
  // call for z reports it at once, and v is refused although nothing is armed for it.
  sub::ProfileFailNextWrite(sub::ProfileWriteStage::Write);  // the disk is full
  EXPECT_FALSE(WritePrivateProfileString("A", "z", "6", kIni));
  EXPECT_FALSE(WritePrivateProfileString("A", "v", "7", kIni)) << "the batch has failed";
  EXPECT_FALSE(sub::ProfileBatchEnd());
  // Not even y, whose call returned true, may reach the file; inside a batch the result that
  // counts is the one from its end.
  EXPECT_EQ(fileBytes(), kept);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});
}

// Two programs saving at once (two setup dialogs): each write reads what
// the other wrote, so no key is lost.
TEST_F(Profile, ConcurrentWritersLoseNoKey) {
  constexpr int kWriters = 4;
  constexpr int kKeysEach = 40;
  putFile("[A]\n");
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      // The children write the same file at the same time, 160 keys in all. A writer that read the
      // file before another's rename and replaced it afterwards would drop the other's key, so
      // reading and replacing have to happen as one step.
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        // The call stands before "&& ok" so that it is made even after an earlier failure; the
        // other way round, the remaining keys would be skipped.
        ok = WritePrivateProfileString("A", key.c_str(), "1", kIni) && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The keys are counted after all the children have ended; before that, a key not yet written
  // would look lost.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that crashed has no exit code of its own, so a normal end is checked before the
    // code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      // The comparison adds 1 for a lost key, which gives one total instead of up to 160 separate
      // failures.
      missing += GetPrivateProfileInt("A", key.c_str(), 0, kIni) != 1;
    }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});
}

}  // namespace
