// Windows and messages: creation and its refusal, destruction, the order in
// which sent and posted messages arrive, showing and painting, titles.
#include <cstring>
#include <memory>

#include "user_test_support.h"

using Windows = UserTest;

TEST_F(Windows, RefusedCreationGivesNullAndLeavesNoWindow) {
  int marker = 1;
  HWND h = CreateWindowEx(0, "TestWindow", "x", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                          nullptr, nullptr, &marker);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(sub::WindowList().empty());
  ASSERT_FALSE(messageLog().empty());
  HWND refused = messageLog().front().window;
  EXPECT_FALSE(IsWindow(refused));
  // Destroyed again as the platform does it, never shown or erased.
  EXPECT_EQ(loggedMessages(refused),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  // No window of the class is left, so the class can go.
  EXPECT_TRUE(UnregisterClass("TestWindow", nullptr));
}

TEST_F(Windows, CreationRejectsBadRequests) {
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr),
            nullptr);
  EXPECT_EQ(create(WS_CHILD), nullptr);  // a child needs a parent
  HWND stale = create();
  ASSERT_TRUE(DestroyWindow(stale));
  EXPECT_EQ(create(WS_CHILD, "TestWindow", stale), nullptr);
  // Class names compare without regard to case; a second registration fails.
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "testwindow";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_NE(create(WS_POPUP, "TESTWINDOW"), nullptr);
  // An absurd size is cut to what a surface in memory can hold.
  HWND huge = create(WS_POPUP, "TestWindow", nullptr, 1 << 30, 5);
  ASSERT_NE(huge, nullptr);
  RECT rc;
  GetClientRect(huge, &rc);
  EXPECT_EQ(rc.right, 16384);
  EXPECT_EQ(rc.bottom, 5);
}

TEST_F(Windows, SentMessagesArriveAtOncePostedOnesInOrderThroughTheLoop) {
  HWND h = create();
  messageLog().clear();
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(SendMessage(h, WM_USER + 3, 0, 0), 0);
  EXPECT_EQ(loggedMessages(h), (std::vector<UINT>{WM_USER + 3}));
  PostQuitMessage(7);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  DispatchMessage(&msg);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  DispatchMessage(&msg);
  // WM_QUIT only once the posted messages are out.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(loggedMessages(h), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST_F(Windows, DestroyWindowSendsWmDestroyParentFirstAndFreesTheHandle) {
  HWND parent = create();
  HWND child = create(WS_CHILD, "TestWindow", parent);
  ASSERT_NE(child, nullptr);
  PostMessage(child, WM_USER, 0, 0);
  messageLog().clear();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const LoggedMessage& m : messageLog()) order.push_back({m.window, m.message});
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                      {child, WM_DESTROY},
                                                      {child, WM_NCDESTROY},
                                                      {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // The stale handles are refused, and what was posted to them is gone.
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
  EXPECT_TRUE(pump().empty());
  HWND next = create();
  EXPECT_NE(next, parent);
  EXPECT_NE(next, child);
}

TEST_F(Windows, DefWindowProcClosesAndErasesWithTheClassBrush) {
  HWND h = create(WS_POPUP | WS_VISIBLE);
  // Shown at creation: erased at once with the white class brush.
  EXPECT_EQ(SubWindowIndex(h, 0, 0), 255);
  EXPECT_EQ(SubWindowIndex(h, 39, 29), 255);
  SendMessage(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, ShowingErasesAtOnceAndPaintsThroughTheQueue) {
  HWND h = create();
  messageLog().clear();
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_EQ(loggedMessages(h), (std::vector<UINT>{WM_SHOWWINDOW, WM_ERASEBKGND}));
  // The erase came with a device context of the window.
  EXPECT_NE(messageLog().back().wParam, 0u);
  EXPECT_EQ(pump(), (std::vector<UINT>{WM_PAINT}));
  EXPECT_TRUE(pump().empty());  // painted once, then valid
  // A second showing changes nothing; InvalidateRect asks for a new paint,
  // whose default handling erases again.
  EXPECT_TRUE(ShowWindow(h, SW_SHOW));
  messageLog().clear();
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ(pump(), (std::vector<UINT>{WM_PAINT}));
  EXPECT_EQ(loggedMessages(h), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  // A hidden window is not painted.
  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_TRUE(pump().empty());
}

TEST_F(Windows, TitlesAndSizes) {
  HWND h = create();
  char buffer[6];
  EXPECT_EQ(GetWindowText(h, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "title");
  EXPECT_TRUE(SetWindowText(h, "a longer title"));
  EXPECT_EQ(GetWindowText(h, buffer, sizeof buffer), 5);  // cut to the buffer
  EXPECT_STREQ(buffer, "a lon");
  EXPECT_EQ(GetWindowText(h, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetWindowText(reinterpret_cast<HWND>(0x99), buffer, sizeof buffer), 0);

  RECT rc;
  ASSERT_TRUE(GetClientRect(h, &rc));
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.right, 40);
  EXPECT_EQ(rc.bottom, 30);
  ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &rc));
  EXPECT_EQ(rc.right, 320);
  EXPECT_EQ(rc.bottom, 200);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
}

TEST_F(Windows, CursorPositionAndDisplayCounter) {
  SubSetCursor(12, 34);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
  SetCursorPos(1000, -5);  // kept on the screen
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 319);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

// A backend reaches the windows it shows only through the window manager's
// client: input it turns into messages arrives in the queue, a window's
// surface is the one the window draws on, a lost native window is noted.
// Other event sources are served with the backend's input, and one may
// leave while it is served.
TEST_F(Windows, ABackendReachesItsWindowsThroughTheClient) {
  struct Backend final : sub::DisplayBackend {
    const char* name() const override { return "test"; }
    void pumpEvents(int) override {
      if (target == nullptr) return;
      sub::displayClient().post(target, WM_KEYDOWN, VK_SPACE, 0);
      target = nullptr;
    }
    HWND target = nullptr;
  };
  struct Source final : sub::EventSource {
    void pump() override {
      ++served;
      if (leave) sub::display().removeEventSource(this);
    }
    int served = 0;
    bool leave = false;
  };
  auto owned = std::make_unique<Backend>();
  Backend* backend = owned.get();
  sub::DisplaySet(std::move(owned));
  HWND window = create(WS_POPUP | WS_VISIBLE);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sub::displayClient().surfaceOf(window), sub::WindowSurface(window));
  EXPECT_EQ(sub::displayClient().surfaceOf(nullptr), sub::WindowSurface(nullptr));

  Source staying, leaving;
  leaving.leave = true;
  sub::display().addEventSource(&leaving);
  sub::display().addEventSource(&staying);
  backend->target = window;
  MSG msg;
  bool gotKey = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    gotKey = gotKey || (msg.hwnd == window && msg.message == WM_KEYDOWN && msg.wParam == VK_SPACE);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(gotKey);
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(leaving.served, 1);
  EXPECT_GE(staying.served, 2);
  sub::display().removeEventSource(&staying);

  EXPECT_FALSE(sub::WindowNativeLost(window));
  sub::displayClient().nativeLost(window);
  EXPECT_TRUE(sub::WindowNativeLost(window));
  DestroyWindow(window);
  sub::DisplaySet(nullptr);
}
