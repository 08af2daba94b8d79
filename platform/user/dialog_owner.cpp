// A dialog over a window of the program (the 16-bit saver's password prompt
// over the saver window): while the view shows it, the program's other
// messages go on as the message loop would deliver them, so the saver keeps
// running behind its prompt.
#include "user/dialog_manager.h"
#include "user/window_manager.h"

namespace sub {
namespace {
// Enough for what is due at one call; what handling it posts waits for the
// next one.
constexpr int kMaxMessagesPerCall = 64;
}  // namespace

HWND DialogOwnerWindow(HWND dialog) {
  const Window* w = DialogIsDialog(dialog) ? WindowGet(dialog) : nullptr;
  if (!w || !w->parent || DialogIsDialog(w->parent)) return nullptr;
  return w->parent;
}

void DialogServeOwner(HWND dialog) {
  const Window* w = WindowGet(dialog);
  const HWND owner = w ? w->parent : nullptr;
  MSG msg;
  for (int i = 0; i < kMaxMessagesPerCall && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop the dialog returns to
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The window it was asked for went away (a termination signal ended the
  // run): nothing is left to answer.
  if (!owner || !IsWindow(owner)) EndDialog(dialog, 0);
}

}  // namespace sub
