// Display backends: a small interface between the window manager and what
// shows its windows. The headless backend keeps surfaces in memory only;
// the SDL2 backend (sdl_backend.h) shows top-level windows (and children of
// foreign windows) on a real display.
//
// The window manager sits above the backends: it calls them through
// DisplayBackend, and they reach back to it only through the DisplayClient
// it installs (the surfaces of windows, input, the pointer and lost native
// windows).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surface.h"
#include "winapi.h"

namespace sub {

// The id of a native window of the display (another program's, the root,
// or one of ours), as the backend in use understands it; Null: no window.
// Only the backend gives it a meaning.
enum class NativeId : uint64_t { Null = 0 };

struct NativeWindow {
  virtual ~NativeWindow() = default;
};

// Where and how the native side of a window appears.
struct NativePlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool popup = false;    // WS_POPUP
  bool topmost = false;  // WS_EX_TOPMOST
  // A native window to draw into instead of a window of our own (the
  // parent of a preview, or the window of the X screen-saver daemon).
  NativeId embedInto = NativeId::Null;
  std::string title;
};

// What a backend asks of the window manager.
class DisplayClient {
 public:
  // The surface of a window's client area; null for a window that is gone.
  virtual std::shared_ptr<Surface> surfaceOf(HWND window) = 0;
  // Input and requests from the display for a window (WM_KEYDOWN,
  // WM_MOUSEMOVE, WM_CLOSE, ...), posted to its queue.
  virtual void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The pointer in screen coordinates, as the window manager knows it.
  virtual POINT cursorPos() = 0;
  // The native window behind a window went away under us.
  virtual void nativeLost(HWND window) = 0;

 protected:
  ~DisplayClient() = default;
};

// Something besides the backend that has events for the message loop (a
// dialog view's toolkit): served each time the loop takes the backend's
// input, without waiting.
class EventSource {
 public:
  virtual void pump() = 0;

 protected:
  ~EventSource() = default;
};

// Every call has the behaviour of a backend that shows nothing, so that a
// backend overrides only what it does.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual const char* name() const = 0;
  // False for a backend that shows nothing and where no input arrives.
  virtual bool real() const { return false; }

  // The native side of a top-level window or of a child of a foreign
  // window; null when the backend shows nothing (or fails).
  virtual NativeWindow* createWindow(HWND, const NativePlacement&) { return nullptr; }
  virtual void destroyWindow(NativeWindow*) {}
  virtual void showWindow(NativeWindow*, bool /*show*/) {}
  virtual void setTitle(NativeWindow*, const char* /*title*/) {}

  // Shows the surfaces whose pixels or palette changed, at most once per
  // display refresh. Called between messages, never inside a handler.
  virtual void present() {}
  // Milliseconds until a pending presentation may happen; -1 when none is
  // pending.
  virtual int msUntilPresent() { return -1; }
  // Turns pending input into messages; waits up to waitMs for some first
  // (0: does not wait).
  virtual void pumpEvents(int /*waitMs*/) {}

  // Top-level windows created from now on draw into this native window
  // (Null: windows of our own).
  virtual void setEmbedTarget(NativeId) {}
  // Size of a window of another program; false when there is no such
  // window.
  virtual bool foreignWindowSize(NativeId, int* /*width*/, int* /*height*/) { return false; }
  // The root window of the display; Null when the backend has none.
  virtual NativeId rootWindowId() { return NativeId::Null; }

  // The pointer in screen coordinates; false when the backend does not
  // know it (the window manager then keeps its own).
  virtual bool cursorPos(POINT*) { return false; }
  virtual void setCursorPos(int /*x*/, int /*y*/) {}
  virtual void setCursorVisible(bool) {}

  // Holds the keyboard and the pointer for a top-level window of ours (a
  // protected saver's): an active grab of both, taken again whenever it is
  // lost, and the window kept above the windows of every other program.
  // false gives them back (so does destroying the window). A backend with
  // no input does nothing.
  virtual void holdInput(NativeWindow*, bool /*hold*/) {}
  virtual bool inputHeld() { return false; }
  // A window that the program shows above the held one through another
  // toolkit (a dialog) takes the input while it is up: lent, the backend
  // gives up its grabs so that that window can take its own, and keeps
  // the program's windows above the others; taken back, it grabs again.
  virtual void lendInput(bool /*lent*/) {}

  // Other sources of events, served by pumpSources (the caller keeps them
  // alive while they are added).
  void addEventSource(EventSource* source) { sources_.push_back(source); }
  void removeEventSource(EventSource* source);
  void pumpSources();

 private:
  std::vector<EventSource*> sources_;
};

// The backend in use; headless until another is set.
DisplayBackend& display();
// Makes a backend current (null: headless). The previous one is closed.
void DisplaySet(std::unique_ptr<DisplayBackend> backend);

// The window manager's side, for the backends; until one is installed, a
// client without windows (no surfaces, input dropped).
DisplayClient& displayClient();
void DisplaySetClient(DisplayClient* client);

}  // namespace sub
