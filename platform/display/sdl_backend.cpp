// The SDL2 backend: top-level windows on a real display (full screen on the
// current display, or windowed), and windows drawn into an X11 window of
// another program (a preview's parent, the X screen-saver daemon's window).
//
// Two presentation paths (backend.h): the window surface of SDL's plain X11
// framebuffer, into which the surface's hardware indices are converted
// through a 256-entry lookup table (rebuilt only when the hardware palette
// changes), or an OpenGL context of our own with the palette in a texture.
// A window is presented only when its surface or the palette changed, and
// at most once per display refresh; frames are paced by the saver's timer,
// never by vsync.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "display/sdl_backend.h"

#include "diagnostics.h"
#include "display/convert.h"
#include "display/gl_present.h"
#include "display/x11_hold.h"
#include "display/x11_watch.h"
#include "gdi/screen.h"
#include "library_allocations.h"
#include "resource.h"
#include "substitute.h"
#include "surface.h"

// Last: it brings X11's macros (None, Bool, ...) along.
#include <SDL_syswm.h>


namespace sub {

namespace {

// The icon the backend was given as the window's icon.
void setWindowIcon(SDL_Window* window, const SubIconResource* icon) {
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

// The backend's native ids are X11 window ids.
unsigned long ToX11(NativeId id) { return static_cast<unsigned long>(id); }
NativeId FromX11(unsigned long window) { return static_cast<NativeId>(window); }

struct SdlWindow final : NativeWindow {
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  std::unique_ptr<GlPresenter> gl;  // the gl path; null: the framebuffer
  SDL_Surface* framebuffer = nullptr;  // the window surface last drawn into
  int framebufferWidth = 0;
  int framebufferHeight = 0;
  std::vector<uint32_t> convertedRow;  // for a framebuffer not in 0x00RRGGBB
  // The table the window surface's pixels were converted through (the
  // framebuffer path, a palette surface, once presented).
  uint32_t shownLut[256] = {};
  // Palette changes still to be converted whole without looking for the
  // changed slots: the last look found them nearly everywhere.
  int wholePaletteFrames = 0;
  const Surface* shownSurface = nullptr;
  bool sendAll = false;  // the last presentation failed: its rows are still owed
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
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window surface on the plain X11 path (shared memory), never on an
    // OpenGL texture: a software OpenGL costs most of a core, and a context
    // on a window of another program crashes when that window goes.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    // Before anything connects: a lost server ends the process at once.
    x11::InstallIoErrorHandler();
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
    if (haveX11_) {
      if (const char* why = x11::UnsupportedVisual()) {
        if (error) *error = why;
        return false;
      }
    }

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
    useGl_ = choosePath();
    return true;
  }

  ~SdlBackend() override {
    dropHold();
    for (SdlWindow* w : windows_) release(w);
    windows_.clear();
    // Our connection first, while our error handler still takes what the
    // server says about windows that went.
    if (haveX11_) x11::Close();
    if (videoOpen_) {
      SDL_ShowCursor(SDL_ENABLE);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }

  const char* name() const override { return "sdl"; }
  bool real() const override { return true; }

  NativeWindow* createWindow(HWND hwnd, const NativePlacement& placement) override {
    LibraryAllocations setup;
    auto* w = new SdlWindow;
    w->hwnd = hwnd;
    w->embedId = ToX11(placement.embedInto != NativeId::Null ? placement.embedInto : embedTarget_);
    if (w->embedId) {
      int width = 0, height = 0;
      if (!x11::WindowSize(w->embedId, &width, &height)) {
        delete w;
        return nullptr;
      }
      x11::Watch(w->embedId);
      // Always the framebuffer: its visual is not ours to choose, and the
      // framebuffer draws into any of them.
      w->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(w->embedId));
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
      const int width = std::max(1, placement.width), height = std::max(1, placement.height);
      if (useGl_) {
        w->window = SDL_CreateWindow(placement.title.c_str(), x, y, width, height,
                                     flags | SDL_WINDOW_OPENGL);
        std::string why;
        if (w->window)
          w->gl = GlPresenter::Create(w->window, &why);
        else
          why = SDL_GetError();  // no OpenGL window at all: no GLX on the display, say
        if (!w->gl) {
          Report("no OpenGL presentation (%s); the framebuffer instead", why.c_str());
          if (w->window) SDL_DestroyWindow(w->window);
          w->window = nullptr;
        }
      }
      if (!w->window)
        w->window = SDL_CreateWindow(placement.title.c_str(), x, y, width, height, flags);
      if (w->window) setWindowIcon(w->window, options_.icon);
    }
    if (!w->window) {
      Report("cannot create a window: %s", SDL_GetError());
      release(w);
      return nullptr;
    }
    stats.path = w->gl ? "gl" : "framebuffer";
    stats.renderer = w->gl ? w->gl->renderer() : "";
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
    if (hold_) hold_->serve(SDL_GetTicks64());
  }

  void holdInput(NativeWindow* native, bool hold) override {
    auto* w = static_cast<SdlWindow*>(native);
    if (!hold) {
      if (w == held_) dropHold();
      return;
    }
    if (!w || w->embedId || !w->window || hold_) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    hold_ = std::make_unique<x11::InputHold>(info.info.x11.display, info.info.x11.window,
                                             SDL_GetTicks64());
    held_ = w;
  }

  bool inputHeld() override { return hold_ != nullptr; }

  void lendInput(bool lent) override {
    if (hold_) hold_->lend(lent, SDL_GetTicks64());
  }

  void setEmbedTarget(NativeId nativeId) override { embedTarget_ = nativeId; }

  bool foreignWindowSize(NativeId nativeId, int* width, int* height) override {
    return haveX11_ && x11::WindowSize(ToX11(nativeId), width, height);
  }

  NativeId rootWindowId() override {
    return haveX11_ ? FromX11(x11::RootWindowId()) : NativeId::Null;
  }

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

  NativeId x11WindowOf(HWND hwnd) {
    for (SdlWindow* w : windows_) {
      if (w->hwnd != hwnd || !w->window) continue;
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (SDL_GetWindowWMInfo(w->window, &info) && info.subsystem == SDL_SYSWM_X11)
        return FromX11(static_cast<unsigned long>(info.info.x11.window));
    }
    return NativeId::Null;
  }

 private:
  void dropHold() {
    hold_.reset();
    held_ = nullptr;
  }

  void release(SdlWindow* w) {
    LibraryAllocations teardown;
    if (w == held_) dropHold();
    w->gl.reset();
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
    auto surface = displayClient().surfaceOf(w->hwnd);
    if (!surface || surface->width <= 0 || surface->height <= 0) return false;
    const bool paletteChanged =
        surface->bytesPerPixel == 1 && screen().paletteVersion != w->shownPalette;
    return !w->presented || w->exposed || surface.get() != w->shownSurface ||
           surface->version != w->shownVersion || paletteChanged;
  }

  void presentOne(SdlWindow* w, uint64_t now) {
    if (!needsPresent(w)) return;
    if (w->presented && now - w->lastPresentMs < static_cast<uint64_t>(refreshMs_)) return;
    auto surface = displayClient().surfaceOf(w->hwnd);
    const bool paletted = surface->bytesPerPixel == 1;
    bool newPalette = false;
    if (paletted && lutVersion_ != screen().paletteVersion) {
      HardwarePaletteXrgb(lut_);
      lutVersion_ = screen().paletteVersion;
      stats.lutBuilds++;
    }
    if (paletted && w->shownPalette != screen().paletteVersion) newPalette = true;
    // A presentation that fails is not tried again before the next refresh
    // either, so that a broken renderer cannot make the loop spin.
    w->lastPresentMs = now;
    const bool first = !w->presented || surface.get() != w->shownSurface || w->sendAll;
    w->presented = true;
    SurfaceTakeDrawn(*surface, &drawn_);
    LibraryAllocations drawing;
    const bool ok = w->gl ? presentGl(w, *surface, first, newPalette || first)
                          : presentFramebuffer(w, *surface, first, newPalette);
    w->sendAll = !ok;
    if (!ok) return;
    w->exposed = false;
    w->shownSurface = surface.get();
    w->shownVersion = surface->version;
    w->shownPalette = screen().paletteVersion;
    stats.presents++;
  }

  // What was drawn, as at most kMaxRects rectangles for the display to take
  // (each a request of its own), or the whole surface.
  static constexpr int kMaxRects = 16;
  void drawnRects(const Surface& surface, bool whole) {
    if (whole) {
      rects_.assign(1, SurfaceRect{0, 0, surface.width, surface.height});
      return;
    }
    SurfaceDrawnRects(drawn_, surface.width, kMaxRects, &rects_);
  }
  void countSent(int limitHeight) {
    stats.rowsSent = 0;
    stats.rectsSent.clear();
    int lastTop = -1;
    for (SurfaceRect& r : rects_) {
      r.bottom = std::min(r.bottom, limitHeight);
      if (r.top >= r.bottom) continue;
      // The rectangles of one band share its rows.
      if (r.top != lastTop) stats.rowsSent += r.bottom - r.top;
      lastTop = r.top;
      stats.rectsSent.push_back(r);
    }
  }

  bool presentGl(SdlWindow* w, const Surface& surface, bool whole, bool newPalette) {
    drawnRects(surface, whole);
    countSent(surface.height);
    return w->gl->present(surface, rects_.data(), rects_.size(), newPalette ? lut_ : nullptr);
  }

  // Converts what was drawn into the window surface (the drawn tiles of
  // each row), and after a palette change also every group of pixels whose
  // slot's colour changed since the window was last presented; and sends
  // it as a few rectangles, whose other pixels the window surface still
  // holds as they were sent last. An exposure sends the whole surface as it
  // stands; the first frame, a new window surface and a new surface convert
  // and send everything.
  bool presentFramebuffer(SdlWindow* w, const Surface& surface, bool everything,
                          bool newPalette) {
    SDL_Surface* fb = SDL_GetWindowSurface(w->window);
    if (!fb) return false;
    bool sendAll = w->exposed;
    if (fb != w->framebuffer || fb->w != w->framebufferWidth || fb->h != w->framebufferHeight) {
      // A new window surface (the first, or the window's size changed):
      // what the picture does not cover is black.
      SDL_FillRect(fb, nullptr, SDL_MapRGB(fb->format, 0, 0, 0));
      w->framebuffer = fb;
      w->framebufferWidth = fb->w;
      w->framebufferHeight = fb->h;
      everything = sendAll = true;
    }
    const int width = std::min(surface.width, fb->w);
    const int height = std::min(surface.height, fb->h);
    // The slots whose pixels must be converted again, besides what was drawn.
    SlotSet changed;
    if (newPalette && !everything) {
      changed = ChangedSlots(w->shownLut, lut_);
      if (!changed.empty() && w->wholePaletteFrames > 0) {
        --w->wholePaletteFrames;
        everything = true;
      }
    }
    const bool direct = fb->format->format == SDL_PIXELFORMAT_RGB888 ||
                        fb->format->format == SDL_PIXELFORMAT_ARGB8888;
    auto* pixels = static_cast<uint8_t*>(fb->pixels);
    // Pixels [x0, x1) of row y into the window surface.
    stats.pixelsConverted = 0;
    auto convert = [&](int y, int x0, int x1) {
      stats.pixelsConverted += x1 - x0;
      uint8_t* to = pixels + static_cast<size_t>(y) * fb->pitch;
      if (direct) {
        ConvertSpan(surface, lut_, y, x0, x1, reinterpret_cast<uint32_t*>(to) + x0);
        return;
      }
      // A visual of another depth (a foreign window's): through 0x00RRGGBB.
      w->convertedRow.resize(static_cast<size_t>(x1 - x0));
      ConvertSpan(surface, lut_, y, x0, x1, w->convertedRow.data());
      SDL_ConvertPixels(x1 - x0, 1, SDL_PIXELFORMAT_RGB888, w->convertedRow.data(), (x1 - x0) * 4,
                        fb->format->format, to + static_cast<size_t>(x0) * fb->format->BytesPerPixel,
                        fb->pitch);
    };
    const bool any = everything || !drawn_.empty() || !changed.empty();
    if (any && width > 0) {
      if (SDL_MUSTLOCK(fb) && SDL_LockSurface(fb) != 0) return false;
      if (everything) {
        for (int y = 0; y < height; ++y) convert(y, 0, width);
      } else if (changed.empty()) {
        const int shift = drawn_.tileShift;
        for (int y = drawn_.top; y < std::min(drawn_.bottom, height); ++y) {
          ForEachTileRun(drawn_.tilesOf(y), shift, width,
                         [&](int x0, int x1) { convert(y, x0, x1); });
        }
      } else {
        const int64_t converted = convertChanged(surface, width, height, changed, convert);
        if (converted * 4 >= int64_t{width} * height) w->wholePaletteFrames = kWholeAfterDense;
      }
      if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    }
    if (surface.bytesPerPixel == 1) std::copy(lut_, lut_ + 256, w->shownLut);
    if (sendAll) {
      rects_.assign(1, SurfaceRect{0, 0, fb->w, fb->h});
      countSent(fb->h);
      return SDL_UpdateWindowSurface(w->window) == 0;
    }
    if (everything)
      rects_.assign(1, SurfaceRect{0, 0, surface.width, surface.height});
    else
      SurfaceDrawnRects(changed.empty() ? drawn_ : changedTiles_, surface.width, kMaxRects, &rects_);
    countSent(height);
    sdlRects_.clear();
    for (const SurfaceRect& r : stats.rectsSent)
      sdlRects_.push_back(SDL_Rect{r.left, r.top, std::min(r.right, fb->w) - r.left, r.bottom - r.top});
    std::erase_if(sdlRects_, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    if (sdlRects_.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(w->window, sdlRects_.data(),
                                        static_cast<int>(sdlRects_.size())) == 0;
  }

  // After a palette change whose look for the changed slots had a quarter
  // of the pixels or more to convert, the next changes are converted whole
  // before the next look: there the look and the spans cost more than the
  // pixels they spare.
  static constexpr int kWholeAfterDense = 30;
  // Runs of groups to convert closer than this many groups are converted as
  // one, and a row with a run for every kGroupsPerRun of its groups or
  // fewer, or with at least half of its groups to convert, is converted
  // whole: the start of each span into the window surface costs about as
  // much as a long span's kGroupsPerRun groups.
  static constexpr int kGapGroups = 8;
  static constexpr int kGroupsPerRun = 24;

  // After a palette change: converts, of rows [0, height) and columns [0,
  // width), the drawn tiles and every group of pixels that holds a changed
  // slot; keeps the tiles of what it converted in changedTiles_. The number
  // of pixels it converted.
  template <typename Convert>
  int64_t convertChanged(const Surface& surface, int width, int height, const SlotSet& changed,
                         Convert& convert) {
    const int shift = drawn_.tileShift;
    const int perTile = shift - kSlotGroupShift;  // groups per tile, as a shift
    const int groupCount = (width + (1 << kSlotGroupShift) - 1) >> kSlotGroupShift;
    const int tileCount = (width + (1 << shift) - 1) >> shift;
    const uint64_t allTiles = ~uint64_t{0} >> (64 - tileCount);
    changedTiles_.top = changedTiles_.bottom = 0;
    changedTiles_.tileShift = shift;
    changedTiles_.tiles.assign(static_cast<size_t>(height), 0);
    groups_.resize(static_cast<size_t>((groupCount + 63) >> 6));
    const SlotFinder finder(changed);
    int64_t converted = 0;
    for (int y = 0; y < height; ++y) {
      const uint64_t drawnTiles =
          y >= drawn_.top && y < drawn_.bottom ? drawn_.tilesOf(y) & allTiles : 0;
      uint64_t sent = 0;
      if (drawnTiles == allTiles) {
        convert(y, 0, width);
        converted += width;
        sent = allTiles;
      } else {
        std::fill(groups_.begin(), groups_.end(), 0);
        const bool found = finder.find(surface, y, width, groups_.data());
        if (!found && drawnTiles == 0) continue;
        // The drawn tiles' groups join the ones found.
        for (uint64_t mask = drawnTiles; mask != 0; mask &= mask - 1) {
          const int tile = __builtin_ctzll(mask);
          setBits(tile << perTile, std::min((tile + 1) << perTile, groupCount));
        }
        int marked = 0;
        for (const uint64_t word : groups_) marked += __builtin_popcountll(word);
        runs_.clear();
        bool whole = marked * 2 >= groupCount;
        if (!whole) {
          for (int g = nextBit(0, groupCount, true); g < groupCount;) {
            int end = nextBit(g, groupCount, false);
            while (end < groupCount) {
              const int next = nextBit(end, groupCount, true);
              if (next >= groupCount || next - end > kGapGroups) break;
              end = nextBit(next, groupCount, false);
            }
            runs_.push_back({g, end});
            if (static_cast<int>(runs_.size()) * kGroupsPerRun > groupCount) {
              whole = true;
              break;
            }
            g = nextBit(end, groupCount, true);
          }
        }
        if (whole) {
          convert(y, 0, width);
          converted += width;
          sent = allTiles;
        } else {
          for (const auto& [g, end] : runs_) {
            const int x0 = g << kSlotGroupShift, x1 = std::min(end << kSlotGroupShift, width);
            convert(y, x0, x1);
            converted += x1 - x0;
            const int firstTile = g >> perTile, lastTile = (end - 1) >> perTile;
            sent |= (~uint64_t{0} >> (63 - lastTile)) & (~uint64_t{0} << firstTile);
          }
        }
      }
      if (sent == 0) continue;
      changedTiles_.tiles[static_cast<size_t>(y)] = sent;
      if (changedTiles_.top >= changedTiles_.bottom) changedTiles_.top = y;
      changedTiles_.bottom = y + 1;
    }
    // The rectangles' rows start at the first row that holds any.
    if (changedTiles_.top > 0 && changedTiles_.top < changedTiles_.bottom)
      changedTiles_.tiles.erase(changedTiles_.tiles.begin(),
                                changedTiles_.tiles.begin() + changedTiles_.top);
    return converted;
  }

  // Sets bits [from, to) of groups_.
  void setBits(int from, int to) {
    for (int g = from; g < to;) {
      const int word = g >> 6, bit = g & 63;
      const int n = std::min(64 - bit, to - g);
      groups_[static_cast<size_t>(word)] |= (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1)) << bit;
      g += n;
    }
  }
  // The first bit of groups_ at or after from (below count) that is set
  // (set true) or clear; count when there is none.
  int nextBit(int from, int count, bool set) const {
    for (int g = from; g < count;) {
      uint64_t word = groups_[static_cast<size_t>(g >> 6)];
      if (!set) word = ~word;
      word &= ~uint64_t{0} << (g & 63);
      if (word != 0) return std::min(count, (g & ~63) + __builtin_ctzll(word));
      g = (g & ~63) + 64;
    }
    return count;
  }

  // Auto takes the gl path only for an OpenGL that is hardware: without
  // direct rendering on the display it cannot be, and otherwise a hidden
  // window's context says what it is.
  bool choosePath() {
    if (options_.present == PresentPath::Framebuffer) return false;
    if (options_.present == PresentPath::Gl) return true;
    if (!haveX11_ || !x11::HasDirectRendering()) return false;
    LibraryAllocations probe;
    SDL_Window* window =
        SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window) return false;
    bool hardware = false;
    {
      std::string why;
      auto gl = GlPresenter::Create(window, &why);
      hardware = gl && !GlRendererIsSoftware(gl->renderer());
    }
    SDL_DestroyWindow(window);
    return hardware;
  }

  SdlWindow* windowOf(Uint32 windowId) {
    SDL_Window* sw = SDL_GetWindowFromID(windowId);
    for (SdlWindow* w : windows_)
      if (w->window == sw) return w;
    return windows_.empty() || windowId != 0 ? nullptr : windows_.front();
  }

  // Native pixels to client coordinates of the window's surface.
  LPARAM clientPoint(SdlWindow* w, int x, int y) {
    auto surface = displayClient().surfaceOf(w->hwnd);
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
          displayClient().post(w->hwnd, WM_CLOSE, 0, 0);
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
        displayClient().post(w->hwnd, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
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
        displayClient().post(w->hwnd, message, 0, clientPoint(w, e.button.x, e.button.y));
        return;
      }
      case SDL_MOUSEMOTION: {
        SdlWindow* w = windowOf(e.motion.windowID);
        if (!w) return;
        WPARAM keys = 0;
        if (e.motion.state & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
        if (e.motion.state & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
        if (e.motion.state & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
        displayClient().post(w->hwnd, WM_MOUSEMOVE, keys, clientPoint(w, e.motion.x, e.motion.y));
        return;
      }
      case SDL_MOUSEWHEEL: {
        // The turn in 120ths of a notch (WM_MOUSEHWHEEL when sideways), the
        // pointer in screen coordinates.
        SdlWindow* w = windowOf(e.wheel.windowID);
        if (!w) return;
        const bool sideways = e.wheel.y == 0;
        int notches = sideways ? e.wheel.x : e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        const POINT at = displayClient().cursorPos();
        displayClient().post(w->hwnd, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                    MAKEWPARAM(0, static_cast<int16_t>(notches * 120)), MAKELPARAM(at.x, at.y));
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
          displayClient().nativeLost(w->hwnd);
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
  bool useGl_ = false;  // the path of our own windows
  std::vector<SdlWindow*> windows_;
  bool videoOpen_ = false;
  bool haveX11_ = false;
  int displayIndex_ = 0;
  SDL_Rect bounds_{0, 0, 1024, 768};
  int refreshMs_ = 16;  // 60 Hz when the display does not say
  NativeId embedTarget_ = NativeId::Null;
  std::unique_ptr<x11::InputHold> hold_;
  SdlWindow* held_ = nullptr;  // the window hold_ is for
  uint32_t lut_[256] = {};
  uint64_t lutVersion_ = 0;  // the screen's palette versions start at 1
  // Scratch of a presentation, kept so that frames allocate nothing.
  SurfaceDrawn drawn_;
  SurfaceDrawn changedTiles_;  // what a palette change converted
  std::vector<uint64_t> groups_;  // a row's groups of pixels to convert
  std::vector<std::pair<int, int>> runs_;  // and its runs of them, [first, end)
  std::vector<SurfaceRect> rects_;
  std::vector<SDL_Rect> sdlRects_;
};

}  // namespace

std::unique_ptr<DisplayBackend> DisplayCreateSdl(const SdlOptions& options, std::string* error) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->open(error)) return nullptr;
  return backend;
}

SdlStats SdlStatistics() { return stats; }

NativeId SdlX11Window(HWND window) {
  auto* backend = dynamic_cast<SdlBackend*>(&display());
  return backend ? backend->x11WindowOf(window) : NativeId::Null;
}

}  // namespace sub
