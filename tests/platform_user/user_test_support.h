// A fixture for the window manager's tests: everything reset, the headless
// backend, the virtual clock, and a window procedure that logs what it gets.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/backend.h"
#include "substitute.h"
#include "user/window_manager.h"
#include "winapi.h"

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  DWORD tick;
};

inline std::vector<LoggedMessage>& messageLog() {
  static std::vector<LoggedMessage> log;
  return log;
}

// Refuses WM_CREATE when the creation parameter asks for it.
inline LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  messageLog().push_back({window, message, wParam, GetTickCount()});
  if (message == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (cs && cs->lpCreateParams) return -1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

inline std::vector<UINT> loggedMessages(HWND window) {
  std::vector<UINT> out;
  for (const LoggedMessage& m : messageLog())
    if (m.window == window) out.push_back(m.message);
  return out;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sub::DisplaySet(nullptr);
    sub::UserReset();
    SubSetDisplayBits(8);
    SubSetScreenSize(320, 200);
    SubUseVirtualClock(1000);
    messageLog().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = "TestWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.style = CS_OWNDC;
    wc.lpszClassName = "TestOwnDc";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    sub::UserReset();
    SubUseRealClock();
  }

  HWND create(DWORD style = WS_POPUP, const char* className = "TestWindow", HWND parent = nullptr,
              int width = 40, int height = 30) {
    return CreateWindowEx(0, className, "title", style, 0, 0, width, height, parent, nullptr,
                          nullptr, nullptr);
  }

  // Takes every message that is there now (timers included) and
  // dispatches it; returns what was dispatched.
  std::vector<UINT> pump() {
    std::vector<UINT> got;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      got.push_back(msg.message);
      if (msg.message == WM_QUIT) break;
      DispatchMessage(&msg);
    }
    return got;
  }
};
