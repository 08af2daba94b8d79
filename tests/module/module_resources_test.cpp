// The module libraries as a host loads them: their exports, their
// initialisation entry, and every byte of the control descriptions and
// texts that the describe message points the host to.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resource.h"
#include "substitute.h"
#include "winapi.h"

namespace {

// The expected content of one control description. The kind decides which members count: lists and
// options are compared through items, sliders through the range and the step. Rows are filled by
// position, so a new member must be added to each row of the table as well.
struct ControlCase {
  WORD kind;  // 2 slider, 3 list, 5 options
  const char* label;
  WORD count;
  WORD initial;
  std::vector<std::string> items;  // lists
  WORD minimum, maximum, step;     // sliders
  // A 0 here skips the check of all three words, not just the third.
  WORD auxStep;                    // the third word of auxTriple; 0: none there
};

// What one library is expected to contain. The name must consist of the letters a to z, because it
// becomes the test's suffix and is also turned into upper case by plain arithmetic.
struct ModuleCase {
  std::string name;
  const char* path;
  const char* displayName;
  WORD heapSize;
  ControlCase controls[4];
  const char* version;
  std::vector<std::string> paragraphs;
  bool helpEndsWithCrLf;
};

// The sixth entry is a parameter because pattern's text ends in a space and plasma's does not. The
// items are compared byte for byte, so spelling and spaces here must match the resource exactly.
const std::vector<std::string> kColorItems(const char* fullFade) {
  return {"Smooth", "Course", "Fade In/Out", "Full Smooth", "Full Course", fullFade, "Trails",
          "Course Trails", "Random"};
}

// The controls stand in the order of their resource ids, 1 to 4. For lists and options, count must
// equal the number of items, which the test asserts before it reads them.
const ModuleCase kModules[] = {
    {"stain", STAIN_MODULE_PATH, "Stain", 1024,
     {{2, "Complexity", 0, 0, {}, 2, 5, 1, 5},
      {2, "Density", 0, 79, {}, 1, 30, 1, 5},
      {3, "Stain Type", 7, 4, {"Flat", "Bubble", "Gravity", "Interfere", "Warped", "Bubble2", "Random"}, 0, 0, 0, 0},
      {2, "Delay", 0, 30, {}, 0, 100, 1, 5}},
     "V2.0",
     {"COMPLEXITY - Sets the number of nodes.  Larger values create more complex patterns but will "
      "take much longer to generate!",
      "DENSITY - Increasing density creates greater variation in the pattern.",
      "STAIN TYPE - Selects which type of pattern will be drawn.",
      "DELAY - The number of seconds that the completed pattern will be displayed before the screen "
      "is regenerated"},
     true},
    {"pattern", PATTERN_MODULE_PATH, "Pattern", 16384,
     {{3, "Color", 9, 3, kColorItems("Full Fade "), 0, 0, 0, 0},
      {2, "Animation Rate", 0, 36, {}, 1, 100, 1, 5},
      {3, "Type", 21, 20,
       {"Captain Coconut", "Voodoo Chile", "Red House", "Television Man", "Oye Como Va",
        "Telegraph Road", "Echos", "The Narrow Way", "After Midnight", "Psalm 69", "Rusty Cage",
        "Down In A Hole", "Worlock", "Black Dog", "Light My Fire", "Five To One", "Have A Cigar",
        "In The Neck", "Burning Inside", "The End", "Random"},
       0, 0, 0, 0},
      {2, "Delay", 3, 30, {}, 0, 100, 5, 5}},
     "V2.0",
     {"COLOR - Determines what type of color palette animation will be used. ",
      "ANIMATION RATE - Low values will cause the color to change slowly while higher values will "
      "cause the palette to be animated faster.",
      "TYPE - Determines which type of pattern will be generated.",
      "DELAY - The number of seconds that the completed pattern will be displayed before the screen "
      "is regenerated."},
     true},
    {"plasma", PLASMA_MODULE_PATH, "Plasma", 16384,
     {{2, "Roughness", 0, 50, {}, 1, 100, 1, 5},
      {2, "Display Time", 0, 30, {}, 0, 100, 1, 1},
      {2, "Palette Time", 0, 15, {}, 0, 100, 1, 1},
      {3, "Color", 9, 8, kColorItems("Full Fade"), 0, 0, 0, 0}},
     "V1.0",
     {"ROUGHNESS - increasing the value will add to the visual complexity of pattern.",
      "DISPLAY TIME - minimum time before a new image is displayed.",
      "PALETTE TIME - time before a new palette is generated.",
      "PALETTE RATE - the rate at which palette animation occurs."},
     false},
    {"cyclic", CYCLIC_MODULE_PATH, "Cyclic", 1024,
     {{2, "Cyclics", 0, 2, {}, 1, 99, 1, 5},
      {2, "Spasticity", 5, 55, {}, 1, 50, 1, 0},
      {2, "Trail Length", 0, 100, {}, 1, 100, 1, 5},
      {2, "Width", 0, 50, {}, 0, 200, 1, 5}},
     "V2.0",
     {"CYCLICS - Controls the number of lines that will be drawn.",
      "SPASTICITY - Controls how fast the lines move.  High values make the lines move faster "
      "while low values slow things down.",
      "TRAIL LENGTH - Controls how long each line will be before being erased.  A value of 100 "
      "makes the line infinitely long.",
      "WIDTH - Determines how wide each cyclic will be. A value of zero yields an ossilating width."},
     true},
    {"poly", POLY_MODULE_PATH, "Poly", 1024,
     {{2, "Vertices", 0, 3, {}, 2, 100, 1, 5},
      {2, "Symetry", 0, 27, {}, 1, 32, 1, 5},
      {2, "Speed", 0, 4, {}, 1, 100, 1, 5},
      {5, "Random Play", 5, 0, {"Plain", "Border", "Mirror", "Mirror & Border", "Random"}, 0, 0, 0, 0}},
     "V1.0",
     {"VERTICES - controls the number of vertices on the polygon .",
      "COLOR CHANGE - low values will produce gradual color transitions while high values will "
      "produce jumpy transitions.",
      "SPEED - controls how fast each of the vertices will move during each screen update.",
      "TYPE - choose the drawing attributes of  the polygons."},
     false},
};

// Joins two bytes with the low one first, whatever the alignment: 2C 01 gives 0x012C, which is
// 300.
WORD word(const BYTE* bytes, size_t offset) {
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The field holds exactly the text and its NUL.
void ExpectField(const BYTE* bytes, size_t offset, size_t fieldBytes, const std::string& text) {
  // The strict comparison reserves a byte for the NUL: "Mirror & Border" has 15 characters and
  // just fits a field of 16. A failure here leaves only this helper, and the calling test goes on
  // with its next check. Bytes behind the NUL are not examined.
  ASSERT_LT(text.size(), fieldBytes) << text;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + offset), text.size()), text);
  EXPECT_EQ(bytes[offset + text.size()], 0) << text;
}

using ModuleEntry = WORD (*)(WORD, WORD, WORD);
using LibraryEntry = int (*)(HINSTANCE, WORD, WORD, LPSTR);
using ExitEntry = int (*)(int);

// Loads one library for each test and looks up its exports by name, as a host would. A test that
// needs the resources first calls libMain_ with a heap size above 0, then takes the instance from
// Describe and passes it to Resource. That way the resources are found through the handle the
// module itself reports.
class ModuleLibrary : public ::testing::TestWithParam<ModuleCase> {
 protected:
  void SetUp() override {
    // The libraries export the same names. Local scope keeps those symbols from serving other
    // libraries, and each dlsym below searches from this handle.
    library_ = dlopen(GetParam().path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    header_ = static_cast<const SubModuleHeader*>(dlsym(library_, "SubModuleHeaderRecord"));
    entry_ = reinterpret_cast<ModuleEntry>(dlsym(library_, "MODULE"));
    libMain_ = reinterpret_cast<LibraryEntry>(dlsym(library_, "LibMain"));
    exit_ = reinterpret_cast<ExitEntry>(dlsym(library_, "WEP"));
    // After a fatal failure in SetUp the test body is skipped, so the tests can use these four
    // pointers without checking them.
    ASSERT_TRUE(header_ && entry_ && libMain_ && exit_);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and then there may be no library to close.
    if (library_) dlclose(library_);
  }

  // The describe message's instance, through a host record of our own.
  HINSTANCE Describe() {
    // 0x18 bytes are just enough: the four ids take 0x0E to 0x15 and the instance word takes 0x16
    // and 0x17.
    HGLOBAL settings = GlobalAlloc(GHND, 0x18);
    HGLOBAL record = GlobalAlloc(GHND, 64);
    auto* bytes = static_cast<BYTE*>(GlobalLock(record));
    const WORD handleWord = HandleToWord16(settings);
    // The record carries the settings handle at 0x20, low byte first. The module gets no other
    // reference to the settings block.
    bytes[0x20] = static_cast<BYTE>(handleWord & 0xFF);
    bytes[0x21] = static_cast<BYTE>(handleWord >> 8);
    GlobalUnlock(record);
    // Message 5 asks for the description. It draws nothing, so the device context word can be 0.
    EXPECT_EQ(entry_(5, 0, HandleToWord16(record)), 0);
    const auto* fields = static_cast<const BYTE*>(GlobalLock(settings));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(word(fields, 0x0e + 2 * i), i + 1);
    // The instance travels as a 16-bit word and is turned back into a full handle. It must be read
    // before the settings block is freed below.
    const auto instance = static_cast<HINSTANCE>(HandleFromWord16(word(fields, 0x16)));
    GlobalUnlock(settings);
    GlobalFree(record);
    GlobalFree(settings);
    return instance;
  }

  // Takes the type before the id, while FindResource wants the id first. A function that returns a
  // value cannot use a fatal assertion, so a failed lookup is only recorded here and the callers
  // assert the pointer. The bytes belong to the library and must not be used after it is closed.
  static const BYTE* Resource(HINSTANCE instance, UINT type, UINT id, DWORD* size) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), MAKEINTRESOURCE(type));
    EXPECT_NE(found, nullptr) << type << "/" << id;
    *size = SizeofResource(instance, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  }

  void* library_ = nullptr;
  const SubModuleHeader* header_ = nullptr;
  ModuleEntry entry_ = nullptr;
  LibraryEntry libMain_ = nullptr;
  ExitEntry exit_ = nullptr;
};

TEST_P(ModuleLibrary, LoadsWithItsHeapAndRefusesAnEmptyOne) {
  const ModuleCase& m = GetParam();
  EXPECT_STREQ(header_->description, "Graphics Module Library");
  std::string upper = m.name;
  // Shifts each letter by the distance between the cases, so "stain" becomes "STAIN".
  for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
  EXPECT_EQ(header_->moduleName, upper);
  EXPECT_EQ(header_->heapSize, m.heapSize);
  // An address inside the library is enough to find its instance, and the header record is one
  // that each library exports.
  const HINSTANCE instance = SubInstanceOfAddress(header_);
  // The refused call comes first. The accepted one must come before Describe, which reports the
  // instance that libMain_ was given.
  EXPECT_EQ(libMain_(instance, 0, 0, nullptr), 0);
  EXPECT_EQ(libMain_(instance, 0, header_->heapSize, nullptr), 1);
  EXPECT_EQ(Describe(), instance);
  EXPECT_EQ(exit_(0), 1);
}

TEST_P(ModuleLibrary, ControlDescriptionsHoldTheirFieldsByteForByte) {
  const ModuleCase& m = GetParam();
  ASSERT_EQ(libMain_(SubInstanceOfAddress(header_), 0, header_->heapSize, nullptr), 1);
  const HINSTANCE instance = Describe();
  for (WORD id = 1; id <= 4; ++id) {
    // Ids start at 1 and the array at 0.
    const ControlCase& c = m.controls[id - 1];
    SCOPED_TRACE(c.label);
    DWORD size = 0;
    const BYTE* bytes = Resource(instance, 1000, id, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(word(bytes, 0x00), c.kind);
    ExpectField(bytes, 0x02, 20, c.label);
    EXPECT_EQ(word(bytes, 0x16), c.count);
    EXPECT_EQ(word(bytes, 0x18), c.initial);
    // Lists and options share one layout, a head of 0x20 bytes and then 16 bytes an item. Stain's
    // seven types give 32 + 7 * 16 = 144 bytes. Both assertions come before the loop, which would
    // otherwise read past the resource or the expected items.
    if (c.kind != 2) {
      ASSERT_EQ(size, 0x20u + 16u * c.count);
      ASSERT_EQ(c.items.size(), c.count);
      for (size_t i = 0; i < c.items.size(); ++i) ExpectField(bytes, 0x20 + 16 * i, 16, c.items[i]);
      continue;
    }
    // Cyclic's "Spasticity" is the one slider without these words, as its first position name lies
    // at 0x20.
    if (c.auxStep != 0) {
      EXPECT_EQ(word(bytes, 0x20), 0);
      EXPECT_EQ(word(bytes, 0x22), 100);
      EXPECT_EQ(word(bytes, 0x24), c.auxStep);
    }
    EXPECT_EQ(word(bytes, 0x30), c.minimum);
    EXPECT_EQ(word(bytes, 0x32), c.maximum);
    EXPECT_EQ(word(bytes, 0x34), c.step);
    // A plain slider ends at 64 bytes with ten zero bytes from 0x36 on. Sliders with named
    // positions are longer, and the ModuleRecords tests check their sizes.
    if (c.count == 0) {
      ASSERT_EQ(size, 64u);
      for (size_t offset = 0x36; offset < 0x40; ++offset) EXPECT_EQ(bytes[offset], 0) << offset;
    }
  }
}

TEST_P(ModuleLibrary, TextsKeepTheirSizesAndWording) {
  const ModuleCase& m = GetParam();
  ASSERT_EQ(libMain_(SubInstanceOfAddress(header_), 0, header_->heapSize, nullptr), 1);
  const HINSTANCE instance = Describe();
  DWORD size = 0;
  const BYTE* notice = Resource(instance, 2000, 10, &size);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(size, 80u);
  // The length is bounded by the resource's size, so a text without a NUL is not read past its
  // end. It would then come out as 80 characters and fail the next assertion.
  const std::string noticeText(reinterpret_cast<const char*>(notice), strnlen(reinterpret_cast<const char*>(notice), size));
  ASSERT_LT(noticeText.size(), 80u);
  const size_t lineBreak = noticeText.find("\r\n");
  ASSERT_NE(lineBreak, std::string::npos);
  EXPECT_EQ(noticeText.find(m.displayName), 0u);
  // The search starts at the line break, so the year has to stand in the second line.
  EXPECT_NE(noticeText.find("1995", lineBreak), std::string::npos);
  // Starting two characters on skips the break already found.
  EXPECT_EQ(noticeText.find("\r\n", lineBreak + 2), std::string::npos) << "two lines";
  EXPECT_EQ(noticeText.find('@'), std::string::npos) << "no e-mail address";

  const BYTE* name = Resource(instance, 2000, 20, &size);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(size, 16u);
  ExpectField(name, 0, 16, m.displayName);

  const BYTE* help = Resource(instance, 2000, 30, &size);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(size, 480u);
  const std::string helpText(reinterpret_cast<const char*>(help), strnlen(reinterpret_cast<const char*>(help), size));
  ASSERT_LT(helpText.size(), 480u);
  // Name and version, the by-line of 17 characters, one paragraph a subject.
  const std::string head = std::string(m.displayName) + " " + m.version + "\r\n\r\n";
  // For stain the head is "Stain V2.0" and two line breaks, 14 characters. The by-line then takes
  // positions 14 to 30, two more breaks take 31 to 34, and the body starts at 14 + 21 = 35. A
  // wrong head stops the test, because the later offsets are counted from it.
  ASSERT_EQ(helpText.substr(0, head.size()), head);
  const std::string byLine = helpText.substr(head.size(), 17);
  EXPECT_EQ(helpText.substr(head.size() + 17, 4), "\r\n\r\n");
  // The by-line is checked for its length and for characters it must not contain, but its wording
  // is not compared.
  EXPECT_EQ(byLine.find_first_of("\r\n@"), std::string::npos);
  std::string body;
  // The separator goes in front of each paragraph but the first, so none is left at the end.
  for (size_t i = 0; i < m.paragraphs.size(); ++i) body += (i ? "\r\n\r\n" : "") + m.paragraphs[i];
  if (m.helpEndsWithCrLf) body += "\r\n";
  // Without a length, substr runs to the end of the text, so anything after the last paragraph
  // fails the comparison too.
  EXPECT_EQ(helpText.substr(head.size() + 21), body);
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleLibrary, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                           // The names become part of the test names, so they must be unique and
                           // free of spaces and punctuation other than underscores.
                           return info.param.name;
                         });

// The named positions of pattern's "Delay" and cyclic's "Spasticity" laid
// over their slider records, and the three initial values outside their
// sliders' ranges.
TEST(ModuleRecords, PatternDelayNamesThreePositionsOverItsSliderRecord) {
  void* library = dlopen(PATTERN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  const auto* header = static_cast<const SubModuleHeader*>(dlsym(library, "SubModuleHeaderRecord"));
  const HINSTANCE instance = SubInstanceOfAddress(header);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(4), MAKEINTRESOURCE(1000));
  ASSERT_NE(found, nullptr);
  // Position names lie 16 bytes apart from 0x20 on, so the third starts at 0x40, right behind the
  // 64 bytes of the slider record: 64 + 16 = 80.
  EXPECT_EQ(SizeofResource(instance, found), 80u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  EXPECT_EQ(word(bytes, 0x16), 3);
  EXPECT_EQ(bytes[0x20], 0);  // label 0: the 0 of auxTriple
  EXPECT_EQ(bytes[0x30], 0);  // label 1: the low byte of the minimum, 0
  ExpectField(bytes, 0x40, 16, "Tweaked");
  dlclose(library);
}

TEST(ModuleRecords, CyclicSpasticityNamesFivePositionsAroundItsRange) {
  void* library = dlopen(CYCLIC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  const auto* header = static_cast<const SubModuleHeader*>(dlsym(library, "SubModuleHeaderRecord"));
  const HINSTANCE instance = SubInstanceOfAddress(header);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(2), MAKEINTRESOURCE(1000));
  ASSERT_NE(found, nullptr);
  // Five names from 0x20 on end at 0x70, where five words follow up to 0x79. The size of 128
  // leaves six bytes after them, which are not compared.
  EXPECT_EQ(SizeofResource(instance, found), 128u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  EXPECT_EQ(word(bytes, 0x16), 5);
  EXPECT_EQ(bytes[0x20], 0);  // label 0: empty, in place of auxTriple
  // Label 1 is the range's first bytes: the text of code 1.
  EXPECT_EQ(bytes[0x30], 1);
  // The high byte of the minimum ends the label as its NUL.
  EXPECT_EQ(bytes[0x31], 0);
  ExpectField(bytes, 0x40, 16, "Average");
  ExpectField(bytes, 0x50, 16, "Slow");
  ExpectField(bytes, 0x60, 16, "Snail");
  const WORD values[5] = {20, 40, 60, 80, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(word(bytes, 0x70 + 2 * i), values[i]) << i;
  dlclose(library);
}

// The initial values are compared as stored, so the test fails if a resource is changed to bring
// them into range. One lies below its range (0 under 2) and two lie above (79 over 30, 55 over
// 50).
TEST(ModuleRecords, ThreeSlidersStartOutsideTheirRanges) {
  struct Case {
    const char* path;
    UINT id;
    int initial, minimum, maximum;
  };
  for (const Case& c : {Case{STAIN_MODULE_PATH, 1, 0, 2, 5}, Case{STAIN_MODULE_PATH, 2, 79, 1, 30},
                        Case{CYCLIC_MODULE_PATH, 2, 55, 1, 50}}) {
    SCOPED_TRACE(c.path + std::string(" ") + std::to_string(c.id));
    void* library = dlopen(c.path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto* header = static_cast<const SubModuleHeader*>(dlsym(library, "SubModuleHeaderRecord"));
    const HINSTANCE instance = SubInstanceOfAddress(header);
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(c.id), MAKEINTRESOURCE(1000));
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    EXPECT_EQ(word(bytes, 0x18), c.initial);
    EXPECT_EQ(word(bytes, 0x30), c.minimum);
    EXPECT_EQ(word(bytes, 0x32), c.maximum);
    // Follows from the three comparisons above as long as the table's own numbers fit the test's
    // name, so it guards later edits of the table.
    EXPECT_TRUE(c.initial < c.minimum || c.initial > c.maximum);
    dlclose(library);
  }
}

TEST(ModuleRecords, ResourcesGoWithTheLibrary) {
  void* library = dlopen(STAIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  const auto* header = static_cast<const SubModuleHeader*>(dlsym(library, "SubModuleHeaderRecord"));
  const HINSTANCE instance = SubInstanceOfAddress(header);
  // The positive lookup comes first. It shows that the id and type exist, so the null results
  // below come from the wrong instance or type.
  ASSERT_NE(FindResource(instance, MAKEINTRESOURCE(1), MAKEINTRESOURCE(1000)), nullptr);
  // Not the program's, nor under another type.
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1), MAKEINTRESOURCE(1000)), nullptr);
  EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(1), MAKEINTRESOURCE(2000)), nullptr);
  // Resources are found by number only.
  EXPECT_EQ(FindResource(instance, "TEXT", MAKEINTRESOURCE(2000)), nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(20), MAKEINTRESOURCE(2000));
  // The resource handle is valid here, but it is paired with the program's instance instead of the
  // library's.
  EXPECT_EQ(LoadResource(GetModuleHandle(nullptr), found), nullptr);  // another image's
  HGLOBAL loaded = LoadResource(instance, found);
  // The same handle must lock before the library is closed, otherwise the null after dlclose would
  // prove nothing.
  ASSERT_NE(LockResource(loaded), nullptr);
  // dlclose unloads only when the last reference goes. A test that left this library open would
  // keep its resources alive and make the two checks below fail.
  dlclose(library);
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(20), MAKEINTRESOURCE(2000)), nullptr);
}

}  // namespace
