// A library the program loads at run time shares the program's system: the
// handles the program passes are live inside it, and its resources stay
// apart from the program's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
