// The trace channel: silent by default, one line per refused handle when
// SAVERS_TRACE is set. Each case runs in a fresh process (the setting is
// read once).
#include <gtest/gtest.h>

#include <cstdlib>

#include "winapi.h"

namespace {

void DeleteAStaleBrush() {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  DeleteObject(brush);
  DeleteObject(brush);  // stale now
}

class Trace : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Trace, NamesARefusedHandleWhenTurnedOn) {
  EXPECT_EXIT(
      {
        setenv("SAVERS_TRACE", "1", 1);
        DeleteAStaleBrush();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "trace: refused handle 0x[0-9a-f]+: stale or not a handle");
}

TEST_F(Trace, IsSilentByDefaultAndWithZero) {
  for (const char* value : {"", "0"}) {
    EXPECT_EXIT(
        {
          setenv("SAVERS_TRACE", value, 1);
          DeleteAStaleBrush();
          std::fputs("done", stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^done$")
        << "SAVERS_TRACE=\"" << value << "\"";
  }
}

}  // namespace
