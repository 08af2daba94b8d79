// Instance handles and string resources.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "handles.h"
#include "resource.h"
#include "winapi.h"

namespace {

// Registered at start-up, as a deliverable's resource file does it.
const SubStringResource kProgramStrings[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
};
// Lookups with a null instance or the program's own handle are expected to find these texts.
SUB_STRING_TABLE(kProgramStrings);

// Carries no data: it only gives the second module below a live handle of the Instance kind.
struct TestInstance : sub::Object {
  static constexpr sub::HandleKind kKind = sub::HandleKind::Instance;
};

// Returns the text LoadString leaves and, through returned, its count. The buffer is filled with
// '#' first, so that a write at buffer[size] shows; size must therefore stay below 300. With size
// 0 no terminating zero is expected, so the buffer is not read as a string.
std::string load(HINSTANCE instance, UINT id, int size, int* returned = nullptr) {
  char buffer[300];
  std::memset(buffer, '#', sizeof buffer);
  const int n = LoadString(instance, id, buffer, size);
  if (returned) *returned = n;
  EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
  return size > 0 ? std::string(buffer) : std::string();
}

TEST(Strings, TheProgramsInstanceIsOneLiveHandle) {
  HMODULE self = GetModuleHandle(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandle(nullptr), self);
  EXPECT_EQ(sub::HandleKindOf(self), sub::HandleKind::Instance);
  EXPECT_EQ(GetModuleHandle("some.dll"), nullptr);
}

// The count leaves out the terminating zero: size 11 has room for 10 characters of "control.ini"
// and gives "control.in".
TEST(Strings, LoadStringCutsToTheBuffer) {
  struct Case {
    UINT id;
    int size;
    std::string text;
    int returned;
  } cases[] = {
      {1000, 22, "PWProtected", 11},
      {1001, 13, "control.ini", 11},
      {1001, 12, "control.ini", 11},  // exactly fits with its zero
      {1001, 11, "control.in", 10},
      {1001, 1, "", 0},
      {1004, 255, "The values for New Password and Retype New Password do not match.\n\nTry again.", 77},
      {1004, 9, "The valu", 8},
      {999, 40, "", 0},  // unknown id: an empty string
  };
  // A null instance must find the same strings as the program's handle.
  for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), GetModuleHandle(nullptr)}) {
    for (const Case& c : cases) {
      int n = -1;
      EXPECT_EQ(load(instance, c.id, c.size, &n), c.text) << c.id << " size " << c.size;
      EXPECT_EQ(n, c.returned) << c.id << " size " << c.size;
    }
  }
  // Size 0 leaves no room even for the zero, so the byte must stay as it is.
  char untouched = 'x';
  EXPECT_EQ(LoadString(nullptr, 1000, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(Strings, ModulesHaveTablesOfTheirOwn) {
  auto module = static_cast<HINSTANCE>(
      sub::HandleCreate(sub::HandleKind::Instance, std::make_unique<TestInstance>()));
  // Id 1000 is in both tables with different texts, so a lookup in the wrong table shows.
  const SubStringResource moduleStrings[] = {{1000, "Module text"}, {7, "seven"}};
  SubRegisterStringTable(module, moduleStrings, 2);
  EXPECT_EQ(load(module, 1000, 40), "Module text");
  EXPECT_EQ(load(module, 1001, 40), "");  // the program's strings are not the module's
  EXPECT_EQ(load(nullptr, 7, 40), "");
  EXPECT_EQ(load(nullptr, 1000, 40), "PWProtected");

  // A stale or wrong handle finds nothing.
  sub::HandleDestroy(module);
  int n = -1;
  EXPECT_EQ(load(module, 1000, 40, &n), "");
  EXPECT_EQ(n, 0);
  int notAnInstance = 0;
  EXPECT_EQ(load(reinterpret_cast<HINSTANCE>(&notAnInstance), 1000, 40), "");
  SubForgetStringTables(module);
}

}  // namespace
