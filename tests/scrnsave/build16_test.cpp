// The 16-bit build of the library: an empty title, ScreenSaverProc as the
// class's own procedure, no preview.
#include <string>

#include "scrnsave_test_support.h"

namespace {

using Build16 = SaverRun;

TEST_F(Build16, TheSaverWindowHasAnEmptyTitleAndTheSaverAsItsProcedure) {
  HWND h = start();
  ASSERT_NE(h, nullptr);
  char title[16] = "x";
  EXPECT_EQ(GetWindowText(h, title, sizeof title), 0);
  EXPECT_STREQ(title, "");
  // No library procedure in between: WM_SETTEXT reaches the default handling.
  SetWindowText(h, "set");
  GetWindowText(h, title, sizeof title);
  EXPECT_STREQ(title, "set");
  EXPECT_TRUE(SubSaverTimer());
}

TEST(Build16Program, RefusesAPreview) {
  const char* argv[] = {"saver16", "/p", "1234", nullptr};
  EXPECT_EQ(SubScreenSaverMain(3, const_cast<char**>(argv)), 1);
}

}  // namespace
