// A library the program loads at run time shares the program's system: the
// handles the program passes are live inside it, and its resources stay
// apart from the program's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resource.h"
#include "substitute.h"
#include "winapi.h"

namespace {

std::string load(HINSTANCE instance, UINT id) {
  char buffer[64];
  LoadString(instance, id, buffer, sizeof buffer);
  return buffer;
}

TEST(ModuleInstance, SeesTheHostsDeviceContextAndKeepsItsOwnStrings) {
  // The program's own text for 1000 comes from the strings test's table.
  const std::string programText = load(nullptr, 1000);
  ASSERT_FALSE(programText.empty());

  void* library = dlopen(PROBE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto deviceBits = reinterpret_cast<int (*)(HDC)>(dlsym(library, "ProbeDeviceBits"));
  auto whitePixel = reinterpret_cast<BOOL (*)(HDC, int, int)>(dlsym(library, "ProbeWhitePixel"));
  auto instance = reinterpret_cast<HINSTANCE (*)()>(dlsym(library, "ProbeInstance"));
  ASSERT_TRUE(deviceBits && whitePixel && instance);

  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(deviceBits(dc), GetDeviceCaps(dc, BITSPIXEL));
  EXPECT_TRUE(whitePixel(dc, 3, 4));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 255, 255));
  ReleaseDC(nullptr, dc);

  const HINSTANCE module = instance();
  ASSERT_NE(module, nullptr);
  EXPECT_NE(module, GetModuleHandle(nullptr));
  EXPECT_EQ(load(module, 1000), "Probe key");
  EXPECT_EQ(load(module, 1001), "probe.ini");
  EXPECT_EQ(load(nullptr, 1000), programText);
  EXPECT_EQ(SubInstanceOfAddress(&programText), GetModuleHandle(nullptr));
  dlclose(library);
}

// Dialog templates and icons are kept per instance, like strings: the
// library registers its own under the program's ids, and neither replaces
// the other's.
TEST(ModuleInstance, KeepsItsOwnDialogTemplatesAndIcons) {
  static const SubDialogTemplate programDialog = {
      2003, "Program Setup", "MS Sans Serif", 8, 0, 0, 40, 20, 0, nullptr, 0};
  static const char* const rows[] = {"#"};
  static const COLORREF colours[] = {RGB(0, 0, 255)};
  static const SubIconResource programIcon = {100, 1, 1, rows, "#", colours};
  SubRegisterDialogTemplate(&programDialog);
  SubRegisterIcon(&programIcon);

  void* library = dlopen(PROBE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto instance = reinterpret_cast<HINSTANCE (*)()>(dlsym(library, "ProbeInstance"));
  ASSERT_NE(instance, nullptr);
  const HINSTANCE module = instance();

  for (HINSTANCE program : {static_cast<HINSTANCE>(nullptr), GetModuleHandle(nullptr)}) {
    EXPECT_EQ(SubFindDialogTemplate(program, 2003), &programDialog);
    EXPECT_EQ(SubFindIcon(program, 100), &programIcon);
  }
  const SubDialogTemplate* moduleDialog = SubFindDialogTemplate(module, 2003);
  ASSERT_NE(moduleDialog, nullptr);
  EXPECT_STREQ(moduleDialog->caption, "Probe Setup");
  const SubIconResource* moduleIcon = SubFindIcon(module, 100);
  ASSERT_NE(moduleIcon, nullptr);
  EXPECT_EQ(moduleIcon->colours[0], RGB(255, 0, 0));
  // Ids that neither has.
  EXPECT_EQ(SubFindDialogTemplate(module, 2000), nullptr);
  EXPECT_EQ(SubFindIcon(nullptr, 101), nullptr);
  dlclose(library);
}

}  // namespace
