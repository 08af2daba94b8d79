// The trace channel: silent by default, one line per refused handle or
// unsupported call when SAVERS_TRACE is set. Each case runs in a fresh process (the setting is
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

void OnAMemoryContext(void (*draw)(HDC)) {
  HDC dc = CreateCompatibleDC(nullptr);
  draw(dc);
  DeleteDC(dc);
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

// A call the substitute does not carry out fails as before and says what
// it refused, naming the call.
TEST_F(Trace, NamesAnUnsupportedCallWhenTurnedOn) {
  struct Case {
    const char* what;
    void (*call)();
    const char* expected;
  };
  const Case cases[] = {
      {"PatBlt", [] { OnAMemoryContext([](HDC dc) { PatBlt(dc, 0, 0, 1, 1, SRCCOPY); }); },
       "trace: PatBlt: not supported: raster operation 0x00cc0020"},
      {"CreatePen", [] { DeleteObject(CreatePen(PS_DASH, 1, 0)); },
       "trace: CreatePen: not supported: pen style 1"},
      {"SelectObject", [] {
         OnAMemoryContext([](HDC dc) {
           HRGN region = CreateRectRgn(0, 0, 1, 1);
           SelectObject(dc, region);
           DeleteObject(region);
         });
       },
       "trace: SelectObject: not supported: a region"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          setenv("SAVERS_TRACE", "1", 1);
          c.call();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), c.expected)
        << c.what;
  }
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
