// What the window manager's own files share with each other.
#pragma once

#include "winapi.h"

namespace sub {

// A context for the window manager's own drawing on a window (its erase):
// the CS_OWNDC context, or a common one that is not counted as held.
HDC WindowAcquireDc(HWND window);
void WindowReleaseAcquiredDc(HWND window, HDC hdc);

// A window is going away: its timers and posted messages, and its own
// device context.
void MessagesForgetWindow(HWND window);
void WindowDcsForget(HWND window);

void WindowsReset();
void MessagesReset();
void WindowDcsReset();
void InputReset();

}  // namespace sub
