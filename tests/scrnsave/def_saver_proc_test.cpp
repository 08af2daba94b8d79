// DefScreenSaverProc: the cursor hidden, the saver closed on a key, a
// button or a real movement of the mouse (not on the small motion a new
// window sees at once), and the message loop ended when the window goes.
#include "scrnsave_test_support.h"

namespace {

using DefSaverProc = SaverRun;

struct InputCase {
  const char* name;
  UINT message;
  POINT cursor;  // where the pointer is when the message comes
};

TEST_F(DefSaverProc, AKeyAButtonOrARealMovementClosesTheSaver) {
  const InputCase cases[] = {
      {"key", WM_KEYDOWN, {100, 100}},          {"system key", WM_SYSKEYDOWN, {100, 100}},
      {"left button", WM_LBUTTONDOWN, {100, 100}}, {"right button", WM_RBUTTONDOWN, {100, 100}},
      {"middle button", WM_MBUTTONDOWN, {100, 100}}, {"movement right", WM_MOUSEMOVE, {104, 100}},
      {"movement up", WM_MOUSEMOVE, {100, 96}},       {"wheel", WM_MOUSEWHEEL, {100, 100}},
      {"sideways wheel", WM_MOUSEHWHEEL, {100, 100}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    SubSetCursor(100, 100);
    quitSeen_ = false;
    HWND h = start();
    ASSERT_NE(h, nullptr);
    SubSetCursor(c.cursor.x, c.cursor.y);
    SendMessage(h, c.message, 0, MAKELPARAM(c.cursor.x, c.cursor.y));
    pump();
    EXPECT_FALSE(IsWindow(h));
    // The run ended the normal way: WM_DESTROY reached the saver, which
    // released its context, and the loop was told to end.
    ASSERT_FALSE(TestSaverEvents().empty());
    EXPECT_EQ(TestSaverEvents().back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(SubHeldWindowDCs(), 0);
    EXPECT_TRUE(quitSeen_);
    quitSeen_ = false;
    SubSaverDestroy();
    TestSaverEvents().clear();
  }
}

TEST_F(DefSaverProc, SmallMotionDoesNotClose) {
  HWND h = start();
  ASSERT_NE(h, nullptr);
  // The motion a window gets when it appears under the pointer, and a
  // jitter of a few pixels.
  const POINT jitter[] = {{100, 100}, {100, 100}, {103, 100}, {97, 103}, {100, 97}};
  for (const POINT& p : jitter) {
    SubSetCursor(p.x, p.y);
    SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  pump();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(quitSeen_);
  // Key releases and button releases do not close either.
  SendMessage(h, WM_KEYUP, VK_ESCAPE, 0);
  SendMessage(h, WM_LBUTTONUP, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(DefSaverProc, ThePreviewIgnoresInputAndKeepsTheCursor) {
  options_.previewWidth = 32;
  options_.previewHeight = 24;
  HWND h = start();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(fChildPreview);
  EXPECT_EQ(ShowCursor(TRUE), 1);  // never hidden
  ShowCursor(FALSE);
  SendMessage(h, WM_KEYDOWN, VK_SPACE, 0);
  SendMessage(h, WM_LBUTTONDOWN, 0, 0);
  SubSetCursor(300, 300);
  SendMessage(h, WM_MOUSEMOVE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(DefSaverProc, TheCursorIsHiddenForTheRunAndShownAgainAfter) {
  HWND h = start();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(fChildPreview);
  EXPECT_EQ(ShowCursor(FALSE), -2);  // the run hid it once
  ShowCursor(TRUE);
  DestroyWindow(h);
  EXPECT_EQ(ShowCursor(FALSE), -1);  // back at 0 before this call
  ShowCursor(TRUE);
}

TEST_F(DefSaverProc, WmCloseDestroysAndTheLibraryKeepsTheTitle) {
  HWND h = start();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h, hMainWindow);
  char title[32];
  GetWindowText(h, title, sizeof title);
  EXPECT_STREQ(title, "Screen Saver");
  SetWindowText(h, "changed");
  GetWindowText(h, title, sizeof title);
  EXPECT_STREQ(title, "Screen Saver");  // the 32-bit library answers WM_SETTEXT itself
  SendMessage(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
