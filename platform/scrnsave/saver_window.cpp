// The screen-saver library's saver window: the class "WindowsScreenSaverClass",
// the 32-bit library's own window procedure in front of the saver's, and
// the full-screen or preview window.
#include "build_variant.h"
#include "display/backend.h"
#include "scrnsave/library.h"
#include "user/window_manager.h"
#include "winapi.h"

HINSTANCE hMainInstance = nullptr;
HWND hMainWindow = nullptr;
BOOL fChildPreview = FALSE;

namespace sub::scrnsave {

const char kClassName[] = "WindowsScreenSaverClass";

namespace {

#if VARIANT_SAVER16
constexpr const char* kTitle = "";
#else
constexpr const char* kTitle = "Screen Saver";
#endif

#if !VARIANT_SAVER16
// The 32-bit library's own window procedure: it answers a few messages
// itself and hands everything else to the saver.
LRESULT CALLBACK LibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      hMainWindow = window;
      break;
    case WM_SETTEXT:
      return FALSE;  // the saver window keeps its title
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE:   // the saver runs already
        case SC_NEXTWINDOW:   // no switching away from it
        case SC_PREVWINDOW:
          return FALSE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return ScreenSaverProc(window, message, wParam, lParam);
}
#endif

}  // namespace

bool RegisterSaverClass() {
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
#if VARIANT_SAVER16
  wc.lpfnWndProc = ScreenSaverProc;  // the 16-bit class calls the saver directly
#else
  wc.lpfnWndProc = LibraryWindowProc;
#endif
  wc.hInstance = hMainInstance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc) != 0;
}

void UnregisterSaverClass() { UnregisterClass(kClassName, hMainInstance); }

void HoldSaverInput(HWND window, bool hold) {
  const Window* w = WindowGet(window);
  if (w && w->native) display().holdInput(w->native, hold);
}

HWND CreateSaverWindow(HWND parent, int width, int height, bool visible) {
  const DWORD shown = visible ? WS_VISIBLE : 0;
  HWND window;
  if (parent) {
    RECT client;
    GetClientRect(parent, &client);
    window = CreateWindowEx(0, kClassName, "Preview", WS_CHILD | shown, 0, 0, client.right,
                            client.bottom, parent, nullptr, hMainInstance, nullptr);
  } else {
    window = CreateWindowEx(WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP | shown, 0, 0, width,
                            height, nullptr, nullptr, hMainInstance, nullptr);
  }
  hMainWindow = window;
  return window;
}

}  // namespace sub::scrnsave
