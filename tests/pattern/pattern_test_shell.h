// A stand-in for the saver shell's run, for driving the Pattern hooks
// directly: a window of the substitute of a given size, its device context
// in saverDC, the settings in the shell's blocks, the window cleared as a
// run starts it.
#pragma once

#include "shell/saver.h"
#include "shell/settings.h"

struct PatternSetup {
  int width;
  int height;
  int waves = 2;   // "Waves"
  int rate = 38;   // "Rate"
  int type = 21;   // "Type"
  int delay = 30;  // "Delay" (s)
  int durationSec = 20;
  int mode = 4;
  int shifted = 1;
};

// Creates the window, gets saverDC, fills the blocks and clears the window.
// The hooks are left to the caller.
void PatternOpenCanvas(const PatternSetup& setup);
// Destroys the window (after EffectEnd has released saverDC).
void PatternCloseCanvas(void);

// Palette index 0 sits at hardware index 10 on the palette device.
#define PATTERN_TEST_FIRST_ANIMATED 10
