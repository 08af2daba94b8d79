// The window manager's internal side: what the display backends, the
// screen-saver library and the tests see of windows beyond the platform
// calls. Nothing here is visible to the savers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/backend.h"
#include "gdi/screen.h"
#include "handles.h"
#include "surface.h"
#include "winapi.h"

namespace sub {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  WORD atom = 0;
  int windows = 0;  // live windows of the class
};

struct Window : Object {
  static constexpr HandleKind kKind = HandleKind::Window;

  HWND self = nullptr;
  std::shared_ptr<WindowClass> windowClass;  // null for the desktop and foreign windows
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string title;
  RECT rect{};  // in the parent's client coordinates (screen coordinates at the top level)
  HWND parent = nullptr;
  int id = 0;  // a child window's id (the menu argument of CreateWindowEx)
  std::vector<HWND> children;
  std::shared_ptr<Surface> surface;  // the client area (the desktop's is the screen)

  HDC ownDc = nullptr;  // the CS_OWNDC context, made on first use
  bool ownDcHeld = false;

  bool visible = false;
  bool needsPaint = false;
  bool needsErase = false;
  bool destroying = false;
  bool desktop = false;

  // A window of another program (a native window given on the command
  // line) that our windows can be children of; we never draw into it
  // ourselves.
  bool foreign = false;
  NativeId nativeId = NativeId::Null;

  NativeWindow* native = nullptr;  // null headless and for child windows
  bool nativeLost = false;         // the native window went away under us
};

Window* WindowGet(HWND window);

// The surface of a window's client area; null for a handle that is not a
// live window. The desktop window's surface is the screen.
std::shared_ptr<Surface> WindowSurface(HWND window);

// Wraps a window of another program of the given size, so that a saver
// window can be created as its child. DestroyWindow frees the wrapper and
// leaves the native window alone.
HWND WindowCreateForeign(NativeId nativeId, int width, int height);

// Backends report that the native window behind a window is gone; the
// screen-saver library's loop hook reacts to it.
void WindowNoteNativeLost(HWND window);
bool WindowNativeLost(HWND window);

// True when the last CreateWindowEx failed because the display backend
// could not make the native window (the window was destroyed again).
bool WindowCreationFailedOnDisplay();

// Windows in creation order (the desktop excluded).
std::vector<HWND> WindowList();

// Called by GetMessage and PeekMessage each time they look for work,
// outside every window procedure: the screen-saver library reacts to
// signals and lost windows there.
using LoopHook = void (*)();
void SetLoopHook(LoopHook hook);

// Posted messages, paint requests and WM_QUIT, never a timer message
// (drivers that deliver timer messages at times of their own use this to
// empty the queue between them).
BOOL PeekMessageWithoutTimers(LPMSG msg, UINT removeMsg);

// The first timer of a window, taken as if its WM_TIMER were retrieved now:
// fills msg and restarts the timer's period. False when the window has no
// timer.
bool TimerTake(HWND window, LPMSG msg);
// Live timers of a window.
int TimerCount(HWND window);
// What SetTimer was asked for each live timer of a window, in the order
// they were set: the id passed (0: none) and the period asked, which the
// substitute raises to its minimum, so that a test sees the request itself.
struct TimerRequest {
  UINT_PTR id;
  UINT periodMs;
};
std::vector<TimerRequest> TimerRequests(HWND window);
UINT SubMinimumTimerPeriod(void);

// Everything back to the first state: windows destroyed, classes
// unregistered, queue, quit request and timers cleared, cursor at (0, 0)
// and shown, minimum timer period 10 ms. For tests and drivers.
void UserReset(void);

}  // namespace sub
