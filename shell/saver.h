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

#define NEVER_START_CORNER_PX 30
#define SAVER_TIMER_MS 1
// EffectStep calls per WM_TIMER: 5, or 1 for Sphere and Bezier.
#define SAVER_STEPS_PER_TIMER (effectSaverData.stepsPerTimer)

void BeginSaverRun(HWND window);
int IsCursorInNeverStartCorner(void);
// Paints (0, 0) .. (width, height) of saverDC black.
void ClearScreen(void);
