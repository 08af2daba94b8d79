#include "tests/support/golden_picture.h"

#include <filesystem>

#include "substitute.h"

namespace {

// Letters, digits, '.', '-' and '_' as they are; anything else as '_'.
std::string FileSafe(std::string text) {
  for (char& c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return text;
}

}  // namespace

::testing::AssertionResult PictureMatchesGolden(HWND window, uint32_t hash, uint32_t golden,
                                                const std::string& label) {
  if (hash == golden) return ::testing::AssertionSuccess();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
  if (!label.empty()) name += "." + label;
  const std::filesystem::path path = std::filesystem::current_path() / (FileSafe(name) + ".png");
  auto failure = ::testing::AssertionFailure()
                 << "picture hash " << hash << ", golden " << golden << "; ";
  if (SubWritePng(window, path.c_str()))
    failure << "the picture is in " << path.string();
  else
    failure << "the picture could not be written to " << path.string();
  return failure;
}
