// Controls of the platform substitute itself, for the screen-saver library,
// drivers and tests. The savers' own code never includes this header.
#pragma once

#include <cstdint>

#include "winapi.h"

// C names, as the platform gives its programming interface.
extern "C" {

// ---- Clock ----------------------------------------------------------------
// By default GetTickCount follows the system's monotonic clock. A virtual
// clock stands still until a driver moves it.
void SubUseVirtualClock(DWORD startTick);
void SubUseRealClock(void);
bool SubClockIsVirtual(void);
void SubSetTick(DWORD tick);
void SubAdvanceTick(DWORD ms);

// ---- Fault injection ------------------------------------------------------
// Makes the n-th GlobalAlloc or LocalAlloc from now fail (1: the next one);
// 0 turns it off. Counts every allocation of both kinds.
void SubFailAllocation(int n);
// Live global and local blocks.
int SubLiveMemoryBlocks(void);
// Makes the n-th surface allocated from now (a window's client area, the
// screen behind the desktop window, a bitmap) fail as on a full memory
// (1: the next one); 0 turns it off.
void SubFailSurfaceAllocation(int n);

// ---- Objects --------------------------------------------------------------
// Live GDI objects created by the program (stock objects excluded): pens,
// brushes, palettes, bitmaps, regions and device contexts of memory.
int SubLiveGdiObjects(void);
// Live window device contexts obtained with GetDC and not yet released
// (a CS_OWNDC window's own context counts once while it is held).
int SubHeldWindowDCs(void);

// ---- Display --------------------------------------------------------------
// Bits per pixel of the screen: 8 (a palette device, the default), 4, 16, 24
// or 32. Set before the first window is created.
void SubSetDisplayBits(int bitsPerPixel);
int SubDisplayBits(void);
// Size of the screen (default 1024 x 768 headless, the real display with a
// real backend).
void SubSetScreenSize(int width, int height);

// The 256 entries of the hardware palette as they stand now.
void SubGetHardwarePalette(PALETTEENTRY out[256]);

// Pixel of a window's client area: on a palette device the hardware index
// (0..255), otherwise -1. SubWindowColor gives the colour shown, through
// the hardware palette on a palette device.
int SubWindowIndex(HWND window, int x, int y);
COLORREF SubWindowColor(HWND window, int x, int y);

// Writes a window's client area as a PNG file: on a palette device an
// indexed PNG whose pixels are the hardware indices and whose PLTE is the
// hardware palette, otherwise RGB. Returns false on failure.
bool SubWritePng(HWND window, const char* path);

// ---- Timers ---------------------------------------------------------------
// Shortest period between two WM_TIMER of one timer (default 10 ms).
void SubSetMinimumTimerPeriod(UINT ms);

// ---- Instances ------------------------------------------------------------
// The instance of the program or shared library (module) whose image holds
// the address: the program's own instance for the program.
HINSTANCE SubInstanceOfAddress(const void* address);

// ---- Messages -------------------------------------------------------------
// A message the person running the program must read: one line on
// standard error, written whole (the substitute's own channel).
void SubReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Input ----------------------------------------------------------------
void SubSetCursor(int x, int y);

}  // extern "C"
