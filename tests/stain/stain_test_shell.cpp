// The shell's run state and ClearScreen, for tests that drive the hooks
// without the saver procedure.
#include "tests/stain/stain_test_shell.h"

#include "substitute.h"

// The drawing code and the functions below share these globals, so one canvas can be open at a
// time: a second open would overwrite the handles of the first.
HWND saverWindow;
HDC saverDC;
UINT_PTR saverTimerId;
SaverOptions saverOptions;
EffectSettings effectSettings;
EffectSettings* currentSettings = &effectSettings;

// Takes its size from currentSettings and draws through saverDC, so both must be set before the
// call.
void ClearScreen(void) {
  PatBlt(saverDC, 0, 0, currentSettings->width, currentSettings->height, BLACKNESS);
}

static LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

void StainOpenCanvas(const StainSetup& setup) {
  // A window class name can be registered once per process, so the flag lets later canvases reuse
  // the class.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = CanvasProc;
    windowClass.lpszClassName = "StainTestCanvas";
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClass(&windowClass);
    registered = true;
  }
  // A bare popup has no caption or border, so the client area is exactly the size asked for.
  saverWindow = CreateWindowEx(0, "StainTestCanvas", "Stain", WS_POPUP | WS_VISIBLE, 0, 0,
                               setup.width, setup.height, nullptr, nullptr, nullptr, nullptr);
  saverDC = GetDC(saverWindow);
  effectSettings.width = static_cast<EFFECT_INT>(setup.width);
  effectSettings.height = static_cast<EFFECT_INT>(setup.height);
  effectSettings.value1 = static_cast<EFFECT_INT>(setup.nodes);
  effectSettings.value2 = static_cast<EFFECT_INT>(setup.density);
  effectSettings.value3 = static_cast<EFFECT_INT>(setup.type);
  effectSettings.value4 = static_cast<EFFECT_INT>(setup.delay);
  saverOptions.paletteDurationSec = static_cast<uint16_t>(setup.durationSec);
  saverOptions.paletteMode = static_cast<SAVER_MODE_INT>(setup.mode);
  saverOptions.shifted = static_cast<SAVER_FLAG_INT>(setup.shifted);
  saverOptions.passwordProtected = 0;
  // Comes last because it needs the device context and the size stored above.
  ClearScreen();
}

void StainCloseCanvas(void) {
  DestroyWindow(saverWindow);
  saverWindow = nullptr;
  saverDC = nullptr;
}

int StainIndexAt(int x, int y) {
  // Hardware index 37 gives 27, while 3, a static colour, gives -7.
  return SubWindowIndex(saverWindow, x, y) - STAIN_TEST_FIRST_ANIMATED;
}
