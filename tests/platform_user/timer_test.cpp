// Timers: the minimum period, coalescing (at most one WM_TIMER pending per
// timer), ids, and the message loop on the virtual clock.
#include "user_test_support.h"

using Timers = UserTest;

namespace {
int procCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++procCalls; }

int timerMessages(const std::vector<UINT>& got) {
  int n = 0;
  for (UINT m : got) n += m == WM_TIMER;
  return n;
}
}  // namespace

TEST_F(Timers, ALateReceiverFindsOneTimerMessageNotABacklog) {
  HWND h = create();
  ASSERT_EQ(SetTimer(h, 5, 10, nullptr), 5u);
  SubAdvanceTick(1000);  // a hundred periods pass unserved
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(msg.hwnd, h);
  EXPECT_EQ(timerMessages(pump()), 1);
  EXPECT_EQ(timerMessages(pump()), 0);
  SubAdvanceTick(9);
  EXPECT_EQ(timerMessages(pump()), 0);
  SubAdvanceTick(1);
  EXPECT_EQ(timerMessages(pump()), 1);
}

TEST_F(Timers, PeriodIsNeverShorterThanTheMinimum) {
  HWND h = create();
  struct Case {
    UINT minimum;
    UINT requested;
    DWORD expected;
  } cases[] = {{10, 1, 10}, {10, 0, 10}, {10, 25, 25}, {25, 1, 25}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "minimum " << c.minimum << " requested " << c.requested);
    SubSetMinimumTimerPeriod(c.minimum);
    const UINT_PTR id = SetTimer(h, 1, c.requested, nullptr);
    SubAdvanceTick(c.expected - 1);
    EXPECT_EQ(timerMessages(pump()), 0);
    SubAdvanceTick(1);
    EXPECT_EQ(timerMessages(pump()), 1);
    KillTimer(h, id);
  }
}

TEST_F(Timers, IdZeroOnAWindowGivesANonZeroIdThatKillTimerTakes) {
  HWND h = create();
  const UINT_PTR first = SetTimer(h, 0, 1, nullptr);
  const UINT_PTR second = SetTimer(h, 0, 1, nullptr);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  SubAdvanceTick(10);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, first);
  EXPECT_TRUE(KillTimer(h, first));
  EXPECT_FALSE(KillTimer(h, first));
  EXPECT_TRUE(KillTimer(h, second));
  SubAdvanceTick(100);
  EXPECT_EQ(timerMessages(pump()), 0);
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x77), 1, 10, nullptr), 0u);
}

TEST_F(Timers, SetTimerAgainRestartsTheTimerAndDestroyingTheWindowEndsIt) {
  HWND h = create();
  SetTimer(h, 3, 50, nullptr);
  SubAdvanceTick(40);
  SetTimer(h, 3, 50, nullptr);  // restarts: due 50 ms from now
  SubAdvanceTick(40);
  EXPECT_EQ(timerMessages(pump()), 0);
  SubAdvanceTick(10);
  EXPECT_EQ(timerMessages(pump()), 1);
  DestroyWindow(h);
  SubAdvanceTick(500);
  EXPECT_EQ(timerMessages(pump()), 0);
}

TEST_F(Timers, GetMessageMovesTheVirtualClockToTheNextTimer) {
  HWND h = create();
  SetTimer(h, 0, 1, nullptr);  // 10 ms with the default minimum
  MSG msg;
  for (int k = 1; k <= 5; ++k) {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount(), 1000u + 10u * k);
    DispatchMessage(&msg);
  }
  // Without a timer nothing can ever arrive headless: the loop ends rather
  // than waiting forever.
  KillTimer(h, msg.wParam);
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(Timers, TimerProceduresAreCalledOnlyForLiveTimers) {
  procCalls = 0;
  HWND h = create();
  const UINT_PTR id = SetTimer(h, 9, 10, CountingTimerProc);
  SubAdvanceTick(10);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&CountingTimerProc));
  messageLog().clear();
  DispatchMessage(&msg);
  EXPECT_EQ(procCalls, 1);
  EXPECT_TRUE(messageLog().empty());  // the procedure, not the window's
  KillTimer(h, id);
  DispatchMessage(&msg);  // a stale message of a killed timer
  EXPECT_EQ(procCalls, 1);
  // A windowless timer gets an id of its own.
  const UINT_PTR thread = SetTimer(nullptr, 0, 10, CountingTimerProc);
  EXPECT_NE(thread, 0u);
  SubAdvanceTick(10);
  pump();
  EXPECT_EQ(procCalls, 2);
  EXPECT_TRUE(KillTimer(nullptr, thread));
}
