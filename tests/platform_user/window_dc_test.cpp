// Device contexts of windows: a CS_OWNDC window keeps one for its life,
// other windows get a common one per GetDC; SubHeldWindowDCs sees leaks.
#include "user_test_support.h"

using WindowDcs = UserTest;

TEST_F(WindowDcs, OwnDcIsKeptAcrossReleaseAndDiesWithTheWindow) {
  HWND h = create(WS_POPUP | WS_VISIBLE, "TestOwnDc");
  EXPECT_EQ(SubHeldWindowDCs(), 0);  // the erase while showing held none
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(h), dc);
  EXPECT_EQ(SubHeldWindowDCs(), 1);  // counted once however often it is got
  EXPECT_EQ(ReleaseDC(h, dc), 1);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  // Still the window's and still drawing on it.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(SubWindowIndex(h, 1, 1), 0);
  EXPECT_EQ(GetDC(h), dc);
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x55), dc), 0);  // not that window's
  DestroyWindow(h);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);  // stale
  EXPECT_EQ(ReleaseDC(h, dc), 0);
}

TEST_F(WindowDcs, CommonDcsAreNewPerGetDcAndFreedByRelease) {
  HWND h = create();
  HDC a = GetDC(h);
  HDC b = GetDC(h);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(SubHeldWindowDCs(), 2);
  HWND other = create();
  EXPECT_EQ(ReleaseDC(other, a), 0);  // released against the wrong window
  EXPECT_EQ(ReleaseDC(h, a), 1);
  EXPECT_EQ(ReleaseDC(h, a), 0);      // twice
  EXPECT_EQ(SubHeldWindowDCs(), 1);
  // A common context outlives its window until released, so a leak shows.
  DestroyWindow(h);
  EXPECT_EQ(SubHeldWindowDCs(), 1);
  EXPECT_EQ(ReleaseDC(h, b), 1);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
}

TEST_F(WindowDcs, TheDesktopContextDrawsOnTheScreen) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 320);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 200);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 320, 200, WHITENESS));
  EXPECT_EQ(SubWindowIndex(GetDesktopWindow(), 319, 199), 255);
  EXPECT_EQ(ReleaseDC(GetDesktopWindow(), dc), 1);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
}
