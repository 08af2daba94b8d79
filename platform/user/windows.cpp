// Window classes and windows: creation and destruction, the default window
// procedure, titles, sizes, showing and the update state.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "display/backend.h"
#include "user/user_internal.h"
#include "user/window_manager.h"

namespace sub {
namespace {

// A window's client area is a surface in memory; beyond this side a
// request is a mistake, not a window (16384 x 16384 is 256 MB at 8 bits).
constexpr int kMaxWindowSide = 16384;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// State shared by the functions here. The desktop window is kept apart in desktop and is not in
// windows, so WindowList, WindowsReset and an InvalidateRect for all windows pass over it.
struct Registry {
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> windows;  // creation order
  HWND desktop = nullptr;
  std::shared_ptr<Surface> screenSurface;
  WORD nextAtom = 0xC000;
  bool nativeFailed = false;  // the last CreateWindowEx found no native window
};

Registry& registry() {
  static Registry r;
  return r;
}

// Compares class names without regard to case. The lengths are compared first, which keeps b[i] in
// range, and the casts to unsigned char matter because std::tolower is undefined for negative char
// values. A null name matches nothing.
bool sameName(const std::string& a, LPCSTR b) {
  if (!b || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

std::shared_ptr<WindowClass> findClass(LPCSTR name) {
  for (auto& c : registry().classes)
    if (sameName(c->name, name)) return c;
  return nullptr;
}

// Forces a side into 0..kMaxWindowSide: -5 becomes 0 and 20000 becomes 16384.
int clampSide(int v) { return std::clamp(v, 0, kMaxWindowSide); }

// True without a parent or directly under the desktop. A child of a foreign window is not
// top-level here; it goes when the foreign window is destroyed.
bool isTopLevel(const Window& w) {
  return !w.parent || (WindowGet(w.parent) && WindowGet(w.parent)->desktop);
}

// Sends WM_ERASEBKGND with a context of the window's own, not counted as
// held by the program: the platform erases with a context of its own too.
void eraseNow(HWND window) {
  Window* w = WindowGet(window);
  if (!w || !w->visible) return;
  // Cleared before the message, so an InvalidateRect made by the window procedure while it erases
  // stays pending.
  w->needsErase = false;
  HDC dc = WindowAcquireDc(window);
  if (!dc) return;
  SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  WindowReleaseAcquiredDc(window, dc);
}

// Erases a window, then its visible descendants, parent first. Each erase runs a window procedure
// that may destroy windows or change the child list, so the window is looked up again and a copy
// of the list is walked; a child that has gone meanwhile is skipped by its own lookup.
void eraseTree(HWND window) {
  Window* w = WindowGet(window);
  if (!w || !w->visible) return;
  eraseNow(window);
  w = WindowGet(window);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND child : kids) eraseTree(child);
}

}  // namespace

Window* WindowGet(HWND window) { return HandleGet<Window>(window); }

std::vector<HWND> WindowList() { return registry().windows; }

bool WindowCreationFailedOnDisplay() { return registry().nativeFailed; }

std::shared_ptr<Surface> WindowSurface(HWND window) {
  Window* w = WindowGet(window);
  if (!w) return nullptr;
  // The desktop window holds no surface itself. The screen surface is made on first request and
  // again whenever the screen's size or pixel size no longer matches, for example when a change
  // from 8 to 32 bits takes bytes from 1 to 4.
  if (w->desktop) {
    Registry& r = registry();
    const Screen& s = screen();
    const int bytes = s.bitsPerPixel == 8 ? 1 : 4;
    if (!r.screenSurface || r.screenSurface->width != s.width ||
        r.screenSurface->height != s.height || r.screenSurface->bytesPerPixel != bytes)
      r.screenSurface = SurfaceCreate(s.width, s.height);  // null without the memory
    return r.screenSurface;
  }
  return w->surface;
}

// The wrapper has no class and receives no creation messages, which is why DestroyWindow tests
// foreign before sending and windowClass before counting down. The surface is made before the
// handle, so a failure leaves nothing registered.
HWND WindowCreateForeign(NativeId nativeId, int width, int height) {
  auto object = std::make_unique<Window>();
  Window* w = object.get();
  w->proc = DefWindowProc;
  w->foreign = true;
  w->nativeId = nativeId;
  w->visible = true;
  w->style = WS_VISIBLE;
  w->rect = {0, 0, clampSide(width), clampSide(height)};
  w->surface = SurfaceCreate(w->rect.right, w->rect.bottom);
  if (!w->surface) return nullptr;
  HWND h = static_cast<HWND>(HandleCreate(HandleKind::Window, std::move(object)));
  w->self = h;
  registry().windows.push_back(h);
  return h;
}

// Only sets a flag: the window and its native pointer stay until DestroyWindow is called.
void WindowNoteNativeLost(HWND window) {
  if (Window* w = WindowGet(window)) w->nativeLost = true;
}

bool WindowNativeLost(HWND window) {
  Window* w = WindowGet(window);
  return w && w->nativeLost;
}

void WindowsReset() {
  Registry& r = registry();
  // Top-level windows take their children with them.
  for (;;) {
    HWND top = nullptr;
    // The search starts over after each DestroyWindow, because that call removes the window and
    // its children from r.windows and would invalidate a running iteration.
    for (HWND h : r.windows) {
      Window* w = WindowGet(h);
      if (w && isTopLevel(*w)) {
        top = h;
        break;
      }
    }
    if (!top) break;
    // DestroyWindow refuses a window that is already being destroyed, as when the reset is called
    // from its WM_DESTROY. Without this exit the loop would find the same window forever.
    if (!DestroyWindow(top)) break;
  }
  r.windows.clear();
  r.classes.clear();
}

}  // namespace sub

using sub::Window;
using sub::WindowGet;

// Registers a class under a name that must be unique regardless of case and of the instance.
// Returns its atom, or 0 for missing data or a name already taken.
WORD RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (windowClass->lpszClassName[0] == '\0') return 0;
  if (sub::findClass(windowClass->lpszClassName)) return 0;  // already registered
  auto c = std::make_shared<sub::WindowClass>();
  c->name = windowClass->lpszClassName;
  c->style = windowClass->style;
  c->proc = windowClass->lpfnWndProc;
  c->instance = windowClass->hInstance;
  c->background = windowClass->hbrBackground;
  c->atom = sub::registry().nextAtom++;
  // Atoms run from 0xC000 to 0xFFFF. The WORD then wraps to 0, which would mean failure to the
  // caller, so counting restarts at 0xC000.
  if (sub::registry().nextAtom == 0) sub::registry().nextAtom = 0xC000;
  sub::registry().classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  auto& classes = sub::registry().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!sub::sameName((*it)->name, className)) continue;
    if ((*it)->windows > 0) return FALSE;  // windows of the class still exist
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  // Cleared before any early return, so the flag speaks only of the latest call.
  sub::registry().nativeFailed = false;
  auto windowClass = sub::findClass(className);
  if (!windowClass) return nullptr;
  Window* parentWindow = nullptr;
  if (parent) {
    parentWindow = WindowGet(parent);
    if (!parentWindow) return nullptr;
  } else if (style & WS_CHILD) {
    return nullptr;  // a child window needs a parent
  }
  // The CW_USEDEFAULT values must be replaced before the clamping, since clampSide would turn that
  // negative marker into a side of 0.
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = sub::kDefaultWidth;
  if (height == CW_USEDEFAULT) height = sub::kDefaultHeight;
  width = sub::clampSide(width);
  height = sub::clampSide(height);

  auto object = std::make_unique<Window>();
  Window* w = object.get();
  w->windowClass = windowClass;
  w->proc = windowClass->proc;
  w->style = style & ~static_cast<DWORD>(WS_VISIBLE);  // set again by the showing below
  w->exStyle = exStyle;
  w->title = windowName ? windowName : "";
  w->rect = {x, y, x + width, y + height};
  w->parent = parent;
  // A child's menu argument is its id.
  if (style & WS_CHILD) w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
  // Without the memory for its client area there is no window: NULL, and
  // no message reaches the window procedure.
  w->surface = sub::SurfaceCreate(width, height);
  if (!w->surface) return nullptr;
  // From here on the window can be reached by its handle, and a failure must go through
  // DestroyWindow, which undoes the class count, the registry entry and the parent's child entry
  // made below.
  HWND h = static_cast<HWND>(sub::HandleCreate(sub::HandleKind::Window, std::move(object)));
  w->self = h;
  windowClass->windows++;
  sub::registry().windows.push_back(h);
  if (parentWindow) parentWindow->children.push_back(h);

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // The window procedure sees the style as the caller passed it, WS_VISIBLE included, although
  // w->style does not have that bit yet. The size it sees is the clamped one.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Either creation message can refuse the window: WM_NCCREATE by returning 0, WM_CREATE by
  // returning -1. DefWindowProc answers TRUE and 0, so a procedure that passes both on lets the
  // creation proceed.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  w = WindowGet(h);
  if (!w || w->destroying) return nullptr;  // it destroyed itself while being created

  // The native side: top-level windows, and children of a foreign window
  // (a preview), which draw into that window.
  Window* p = parent ? WindowGet(parent) : nullptr;
  // A child of an ordinary window gets no native window, so its native pointer stays null.
  if (!p || p->desktop || p->foreign) {
    sub::NativePlacement placement;
    placement.x = x;
    placement.y = y;
    placement.width = width;
    placement.height = height;
    placement.popup = (style & WS_POPUP) != 0;
    placement.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    placement.embedInto = p && p->foreign ? p->nativeId : sub::NativeId::Null;
    placement.title = w->title;
    w->native = sub::display().createWindow(h, placement);
    // On a real display a window that cannot be shown is no window: the
    // program could neither be seen nor closed by its user.
    if (!w->native && sub::display().real()) {
      DestroyWindow(h);
      // Set after DestroyWindow, because a window procedure run by it may call CreateWindowEx,
      // which clears the flag.
      sub::registry().nativeFailed = true;
      return nullptr;
    }
  }
  // Showing comes last, so that ShowWindow finds the native window to show. It sends messages that
  // may destroy the window, hence the final lookup.
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return WindowGet(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window) {
  Window* w = WindowGet(window);
  if (!w || w->destroying || w->desktop) return FALSE;
  // This flag makes a nested DestroyWindow on the same window return FALSE, so the handle outlives
  // the messages below and the later lookups need no null check.
  w->destroying = true;
  w->visible = false;
  if (!w->foreign) SendMessage(window, WM_DESTROY, 0, 0);
  // Children after their parent's WM_DESTROY, as the platform does.
  w = WindowGet(window);
  const std::vector<HWND> kids = w->children;
  // Each child removes itself from this window's children as it is destroyed, so the loop needs
  // the copy.
  for (HWND child : kids) DestroyWindow(child);
  if (!w->foreign) SendMessage(window, WM_NCDESTROY, 0, 0);

  w = WindowGet(window);
  // Timers, messages and the own context must go while the handle still works: WindowDcsForget
  // looks the window up by it. HandleDestroy therefore comes last, and w must not be used after
  // it.
  sub::MessagesForgetWindow(window);
  sub::WindowDcsForget(window);
  if (w->native) {
    sub::display().destroyWindow(w->native);
    w->native = nullptr;
  }
  if (Window* p = WindowGet(w->parent)) std::erase(p->children, window);
  std::erase(sub::registry().windows, window);
  if (w->windowClass) w->windowClass->windows--;
  sub::HandleDestroy(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return WindowGet(window) != nullptr; }

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowGet(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->windowClass ? w->windowClass->background : nullptr;
      // Returning 0 tells the sender that nothing was erased, as for a class without a background
      // brush.
      if (!brush || !wParam) return 0;
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_PAINT:
      // No BeginPaint here: the default handling erases what is pending and
      // validates the window.
      if (w->needsErase) sub::eraseNow(window);
      // The erase ran the window procedure, which may have destroyed the window, so it is looked
      // up again.
      if ((w = WindowGet(window))) w->needsPaint = false;
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->title = text ? text : "";
      if (w->native) sub::display().setTitle(w->native, w->title.c_str());
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      const auto size = static_cast<size_t>(wParam);
      if (!out || size == 0) return 0;
      // The size includes the terminator. For the title "Cyclic" and a size of 4, n is min(6, 3) =
      // 3: "Cyc" and a zero are written and 3 is returned.
      const size_t n = std::min(w->title.size(), size - 1);
      std::memcpy(out, w->title.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->title.size());
    default:
      return 0;
  }
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Window* w = WindowGet(window);
  if (!w || !rect) return FALSE;
  // The desktop's size is read from the screen each time, since its rect keeps the size from when
  // it was made.
  if (w->desktop) {
    *rect = {0, 0, sub::screen().width, sub::screen().height};
  } else {
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  return TRUE;
}

// Makes the desktop window on first use and returns the same handle while it lives. DestroyWindow
// refuses it.
HWND GetDesktopWindow(void) {
  sub::Registry& r = sub::registry();
  if (WindowGet(r.desktop)) return r.desktop;
  auto object = std::make_unique<Window>();
  Window* w = object.get();
  w->proc = DefWindowProc;
  w->desktop = true;
  w->visible = true;
  w->style = WS_VISIBLE;
  w->rect = {0, 0, sub::screen().width, sub::screen().height};
  r.desktop = static_cast<HWND>(sub::HandleCreate(sub::HandleKind::Window, std::move(object)));
  w->self = r.desktop;
  return r.desktop;
}

int GetWindowText(HWND window, LPSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  // Leaves an empty string even if the window is gone or its procedure ignores WM_GETTEXT.
  text[0] = '\0';
  if (!WindowGet(window)) return 0;
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                      reinterpret_cast<LPARAM>(text)));
}

BOOL SetWindowText(HWND window, LPCSTR text) {
  if (!WindowGet(window)) return FALSE;
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// Returns whether the window was visible before, not whether the call succeeded. Every command
// other than SW_HIDE shows the window, and a call that changes nothing sends no messages.
BOOL ShowWindow(HWND window, int command) {
  Window* w = WindowGet(window);
  if (!w || w->desktop) return FALSE;
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (!w->visible) return wasVisible;
    w->visible = false;
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (w->native) sub::display().showWindow(w->native, false);
    SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
    return wasVisible;
  }
  if (w->visible) return wasVisible;
  w->visible = true;
  w->style |= WS_VISIBLE;
  SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
  w = WindowGet(window);
  if (!w) return wasVisible;
  if (w->native) sub::display().showWindow(w->native, true);
  // A window that appears is erased at once and painted later: the
  // platform sends WM_ERASEBKGND while showing it and leaves WM_PAINT in
  // the queue.
  w->needsPaint = true;
  w->needsErase = true;
  for (HWND child : w->children)
    if (Window* c = WindowGet(child); c && c->visible) c->needsPaint = c->needsErase = true;
  // Clears needsErase on the windows it erases and leaves needsPaint set for the later WM_PAINT.
  sub::eraseTree(window);
  return wasVisible;
}

// Sends WM_PAINT straight to the window procedure, and only to a visible window with a paint
// pending. The flag is cleared afterwards even if the procedure did not validate the window.
BOOL UpdateWindow(HWND window) {
  Window* w = WindowGet(window);
  if (!w) return FALSE;
  if (w->visible && w->needsPaint) {
    SendMessage(window, WM_PAINT, 0, 0);
    if ((w = WindowGet(window))) w->needsPaint = false;
  }
  return TRUE;
}

BOOL InvalidateRect(HWND window, LPCRECT, BOOL erase) {
  // The update state is kept per window, not per rectangle: every saver
  // redraws its whole window.
  auto mark = [erase](Window* w) {
    w->needsPaint = true;
    // An erase request is only ever added: a later call with erase FALSE does not cancel one still
    // pending.
    if (erase) w->needsErase = true;
  };
  if (!window) {
    for (HWND h : sub::registry().windows)
      if (Window* w = WindowGet(h)) mark(w);
    return TRUE;
  }
  Window* w = WindowGet(window);
  if (!w) return FALSE;
  mark(w);
  return TRUE;
}
