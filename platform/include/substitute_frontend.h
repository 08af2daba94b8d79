// The front end that the programs of the substitute share (the screen-saver
// library and the module host): the options of their runs that both read,
// frame files, termination signals, the run on the display and its message
// loop, and the steps of a headless run on the virtual clock.
#pragma once

#include <functional>
#include <string>

#include "resource.h"
#include "winapi.h"

// How windows on a display are presented (--present): the window's own
// framebuffer (pixels converted through the palette on the CPU), an OpenGL
// context that maps indices through the palette in a shader, or the
// framebuffer unless OpenGL is hardware-accelerated.
enum class SubPresentPath { Auto, Framebuffer, Gl };

// What both front ends read from their command lines.
struct SubFrontEndOptions {
  DWORD startTick = 0;  // --start-tick: the virtual clock's start (0 .. 2^32 - 1)
  std::string pngPath;  // --png: the last frame
  // --frames-every K --frames PATTERN: every K-th step's frame, to PATTERN
  // with the step in place of its one %d (or %0Nd); %% is a '%'.
  int framesEvery = 0;
  std::string framesPattern;
  int displayBits = 8;  // --display-bits: 8 (palette device), 4, 16, 24 or 32
  bool displayBitsGiven = false;
};

// C names, as the platform gives its programming interface.
extern "C" {

// ---- Command lines ------------------------------------------------------------
// A whole decimal number, or hexadecimal after "0x", of at most max: the
// form of every count, size and id on the command lines. False for
// anything else (a sign, trailing text, a value past max).
bool SubParseUnsigned(const char* text, unsigned long long max, unsigned long long* out);
// Reads one option of SubFrontEndOptions: name is the option ("--png"),
// takeValue gives its value (null when there is none). 1: read; 0: not one
// of these options (nothing taken); -1: a bad value, with the reason.
int SubReadFrontEndOption(const std::string& name, const std::function<const char*()>& takeValue,
                          SubFrontEndOptions* options, std::string* error);
// After the whole command line: the frame options go together and the
// pattern is one the run can use. False with the reason.
bool SubCheckFrontEndOptions(const SubFrontEndOptions& options, std::string* error);
// The frame file name: the pattern with its one %d or %0Nd replaced by
// frame, and each %% by '%'.
std::string SubFramePath(const std::string& pattern, int frame);

// ---- Termination signals ------------------------------------------------------
// SIGTERM, SIGINT and SIGHUP are noted (and otherwise ignored) while the
// handlers are installed; a run that sees the note ends the normal way.
void SubInstallTerminationHandlers(void);
void SubRestoreTerminationHandlers(void);
bool SubTerminationRequested(void);
// Forgets a noted signal, for a new run.
void SubClearTerminationRequest(void);

// ---- Runs on the display --------------------------------------------------------
// Opens the display of $DISPLAY for the windows of the run: full screen
// pop-ups (or, windowed, in normal windows), presented on the given path,
// with the icon (none when null). False with the reason.
bool SubOpenDisplay(bool windowed, SubPresentPath present, const SubIconResource* icon,
                    std::string* error);
// Closes it again: windows are headless from then on.
void SubCloseDisplay(void);
// The message loop of a run: until WM_QUIT or the window is gone. Between
// two messages, a termination signal, or the native window behind the
// window gone (its loss reported with lostMessage), calls end(window) once,
// which ends the run the program's way. Then what is posted is dispatched.
void SubRunMessageLoop(HWND window, const char* lostMessage, void (*end)(HWND window));
// Dispatches what is posted (never timer messages) until the queue is
// empty; WM_QUIT is taken out and ends nothing.
void SubDispatchPending(void);

// ---- Headless runs ----------------------------------------------------------------
// The steps of a headless run: step k (from 1 to steps) while no
// termination signal came, the frame of every framesEvery-th step, then
// the last frame (pngPath), all of window. step(k) returns false to stop
// early (having said why); a frame that cannot be written stops the run.
// Messages begin with who. Returns 0, or 1 when a frame was not written.
int SubRunHeadlessSteps(HWND window, int steps, const SubFrontEndOptions& options,
                        const char* who, const std::function<bool(int k)>& step);

}  // extern "C"
