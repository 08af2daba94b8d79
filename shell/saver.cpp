// The saver procedure and the run: start on the first erase, step on every
// timer message, hand the clean-up to the effect on WM_DESTROY.
#include "shell/saver.h"

#include "shell/settings.h"

HWND saverWindow;
HDC saverDC;
UINT_PTR saverTimerId;
BOOL saverRunStarted;

void BeginSaverRun(HWND window) {
  RandomSeed((unsigned int)(GetTickCount() & 0xFFFF));
  saverWindow = window;
  saverDC = GetDC(window);
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  effectSettings.width = (VARIANT_INT)client.right;
  effectSettings.height = (VARIANT_INT)client.bottom;
}

int IsCursorInNeverStartCorner(void) {
  HWND desktop = GetDesktopWindow();
  HDC desktopDC = GetDC(desktop);
  POINT cursor;
  GetCursorPos(&cursor);
  // x > HORZRES - 31 and y > VERTRES - 31: the last 30 columns and rows.
  // VERTRES is asked only when the column test holds.
  int inCorner = 0;
  if (cursor.x > GetDeviceCaps(desktopDC, HORZRES) - (NEVER_START_CORNER_PX + 1) &&
      cursor.y > GetDeviceCaps(desktopDC, VERTRES) - (NEVER_START_CORNER_PX + 1)) {
    inCorner = 1;
  }
  ReleaseDC(desktop, desktopDC);
  return inCorner;
}

void ClearScreen(void) {
  PatBlt(saverDC, 0, 0, currentSettings->width, currentSettings->height, BLACKNESS);
}

BOOL WINAPI RegisterDialogClasses(HANDLE) {
  return TRUE;
}

static void StartSaverRun(HWND window) {
  BeginSaverRun(window);
  ClearScreen();
  LoadSaverStrings();
  ReadSettings();
  EffectAllocate();
  EffectStart();
  saverTimerId = SetTimer(window, 0, SAVER_TIMER_MS, nullptr);
  saverRunStarted = TRUE;
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (IsCursorInNeverStartCorner() == 1) {
        return -1;
      }
      break;
    case WM_ERASEBKGND:
      if (!saverRunStarted) {
        StartSaverRun(window);
      }
      return 0;
    case WM_TIMER:
      for (int step = 0; step < SAVER_STEPS_PER_TIMER; step++) {
        EffectStep();
      }
      return 0;
    case WM_DESTROY:
      if (saverRunStarted) {
        if (saverTimerId != 0) {
          KillTimer(window, saverTimerId);
        }
        EffectEnd();
      }
      break;
  }
  return DefScreenSaverProc(window, message, wParam, lParam);
}
