/*
 * Defines the run state that an effect's hooks read as plain globals and puts a window behind it.
 * Opening fills the globals from a setup, the effect then paints through saverDC, and the index
 * readers turn the window's pixels back into palette indices. The readers and ClearScreen take
 * their size from the settings, so a canvas has to be opened first.
 */
#include "tests/support/effect_canvas.h"

#include <cstdint>

#include "substitute.h"

HWND saverWindow;
HDC saverDC;
UINT_PTR saverTimerId;
SaverOptions saverOptions;
EffectSettings effectSettings;
EffectSettings* currentSettings = &effectSettings;

void ClearScreen(void) {
  PatBlt(saverDC, 0, 0, currentSettings->width, currentSettings->height, BLACKNESS);
}

static LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

void OpenEffectCanvas(const EffectCanvasSetup& setup) {
  // A class name can be registered only once in a process, while one test may open several
  // canvases in turn.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = CanvasProc;
    windowClass.lpszClassName = "EffectTestCanvas";
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClass(&windowClass);
    registered = true;
  }
  saverWindow = CreateWindowEx(0, "EffectTestCanvas", "Effect", WS_POPUP | WS_VISIBLE, 0, 0,
                               setup.width, setup.height, nullptr, nullptr, nullptr, nullptr);
  saverDC = GetDC(saverWindow);
  effectSettings.width = static_cast<VARIANT_INT>(setup.width);
  effectSettings.height = static_cast<VARIANT_INT>(setup.height);
  effectSettings.value1 = static_cast<VARIANT_INT>(setup.value1);
  effectSettings.value2 = static_cast<VARIANT_INT>(setup.value2);
  effectSettings.value3 = static_cast<VARIANT_INT>(setup.value3);
  effectSettings.value4 = static_cast<VARIANT_INT>(setup.value4);
  saverOptions.paletteDurationSec = static_cast<uint16_t>(setup.paletteDurationSec);
  saverOptions.paletteMode = static_cast<SAVER_MODE_INT>(setup.paletteMode);
  saverOptions.shifted = static_cast<SAVER_FLAG_INT>(setup.shifted);
  saverOptions.passwordProtected = 0;
  // Comes last: the clear paints through saverDC over the width and height set above.
  ClearScreen();
}

void CloseEffectCanvas(void) {
  DestroyWindow(saverWindow);
  saverWindow = nullptr;
  saverDC = nullptr;
}

int CanvasIndexAt(int x, int y) {
  return SubWindowIndex(saverWindow, x, y) - kFirstAnimatedIndex;
}

std::vector<int> CanvasIndices(void) {
  std::vector<int> shown;
  for (int y = 0; y < effectSettings.height; y++) {
    // Pixel (x, y) lands at y * width + x: in a window 96 wide, (5, 2) is element 197.
    for (int x = 0; x < effectSettings.width; x++) shown.push_back(CanvasIndexAt(x, y));
  }
  return shown;
}
