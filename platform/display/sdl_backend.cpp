// The SDL2 backend: top-level windows on a real display (full screen on the
// current display, or windowed), and windows drawn into an X11 window of
// another program (a preview's parent, the X screen-saver daemon's window).
//
// SDL2 has no paletted textures, so presenting converts the surface's
// hardware indices to 32-bit pixels in a streaming texture through a
// 256-entry lookup table, rebuilt only when the hardware palette changes.
// A window is presented only when its surface or the palette changed, and
// at most once per display refresh; frames are paced by the saver's timer,
// never by vsync.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/backend.h"
#include "display/x11_watch.h"
#include "library_allocations.h"
#include "resource.h"
#include "user/dialog_manager.h"
#include "scrnsave.h"
#include "substitute.h"
#include "surface.h"
#include "user/window_manager.h"

// Last: it brings X11's macros (None, Bool, ...) along.
#include <SDL_syswm.h>


namespace sub {

namespace {

// The program's icon resource as the window's icon.
void setProgramIcon(SDL_Window* window) {
  const SubIconResource* icon = SubFindIcon(ID_APP);
  if (!icon || !icon->rows) return;
  std::vector<uint8_t> pixels = IconRgba(*icon);
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!image) return;
  SDL_SetWindowIcon(window, image);
  SDL_FreeSurface(image);
}

}  // namespace
namespace {

SdlStats stats;

struct SdlWindow final : NativeWindow {
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  unsigned long embedId = 0;  // the foreign window drawn into; 0 for our own
  bool presented = false;
  bool exposed = true;
  bool lost = false;
  uint64_t shownVersion = 0;
  uint64_t shownPalette = 0;
  uint64_t lastPresentMs = 0;
};

// Virtual key of an SDL key, for WM_KEYDOWN's wParam.
WPARAM virtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WPARAM>(VK_F1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0xFF;  // a key without a virtual key of its own still is a key
  }
}

class SdlBackend final : public DisplayBackend {
 public:
  explicit SdlBackend(const SdlOptions& options) : options_(options) {}

  bool open(std::string* error) {
    // Without this SDL keeps the system's own saver and display power
    // saving from starting while a window is open.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGTERM and SIGINT are the screen-saver library's to handle.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A full-screen saver must stay when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Foreign windows are X11 windows; SDL_VIDEODRIVER still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    LibraryAllocations setup;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    videoOpen_ = true;
    // After SDL_Init, which installs an error handler of its own.
    haveX11_ = x11::Open();

    int mx = 0, my = 0;
    SDL_GetGlobalMouseState(&mx, &my);
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) == 0 && mx >= r.x && mx < r.x + r.w && my >= r.y &&
          my < r.y + r.h) {
        displayIndex_ = i;
        break;
      }
    }
    SDL_GetDisplayBounds(displayIndex_, &bounds_);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(displayIndex_, &mode) == 0 && mode.refresh_rate > 0)
      refreshMs_ = std::max(1, 1000 / mode.refresh_rate);
    SubSetScreenSize(bounds_.w, bounds_.h);
    return true;
  }

  ~SdlBackend() override {
    for (SdlWindow* w : windows_) release(w);
    windows_.clear();
    if (videoOpen_) {
      SDL_ShowCursor(SDL_ENABLE);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (haveX11_) x11::Close();
  }

  const char* name() const override { return "sdl"; }
  bool real() const override { return true; }

  NativeWindow* createWindow(HWND hwnd, const NativePlacement& placement) override {
    LibraryAllocations setup;
    auto* w = new SdlWindow;
    w->hwnd = hwnd;
    w->embedId = placement.embedInto ? placement.embedInto : embedTarget_;
    if (w->embedId) {
      int width = 0, height = 0;
      if (!x11::WindowSize(w->embedId, &width, &height)) {
        delete w;
        return nullptr;
      }
      x11::Watch(w->embedId);
      w->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(w->embedId));
      // A foreign window's visual is not ours to choose: the software
      // renderer draws into any of them.
      if (w->window) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    } else {
      Uint32 flags = SDL_WINDOW_HIDDEN;
      const bool fullScreen = !options_.windowed && placement.popup &&
                              placement.width >= bounds_.w && placement.height >= bounds_.h;
      int x = SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex_);
      int y = x;
      if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = y = SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex_);
      }
      if (placement.topmost && fullScreen) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
      w->window = SDL_CreateWindow(placement.title.c_str(), x, y, std::max(1, placement.width),
                                   std::max(1, placement.height), flags);
      if (w->window) setProgramIcon(w->window);
      // The accelerated renderer first; Xvfb and other displays without
      // OpenGL get the software one.
      if (w->window) w->renderer = SDL_CreateRenderer(w->window, -1, 0);
      if (w->window && !w->renderer)
        w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->window || !w->renderer) {
      SDL_Log("cannot create a window: %s", SDL_GetError());
      release(w);
      return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer, &info) == 0) stats.renderer = info.name;
    windows_.push_back(w);
    return w;
  }

  void destroyWindow(NativeWindow* native) override {
    auto* w = static_cast<SdlWindow*>(native);
    auto it = std::find(windows_.begin(), windows_.end(), w);
    if (it == windows_.end()) return;
    windows_.erase(it);
    release(w);
  }

  void showWindow(NativeWindow* native, bool show) override {
    auto* w = static_cast<SdlWindow*>(native);
    if (!w || w->embedId || !w->window) return;
    if (show) {
      SDL_ShowWindow(w->window);
      SDL_RaiseWindow(w->window);
      w->exposed = true;
    } else {
      SDL_HideWindow(w->window);
    }
  }

  void setTitle(NativeWindow* native, const char* title) override {
    auto* w = static_cast<SdlWindow*>(native);
    if (w && !w->embedId && w->window) SDL_SetWindowTitle(w->window, title);
  }

  void present() override {
    const uint64_t now = SDL_GetTicks64();
    for (SdlWindow* w : windows_) presentOne(w, now);
  }

  int msUntilPresent() override {
    const uint64_t now = SDL_GetTicks64();
    int best = -1;
    for (SdlWindow* w : windows_) {
      if (!needsPresent(w)) continue;
      const uint64_t since = now - w->lastPresentMs;
      const int wait = (!w->presented || since >= static_cast<uint64_t>(refreshMs_))
                           ? 0
                           : static_cast<int>(refreshMs_ - since);
      if (best < 0 || wait < best) best = wait;
    }
    return best;
  }

  void pumpEvents(int waitMs) override {
    pollForeign();
    SDL_Event event;
    int got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event);
    while (got) {
      handle(event);
      got = SDL_PollEvent(&event);
    }
    pollForeign();
  }

  void setEmbedTarget(unsigned long nativeId) override { embedTarget_ = nativeId; }

  bool foreignWindowSize(unsigned long nativeId, int* width, int* height) override {
    return haveX11_ && x11::WindowSize(nativeId, width, height);
  }

  unsigned long rootWindowId() override { return haveX11_ ? x11::RootWindowId() : 0; }

  bool cursorPos(POINT* point) override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    point->x = x - bounds_.x;
    point->y = y - bounds_.y;
    return true;
  }

  void setCursorPos(int x, int y) override { SDL_WarpMouseGlobal(x + bounds_.x, y + bounds_.y); }

  void setCursorVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  unsigned long x11WindowOf(HWND hwnd) {
    for (SdlWindow* w : windows_) {
      if (w->hwnd != hwnd || !w->window) continue;
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (SDL_GetWindowWMInfo(w->window, &info) && info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
    }
    return 0;
  }

 private:
  void release(SdlWindow* w) {
    LibraryAllocations teardown;
    if (w->texture) SDL_DestroyTexture(w->texture);
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    if (w->window) SDL_DestroyWindow(w->window);
    if (w->embedId) {
      const bool shared = std::any_of(windows_.begin(), windows_.end(),
                                      [w](SdlWindow* o) { return o->embedId == w->embedId; });
      if (!shared && !w->lost) x11::Unwatch(w->embedId);
    }
    delete w;
  }

  bool needsPresent(SdlWindow* w) {
    if (w->lost) return false;
    auto surface = WindowSurface(w->hwnd);
    if (!surface || surface->width <= 0 || surface->height <= 0) return false;
    const bool paletteChanged =
        surface->bytesPerPixel == 1 && screen().paletteVersion != w->shownPalette;
    return !w->presented || w->exposed || surface->version != w->shownVersion || paletteChanged;
  }

  void presentOne(SdlWindow* w, uint64_t now) {
    if (!needsPresent(w)) return;
    if (w->presented && now - w->lastPresentMs < static_cast<uint64_t>(refreshMs_)) return;
    auto surface = WindowSurface(w->hwnd);
    const bool paletted = surface->bytesPerPixel == 1;
    if (paletted && lutVersion_ != screen().paletteVersion) {
      HardwarePaletteXrgb(lut_);
      lutVersion_ = screen().paletteVersion;
      stats.lutBuilds++;
    }
    // A presentation that fails is not tried again before the next refresh
    // either, so that a broken renderer cannot make the loop spin.
    w->lastPresentMs = now;
    w->presented = true;
    if (!w->texture || w->textureWidth != surface->width || w->textureHeight != surface->height) {
      if (w->texture) SDL_DestroyTexture(w->texture);
      LibraryAllocations setup;
      w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, surface->width, surface->height);
      w->textureWidth = surface->width;
      w->textureHeight = surface->height;
      if (!w->texture) return;
    }
    LibraryAllocations drawing;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w->texture, nullptr, &pixels, &pitch) != 0) return;
    SurfaceToXrgb(*surface, lut_, static_cast<uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(w->texture);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
    w->exposed = false;
    w->shownVersion = surface->version;
    w->shownPalette = screen().paletteVersion;
    stats.presents++;
  }

  SdlWindow* windowOf(Uint32 windowId) {
    SDL_Window* sw = SDL_GetWindowFromID(windowId);
    for (SdlWindow* w : windows_)
      if (w->window == sw) return w;
    return windows_.empty() || windowId != 0 ? nullptr : windows_.front();
  }

  // Native pixels to client coordinates of the window's surface.
  LPARAM clientPoint(SdlWindow* w, int x, int y) {
    auto surface = WindowSurface(w->hwnd);
    int nw = 0, nh = 0;
    SDL_GetWindowSize(w->window, &nw, &nh);
    if (surface && nw > 0 && nh > 0 && (nw != surface->width || nh != surface->height)) {
      x = static_cast<int>(static_cast<int64_t>(x) * surface->width / nw);
      y = static_cast<int>(static_cast<int64_t>(y) * surface->height / nh);
    }
    return MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_WINDOWEVENT: {
        SdlWindow* w = windowOf(e.window.windowID);
        if (!w) return;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          PostMessage(w->hwnd, WM_CLOSE, 0, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          w->exposed = true;
        }
        return;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        SdlWindow* w = windowOf(e.key.windowID);
        if (!w) return;
        // lParam: repeat count 1, the scan code, bit 30 for a repeat.
        LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (e.key.repeat) lParam |= LPARAM{1} << 30;
        PostMessage(w->hwnd, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
                    virtualKey(e.key.keysym.sym), lParam);
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        SdlWindow* w = windowOf(e.button.windowID);
        if (!w) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
          case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
          case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
          default: return;
        }
        PostMessage(w->hwnd, message, 0, clientPoint(w, e.button.x, e.button.y));
        return;
      }
      case SDL_MOUSEMOTION: {
        SdlWindow* w = windowOf(e.motion.windowID);
        if (!w) return;
        WPARAM keys = 0;
        if (e.motion.state & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
        if (e.motion.state & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
        if (e.motion.state & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
        PostMessage(w->hwnd, WM_MOUSEMOVE, keys, clientPoint(w, e.motion.x, e.motion.y));
        return;
      }
      default:
        return;  // SDL_QUIT included: closing comes per window
    }
  }

  void pollForeign() {
    if (!haveX11_) return;
    for (const x11::Change& c : x11::Poll()) {
      for (SdlWindow* w : windows_) {
        if (w->embedId != c.id || w->lost) continue;
        if (c.destroyed) {
          w->lost = true;
          WindowNoteNativeLost(w->hwnd);
        } else {
          // SDL does not hear of the new size by itself.
          int nw = 0, nh = 0;
          SDL_GetWindowSize(w->window, &nw, &nh);
          if (c.width > 0 && c.height > 0 && (nw != c.width || nh != c.height))
            SDL_SetWindowSize(w->window, c.width, c.height);
          w->exposed = true;
        }
      }
    }
  }

  SdlOptions options_;
  std::vector<SdlWindow*> windows_;
  bool videoOpen_ = false;
  bool haveX11_ = false;
  int displayIndex_ = 0;
  SDL_Rect bounds_{0, 0, 1024, 768};
  int refreshMs_ = 16;  // 60 Hz when the display does not say
  unsigned long embedTarget_ = 0;
  uint32_t lut_[256] = {};
  uint64_t lutVersion_ = 0;  // the screen's palette versions start at 1
};

}  // namespace

std::unique_ptr<DisplayBackend> DisplayCreateSdl(const SdlOptions& options, std::string* error) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->open(error)) return nullptr;
  return backend;
}

SdlStats SdlStatistics() { return stats; }

unsigned long SdlX11Window(HWND window) {
  auto* backend = dynamic_cast<SdlBackend*>(&display());
  return backend ? backend->x11WindowOf(window) : 0;
}

}  // namespace sub
