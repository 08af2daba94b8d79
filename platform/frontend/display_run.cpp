// Runs on the display: the SDL2 backend opened and closed, and the message
// loop of a run, which a termination signal or a lost native window ends.
#include "display/sdl_backend.h"
#include "substitute.h"
#include "substitute_frontend.h"
#include "user/window_manager.h"

namespace {

HWND loopWindow = nullptr;
const char* loopLostMessage = "";
void (*loopEnd)(HWND) = nullptr;
bool loopEnding = false;  // end() has been called

void loopHook() {
  if (loopEnding || !IsWindow(loopWindow)) return;
  const bool lost = !SubTerminationRequested() && sub::WindowNativeLost(loopWindow);
  if (!SubTerminationRequested() && !lost) return;
  if (lost) SubReport("%s", loopLostMessage);
  loopEnding = true;
  loopEnd(loopWindow);
}

}  // namespace

bool SubOpenDisplay(bool windowed, SubPresentPath present, const SubIconResource* icon,
                    std::string* error) {
  sub::SdlOptions options;
  options.windowed = windowed;
  options.icon = icon;
  switch (present) {
    case SubPresentPath::Auto: options.present = sub::PresentPath::Auto; break;
    case SubPresentPath::Framebuffer: options.present = sub::PresentPath::Framebuffer; break;
    case SubPresentPath::Gl: options.present = sub::PresentPath::Gl; break;
  }
  auto backend = sub::DisplayCreateSdl(options, error);
  if (!backend) return false;
  sub::DisplaySet(std::move(backend));
  return true;
}

void SubCloseDisplay(void) { sub::DisplaySet(nullptr); }

void SubRunMessageLoop(HWND window, const char* lostMessage, void (*end)(HWND window)) {
  loopWindow = window;
  loopLostMessage = lostMessage ? lostMessage : "";
  loopEnd = end;
  loopEnding = false;
  sub::SetLoopHook(loopHook);
  MSG msg;
  while (IsWindow(window) && GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!IsWindow(window)) break;
  }
  sub::SetLoopHook(nullptr);
  loopWindow = nullptr;
  SubDispatchPending();
}

void SubDispatchPending(void) {
  // Bounded: a program that posts while it handles what was posted must
  // not keep itself from ending.
  MSG msg;
  for (int i = 0; i < 100000 && sub::PeekMessageWithoutTimers(&msg, PM_REMOVE); ++i)
    if (msg.message != WM_QUIT) DispatchMessage(&msg);
}
