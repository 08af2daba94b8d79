// The watch on windows of other programs: however many notices a window
// gets between two looks, a look reports one change for it, so a window
// resized many times and then destroyed is known to be gone at once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "display/x11_watch.h"
#include "tests/support/private_x.h"
#include "tests/support/x_display.h"
// Last: its macros (None, Bool) would rename names of the headers above.
#include <X11/Xlib.h>

namespace {

TEST(ForeignWindowWatch, ManyNoticesOfAWindowAreOneChange) {
  PrivateXServer x("640x480x24");
  if (x.unavailable() == "Xvfb is not installed") GTEST_SKIP() << x.unavailable();
  ASSERT_EQ(x.unavailable(), "");
  const char* before = getenv("DISPLAY");
  const std::string saved = before ? before : "";
  setenv("DISPLAY", x.display().c_str(), 1);
  {
    TestDisplay other;  // the other program
    ASSERT_EQ(other.unavailable(), "");
    ASSERT_TRUE(sub::x11::Open());
    const XWindowId window = other.createWindow(200, 100);
    sub::x11::Watch(window);
    XSync(other.get(), False);

    for (int i = 1; i <= 50; ++i) XResizeWindow(other.get(), window, 200 + i, 100 + i);
    XSync(other.get(), False);
    // The notices reach our connection soon after the server made them.
    std::vector<sub::x11::Change> seen;
    for (int i = 0; i < 500 && seen.empty(); ++i) {
      usleep(10000);
      seen = sub::x11::Poll();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].destroyed);
    // More may follow in later looks, but never one per notice.
    for (int i = 0; i < 20 && seen.back().width != 250; ++i) {
      usleep(10000);
      for (const sub::x11::Change& c : sub::x11::Poll()) seen.push_back(c);
    }
    EXPECT_LE(seen.size(), 3u);
    EXPECT_EQ(seen.back().width, 250);
    EXPECT_EQ(seen.back().height, 150);

    // Resized again, then destroyed before the next look: gone, no size.
    for (int i = 1; i <= 50; ++i) XResizeWindow(other.get(), window, 300 + i, 200 + i);
    other.destroyWindow(window);
    XSync(other.get(), False);
    std::vector<sub::x11::Change> last;
    for (int i = 0; i < 500 && (last.empty() || !last.back().destroyed); ++i) {
      usleep(10000);
      for (const sub::x11::Change& c : sub::x11::Poll()) last.push_back(c);
    }
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(last.back().destroyed);
    EXPECT_LE(last.size(), 2u);
    sub::x11::Unwatch(window);
    sub::x11::Close();
  }
  if (before)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
