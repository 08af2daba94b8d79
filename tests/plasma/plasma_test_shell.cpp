// The shell's run state and ClearScreen, for tests that drive the hooks
// without the saver procedure.
#include "tests/plasma/plasma_test_shell.h"

#include "effects/plasma/plasma.h"
#include "substitute.h"

// Holds the run state as globals and keeps it in step with one test window. Opening creates the
// window, takes its device context, fills the settings and only then clears, because the clear
// draws through saverDC with the size found in currentSettings. Two readers turn the window and
// the image buffer into lists of the same row order, so that a test can compare them directly.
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

void PlasmaOpenCanvas(const PlasmaSetup& setup) {
  // The class stays registered after its window is destroyed, and registering the same name again
  // would fail, so only the first call does it.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass = {};
    // The window keeps one device context for its whole life, so objects selected into saverDC
    // stay selected between steps.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = CanvasProc;
    windowClass.lpszClassName = "PlasmaTestCanvas";
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClass(&windowClass);
    registered = true;
  }
  saverWindow = CreateWindowEx(0, "PlasmaTestCanvas", "Plasma", WS_POPUP | WS_VISIBLE, 0, 0,
                               setup.width, setup.height, nullptr, nullptr, nullptr, nullptr);
  saverDC = GetDC(saverWindow);
  effectSettings.width = static_cast<EFFECT_INT>(setup.width);
  effectSettings.height = static_cast<EFFECT_INT>(setup.height);
  effectSettings.value1 = static_cast<EFFECT_INT>(setup.roughness);
  effectSettings.value2 = static_cast<EFFECT_INT>(setup.speed);
  effectSettings.value3 = static_cast<EFFECT_INT>(setup.gradient);
  effectSettings.value4 = static_cast<EFFECT_INT>(setup.imageDuration);
  saverOptions.paletteDurationSec = static_cast<uint16_t>(setup.paletteDuration);
  saverOptions.paletteMode = static_cast<SAVER_MODE_INT>(setup.mode);
  saverOptions.shifted = static_cast<SAVER_FLAG_INT>(setup.shifted);
  saverOptions.passwordProtected = 0;
  ClearScreen();
}

void PlasmaCloseCanvas(void) {
  DestroyWindow(saverWindow);
  saverWindow = nullptr;
  saverDC = nullptr;
}

std::vector<int> PlasmaShownIndices(void) {
  std::vector<int> shown;
  for (int y = 0; y < effectSettings.height; y++) {
    for (int x = 0; x < effectSettings.width; x++) {
      // The subtraction puts screen values on the scale of the image bytes: hardware index 13
      // comes out as 3.
      shown.push_back(SubWindowIndex(saverWindow, x, y) - PLASMA_TEST_FIRST_ANIMATED);
    }
  }
  return shown;
}

std::vector<int> PlasmaImageIndices(void) {
  std::vector<int> image;
  for (int y = effectSettings.height - 1; y >= 0; y--) {
    for (int x = 0; x < effectSettings.width; x++) {
      // Rows are imageStride bytes apart, which can be more than the width. The buffer must exist,
      // so this belongs between a successful start and the end.
      image.push_back(plasmaEngine.imageBits[static_cast<size_t>(y) * plasmaEngine.imageStride + x]);
    }
  }
  return image;
}
