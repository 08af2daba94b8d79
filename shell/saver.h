// The saver shell's run: the state a run shares with its effect and the
// routines of a run.
#pragma once

#include "effects/effect.h"
#include "effects/saver_data.h"
#include "scrnsave.h"

// Run state, zero when the program starts.
extern HWND saverWindow;    // the saver window
extern HDC saverDC;         // its device context, held for the whole run
extern UINT_PTR saverTimerId;  // SetTimer's result; 0 until the run starts
// Set once the start sequence has run. saverTimerId alone cannot tell: a
// SetTimer that fails leaves it 0 while the effect already holds its device
// context and buffers. With this flag a later erase does not start a second
// run over the first, and WM_DESTROY still lets the effect clean up; the
// picture then simply stands still.
extern BOOL saverRunStarted;

#define NEVER_START_CORNER_PX 30
#define SAVER_TIMER_MS 1
// EffectStep calls per WM_TIMER: 5, or 1 for Sphere and Bezier.
#define SAVER_STEPS_PER_TIMER (effectSaverData.stepsPerTimer)

void BeginSaverRun(HWND window);
int IsCursorInNeverStartCorner(void);
// Paints (0, 0) .. (width, height) of saverDC black.
void ClearScreen(void);
