// Display backends: a small interface between the window manager and what
// shows its windows. The headless backend keeps surfaces in memory only;
// the SDL2 backend shows top-level windows (and children of foreign
// windows) on a real display.
#pragma once

#include <memory>
#include <string>

#include "winapi.h"

namespace sub {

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
  // An X11 window to draw into instead of a window of our own (the parent
  // of a preview, or the window of the X screen-saver daemon); 0: our own.
  unsigned long embedInto = 0;
  std::string title;
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual const char* name() const = 0;
  // False for the headless backend: nothing is shown, no input arrives.
  virtual bool real() const = 0;

  // The native side of a top-level window or of a child of a foreign
  // window; null when the backend shows nothing (or fails).
  virtual NativeWindow* createWindow(HWND window, const NativePlacement& placement) = 0;
  virtual void destroyWindow(NativeWindow* native) = 0;
  virtual void showWindow(NativeWindow* native, bool show) = 0;
  virtual void setTitle(NativeWindow* native, const char* title) = 0;

  // Shows the surfaces whose pixels or palette changed, at most once per
  // display refresh. Called between messages, never inside a handler.
  virtual void present() = 0;
  // Milliseconds until a pending presentation may happen; -1 when none is
  // pending.
  virtual int msUntilPresent() = 0;
  // Turns pending input into messages; waits up to waitMs for some first
  // (0: does not wait).
  virtual void pumpEvents(int waitMs) = 0;

  // Top-level windows created from now on draw into this X11 window.
  virtual void setEmbedTarget(unsigned long nativeId) = 0;
  // Size of a window of another program; false when there is no such
  // window.
  virtual bool foreignWindowSize(unsigned long nativeId, int* width, int* height) = 0;
  virtual unsigned long rootWindowId() = 0;

  // The pointer in screen coordinates; false when the backend does not
  // know it (the window manager then keeps its own).
  virtual bool cursorPos(POINT* point) = 0;
  virtual void setCursorPos(int x, int y) = 0;
  virtual void setCursorVisible(bool visible) = 0;
};

// The backend in use; headless until another is set.
DisplayBackend& display();
// Makes a backend current (null: headless). The previous one is closed.
void DisplaySet(std::unique_ptr<DisplayBackend> backend);

// The SDL2 backend. Windows are presented on one of two paths:
// framebuffer: SDL's window surface on the plain X11 path (shared memory),
//   the surface converted through the palette on the CPU, and only the
//   drawn rows sent while the palette stays the same;
// gl: an OpenGL context of our own that keeps the surface as an index
//   texture and maps it through a palette texture in a shader.
// Auto takes gl only where OpenGL is hardware-accelerated. A window of
// another program is always drawn on the framebuffer path: no OpenGL
// context of ours ever lives on it.
enum class PresentPath { Auto, Framebuffer, Gl };
struct SdlOptions {
  bool windowed = false;  // top-level pop-ups in a normal window, not full screen
  PresentPath present = PresentPath::Auto;
};
// Counters for tests.
struct SdlStats {
  int presents = 0;
  int lutBuilds = 0;
  int rowsSent = 0;      // rows uploaded or sent by the last presentation
  std::string path;      // "framebuffer" or "gl", for the last window made
  std::string renderer;  // the GL_RENDERER of the gl path; "" on the framebuffer
};
std::unique_ptr<DisplayBackend> DisplayCreateSdl(const SdlOptions& options, std::string* error);
SdlStats SdlStatistics();
// The X11 window that shows a window of ours (0 when there is none), for
// tests that read back what was presented.
unsigned long SdlX11Window(HWND window);

}  // namespace sub
