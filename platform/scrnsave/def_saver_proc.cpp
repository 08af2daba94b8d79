// DefScreenSaverProc, the default handling of the saver window's messages:
// the cursor hidden while the saver runs, the saver closed on input, and
// the message loop ended when the window goes.
#include <cstdlib>

#include "build_variant.h"
#include "scrnsave/library.h"
#include "substitute_frontend.h"
#include "winapi.h"

namespace sub::scrnsave {

namespace {

// The pointer must move more than this many pixels (in x or in y) from
// where the saver first saw it: a window that appears under the pointer
// gets motion events at once, and a table knocked by a hand should not end
// a saver either.
constexpr int kMoveThresholdPx = 3;

struct RunState {
  bool inputCloses = true;
  bool closing = false;       // WM_CLOSE is on its way
  bool cursorHidden = false;  // by this run's WM_CREATE
  bool haveFirstCursor = false;
  POINT firstCursor{0, 0};
};
RunState run;

void closeSaver(HWND window) {
  if (run.closing || !run.inputCloses) return;
  run.closing = true;
  PostMessage(window, WM_CLOSE, 0, 0);
}

}  // namespace

void BeginRun(bool inputCloses) {
  run = RunState{};
  run.inputCloses = inputCloses;
  SubClearTerminationRequest();
}

}  // namespace sub::scrnsave

using namespace sub::scrnsave;

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      run.closing = false;
      run.haveFirstCursor = GetCursorPos(&run.firstCursor) != FALSE;
      if (!fChildPreview) {
        ShowCursor(FALSE);
        run.cursorHidden = true;
      }
      break;
    case WM_MOUSEMOVE: {
      POINT p;
      if (!run.inputCloses || !GetCursorPos(&p)) break;
      if (!run.haveFirstCursor) {
        run.firstCursor = p;
        run.haveFirstCursor = true;
        break;
      }
      if (std::abs(p.x - run.firstCursor.x) > kMoveThresholdPx ||
          std::abs(p.y - run.firstCursor.y) > kMoveThresholdPx)
        closeSaver(window);
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:  // any turn of a wheel is input
    case WM_MOUSEHWHEEL:
      closeSaver(window);
      break;
#if VARIANT_SAVER16
    case WM_CLOSE:
      if (!PasswordLetsSaverClose(window)) {
        // The saver goes on; the next input asks again.
        run.closing = false;
        run.haveFirstCursor = GetCursorPos(&run.firstCursor) != FALSE;
        return 0;
      }
      break;
#endif
    case WM_DESTROY:
      if (run.cursorHidden) {
        ShowCursor(TRUE);
        run.cursorHidden = false;
      }
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

