/*
 * Hashes the palette indices of a window and compares the result with the number a test holds. A
 * match returns at once and leaves no file. A mismatch saves the window under a name built from
 * the running test, and only then does the environment decide between a pass that prints the new
 * hash and a failure; both name the same file.
 */
#include "tests/support/golden_picture.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "substitute.h"

namespace {

// The animated palette's entry 0 sits at hardware index 10.
constexpr int kStaticColoursInFront = 10;

// Letters, digits, '.', '-' and '_' as they are; anything else as '_'.
std::string FileSafe(std::string text) {
  // Names of parameterised tests hold slashes, which would otherwise split the path:
  // "Sizes/Draw.Frame/3" becomes "Sizes_Draw.Frame_3".
  for (char& c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return text;
}

bool Updating() {
  const char* value = std::getenv("UPDATE_GOLDEN_PICTURES");
  return value != nullptr && std::string(value) == "1";
}

}  // namespace

uint32_t PictureHash(HWND window) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  // An empty client area runs neither loop and gives this start value.
  uint32_t hash = 2166136261u;
  for (int y = 0; y < client.bottom; y++) {
    for (int x = 0; x < client.right; x++) {
      const int index = SubWindowIndex(window, x, y) - kStaticColoursInFront;
      // A negative index wraps to unsigned, so -10 enters as 4294967286; the product wraps modulo
      // 2^32 as FNV-1a needs.
      hash = (hash ^ static_cast<uint32_t>(index)) * 16777619u;
    }
  }
  return hash;
}

::testing::AssertionResult PictureMatchesGolden(HWND window, uint32_t golden,
                                                const std::string& label) {
  const uint32_t hash = PictureHash(window);
  if (hash == golden) return ::testing::AssertionSuccess();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The test info is null when no test is running.
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
  if (!label.empty()) name += "." + label;
  const std::filesystem::path path = std::filesystem::current_path() / (FileSafe(name) + ".png");
  const bool written = SubWritePng(window, path.c_str());
  const std::string where = written ? "the picture is in " + path.string()
                                    : "the picture could not be written to " + path.string();
  if (Updating()) {
    std::cout << "golden picture " << name << ": new hash " << hash << "u (was " << golden
              << "u); " << where << std::endl;
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "picture hash " << hash << ", golden " << golden << "; "
                                       << where;
}
