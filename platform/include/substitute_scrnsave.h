// The screen-saver library substitute as drivers and tests see it: its
// entry point, its command line, and runs of a saver without a display,
// whole or message by message. The savers' own code never includes this.
//
// A test program links the library (target scrnsave_core, or
// scrnsave16_core for the 16-bit build) and provides ScreenSaverProc and
// RegisterDialogClasses; the targets scrnsave and scrnsave16 add main.
#pragma once

#include <string>

#include "substitute_frontend.h"
#include "winapi.h"

// C names, as the platform gives its programming interface.
extern "C" {

// The library's program entry: main calls this and returns its result.
// 0: the run ended normally (or the saver refused to start); 1: a request
// the build cannot serve or a run that failed (no display, no such window,
// a PNG that cannot be written or was not written because the saver
// refused to start); 2: a bad command line.
int SubScreenSaverMain(int argc, char** argv);

// ---- Runs without a display ------------------------------------------------
// Time model: the virtual clock stands still while one message is handled;
// the window is created and its first WM_ERASEBKGND handled at startTick;
// timer message k (from 1) is handled at startTick + k * periodMs.
struct SubSaverOptions {
  int width = 1024;  // the screen, and the full-screen window's client size
  int height = 768;
  // A preview instead: the "Preview" child window of a window of this size.
  int previewWidth = 0;
  int previewHeight = 0;
  DWORD startTick = 0;
  int timers = 0;       // timer messages to deliver
  UINT periodMs = 0;    // virtual time between them; 0: the minimum timer period
  int displayBits = 8;  // 8 (palette device), 4, 16, 24 or 32
  UINT minTimerMs = 10; // the substitute's minimum timer period
  std::string pngPath;  // the final screen, after the last timer message; empty: none
  // Every framesEvery-th timer message k, the screen is written to
  // framesPattern with k in place of its one %d (or %0Nd).
  int framesEvery = 0;
  std::string framesPattern;
  // The pointer during a whole run (SubRunSaverHeadless): where a user's
  // is, outside the never-start corner: at the screen's centre, or at
  // (width - 31, height - 31), next to the corner and off a screen of
  // 30 x 30 or less, when the centre lies in the corner; with pointerGiven
  // at (pointerX, pointerY) instead.
  bool pointerGiven = false;
  int pointerX = 0;
  int pointerY = 0;
};

// The whole run, as --headless does it: the pointer placed, create, show,
// the timer messages, the PNG files, WM_DESTROY. Returns the exit status
// (errors on stderr): 1 also when PNG files were asked for and the saver
// refused to start.
int SubRunSaverHeadless(const SubSaverOptions& options);

// The same run message by message. SubSaverCreate sets the substitute up
// (headless backend, screen size, display bits, minimum timer period,
// virtual clock at startTick), registers "WindowsScreenSaverClass" and
// creates the saver window (WM_CREATE); it returns NULL when the saver
// refused to start. The cursor stays where the caller put it (SubSetCursor).
HWND SubSaverCreate(const SubSaverOptions& options);
// Shows the window: its first WM_ERASEBKGND, then what is posted meanwhile,
// all at the start tick.
void SubSaverShow(void);
// Moves the clock to startTick + k * period and delivers timer message k of
// the window's timer, then what it posted. False (and nothing delivered)
// when the window is gone or runs no timer.
bool SubSaverTimer(void);
// Timer messages delivered so far.
int SubSaverTimersDelivered(void);
// Writes the window's client area as a PNG file.
bool SubSaverWritePng(const char* path);
// Destroys the window (WM_DESTROY reaches ScreenSaverProc), ends the
// message loop, unregisters the class and puts the screen size, display
// bits and minimum timer period back. The clock stays virtual.
void SubSaverDestroy(void);

// ---- Command line ------------------------------------------------------------
enum class SubSaverMode {
  Setup,           // /c, or no argument
  Run,             // /s: full screen (or into the daemon's window, see below)
  Preview,         // /p WINDOW
  ChangePassword,  // /a
  Help,            // -h, --help
  Version,         // --version
};

// How windows on a display are presented (--present): SubPresentPath,
// substitute_frontend.h.

struct SubCommandLine {
  SubSaverMode mode = SubSaverMode::Setup;
  // Preview: the parent window. Run with intoWindow: the window to draw in
  // (--window-id, $XSCREENSAVER_WINDOW, or --root while the daemon's
  // variable names a window); root: the (virtual) root window (--root
  // without the variable).
  unsigned long windowId = 0;
  bool intoWindow = false;
  bool root = false;
  bool windowed = false;  // --windowed WxH: a normal window, not full screen
  int windowWidth = 0;
  int windowHeight = 0;
  bool headless = false;
  SubSaverOptions headlessOptions;  // with headless; displayBits and minTimerMs always
  bool displayBitsGiven = false;
  bool minTimerGiven = false;
  SubPresentPath present = SubPresentPath::Auto;
};

// Parses argv[1..argc-1]; daemonWindow is the value of $XSCREENSAVER_WINDOW
// (null when unset). False with a one-line reason on a bad command line.
bool SubParseCommandLine(int argc, const char* const* argv, const char* daemonWindow,
                         SubCommandLine* out, std::string* error);
// A window id in hexadecimal (0x...) or decimal; false for anything else
// (empty, signs, junk, 0, more than 32 bits).
bool SubParseWindowId(const char* text, unsigned long* id);
// The short usage text.
const char* SubUsageText(void);

}  // extern "C"
