// What the screen-saver library's files share.
#pragma once

#include <string>

#include "scrnsave.h"
#include "substitute_frontend.h"
#include "substitute_scrnsave.h"

namespace sub::scrnsave {

extern const char kClassName[];  // "WindowsScreenSaverClass"

// Registers the saver class (black background brush, CS_OWNDC) with the
// library's window procedure (the 32-bit build) or ScreenSaverProc (the
// 16-bit build).
bool RegisterSaverClass();
void UnregisterSaverClass();

// The topmost full-screen pop-up "Screen Saver" (16-bit: an empty title)
// of the given size, or with a parent the "Preview" child of the parent's
// client size. WM_CREATE reaches ScreenSaverProc; visible: also the first
// WM_ERASEBKGND. Stores hMainWindow (NULL when the saver refused).
HWND CreateSaverWindow(HWND parent, int width, int height, bool visible);

// The state of DefScreenSaverProc for a new run: whether input closes the
// saver (not in a preview, nor in the daemon's window).
void BeginRun(bool inputCloses);

// Dispatches what is posted (never timer messages) until the queue is
// empty; WM_QUIT is taken out and ends nothing (SubDispatchPending).
inline void DispatchPending() { SubDispatchPending(); }

// The runs on a display (the program's name leads every message): the
// saver (full screen, in another program's window, windowed or as a
// preview) and the setup dialog. Each returns the exit status.
int RunOnDisplay(const SubCommandLine& cmd, const char* program);
int RunSetup(const char* program);

// The message of a run whose window (or screen) could not be allocated.
void ReportNoMemoryForWindow(const char* program, int width, int height);
// The 16-bit library, when the saver is about to close: true when it may
// ("PWProtected" is 0 in the saver's section, or the prompt got the right
// password); false keeps the saver running.
bool PasswordLetsSaverClose(HWND window);
// Drops what the prompt needed for the run (its view of dialogs).
void PasswordEndRun();
// The 16-bit library: "PWProtected" is set in the saver's section (the
// strings that name it are loaded at the start of a run).
bool PasswordProtected();

// The saver window's native side holds the keyboard and the pointer, and
// stays above the windows of other programs (or gives that up).
void HoldSaverInput(HWND window, bool hold);

}  // namespace sub::scrnsave
