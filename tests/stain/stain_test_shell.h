// A stand-in for the saver shell's run, for driving the Stain hooks directly:
// a window of the substitute of a given size, its device context in saverDC,
// the settings in the shell's blocks, the window cleared as a run starts it.
#pragma once

#include "shell/saver.h"
#include "shell/settings.h"

struct StainSetup {
  int width;
  int height;
  int nodes = 2;      // "NumPts"
  int density = 27;   // "Density"
  int type = 4;       // "Type"
  int delay = 20;     // "Delay" (s)
  int durationSec = 5;
  int mode = 4;
  int shifted = 0;
};

// Creates the window, gets saverDC, fills the blocks and clears the window.
// The hooks are left to the caller.
void StainOpenCanvas(const StainSetup& setup);
// Destroys the window (after EffectEnd has released saverDC).
void StainCloseCanvas(void);

// The palette index shown at (x, y): the hardware index less the 10 static
// colours in front of the animated entries; -10 for the black of a clear.
int StainIndexAt(int x, int y);

// Palette index 0 sits at hardware index 10.
#define STAIN_TEST_FIRST_ANIMATED 10
