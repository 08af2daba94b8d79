// The message loop of a run on a display, and the queue emptied after it.
#include "diagnostics.h"
#include "scrnsave/library.h"
#include "substitute.h"
#include "user/window_manager.h"

namespace sub::scrnsave {

namespace {

const char* programName = "saver";
bool ending = false;  // the loop hook has destroyed the window

void loopHook() {
  if (ending || !IsWindow(hMainWindow)) return;
  if (TerminationRequested()) {
    ending = true;
    DestroyWindow(hMainWindow);
    PostQuitMessage(0);
  } else if (WindowNativeLost(hMainWindow)) {
    sub::Report("%s: the window the saver draws in is gone; the saver ends\n",
                programName);
    ending = true;
    DestroyWindow(hMainWindow);
    PostQuitMessage(0);
  }
}

}  // namespace

void BeginLoop(const char* program) {
  programName = program;
  ending = false;
  SetLoopHook(loopHook);
}

void EndLoop() { SetLoopHook(nullptr); }

void RunMessageLoop(const char* program) {
  programName = program;
  ending = false;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!IsWindow(hMainWindow)) break;
  }
  DispatchPending();
}

void DispatchPending() {
  // Bounded: a saver that posts while it handles what was posted must not
  // keep the program from ending.
  MSG msg;
  for (int i = 0; i < 100000 && PeekMessageWithoutTimers(&msg, PM_REMOVE); ++i)
    if (msg.message != WM_QUIT) DispatchMessage(&msg);
}

}  // namespace sub::scrnsave
