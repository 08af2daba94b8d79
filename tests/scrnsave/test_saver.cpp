#include "test_saver.h"

#include <cstdio>
#include <cstdlib>

#include "scrnsave.h"

namespace {
HDC dc = nullptr;
UINT_PTR timer = 0;
int timerMessages = 0;
RECT client{};

void say(const char* what) {
  std::printf("test saver: %s\n", what);
  std::fflush(stdout);
}
}  // namespace

bool testSaverRefuses = false;

// The text buffers a saver shares with the 16-bit library, empty: this saver
// names no settings file, so it is never password protected.
char passwordKeyName[22];
char iniFileName[13];
char screenSaverKeyName[22];
char passwordValueName[16];
char passwordMismatchText[255];
char changePasswordTitle[30];
char badOldPasswordText[255];
char iniSection[40];
const char* const screenSaverTitle = "";

std::vector<TestSaverEvent>& TestSaverEvents() {
  static std::vector<TestSaverEvent> events;
  return events;
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
    case WM_ERASEBKGND:
    case WM_TIMER:
    case WM_DESTROY: {
      POINT cursor{};
      GetCursorPos(&cursor);
      TestSaverEvents().push_back({message, GetTickCount(), cursor});
      break;
    }
    default:
      break;
  }
  switch (message) {
    case WM_CREATE:
      if (testSaverRefuses || std::getenv("TEST_SAVER_REFUSES")) return -1;
      break;
    case WM_ERASEBKGND:
      if (timer == 0) {
        say("WM_ERASEBKGND");
        dc = GetDC(window);
        GetClientRect(window, &client);
        PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
        PatBlt(dc, 0, 0, client.right / 2, client.bottom, WHITENESS);
        timerMessages = 0;
        timer = SetTimer(window, 0, 1, nullptr);
      }
      return 0;
    case WM_TIMER:
      ++timerMessages;
      // TEST_SAVER_STILL: a picture that never changes, for looking at
      // what an idle run costs.
      if (!std::getenv("TEST_SAVER_STILL"))
        SetPixelV(dc, client.right / 2 + timerMessages - 1, 0, RGB(255, 255, 255));
      return 0;
    case WM_DESTROY:
      if (timer != 0) {
        KillTimer(window, timer);
        PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
        ReleaseDC(window, dc);
        dc = nullptr;
        timer = 0;
      }
      say("WM_DESTROY");
      break;
    default:
      break;
  }
  return DefScreenSaverProc(window, message, wParam, lParam);
}

BOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }

// The test saver carries no dialog template: its setup request fails.
BOOL WINAPI ScreenSaverConfigureDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
