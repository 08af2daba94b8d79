// The window manager's side of the display backends: what they ask of the
// windows they show, installed when the library is loaded.
#include "display/backend.h"
#include "user/window_manager.h"
#include "winapi.h"

namespace sub {
namespace {

class WindowManagerClient final : public DisplayClient {
 public:
  std::shared_ptr<Surface> surfaceOf(HWND window) override { return WindowSurface(window); }
  void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    PostMessage(window, message, wParam, lParam);
  }
  POINT cursorPos() override {
    POINT at{};
    GetCursorPos(&at);
    return at;
  }
  void nativeLost(HWND window) override { WindowNoteNativeLost(window); }
};

WindowManagerClient client;
[[maybe_unused]] const bool installed = (DisplaySetClient(&client), true);

}  // namespace
}  // namespace sub
