// A stand-in for the saver shell's run, for driving the Plasma hooks
// directly: a window of the substitute of a given size, its device context
// in saverDC, the settings in the shell's blocks, the window cleared as a
// run starts it.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/saver.h"
#include "shell/settings.h"

struct PlasmaSetup {
  int width;
  int height;
  int roughness = 50;      // "Roughness"
  int speed = 30;          // "Speed"
  int gradient = 30;       // "Gradient"
  int imageDuration = 30;  // "ImageDuration" (s)
  int paletteDuration = 15;
  int mode = 4;
  int shifted = 1;
};

// Creates the window, gets saverDC, fills the blocks and clears the window.
// The hooks are left to the caller.
void PlasmaOpenCanvas(const PlasmaSetup& setup);
// Destroys the window (after EffectEnd has released saverDC).
void PlasmaCloseCanvas(void);

// The palette indices shown, row by row from the top of the window; -10 for
// the black of a clear (hardware index 0).
std::vector<int> PlasmaShownIndices(void);
// The picture held in the image buffer, as it would be shown (row 0 of the
// image is the bottom row of the window).
std::vector<int> PlasmaImageIndices(void);

// Palette index 0 sits at hardware index 10.
#define PLASMA_TEST_FIRST_ANIMATED 10
