// A stand-in for the saver shell's run, for tests that drive an effect's
// hooks without the saver procedure: the shell's run state (saverWindow,
// saverDC, the settings blocks) and ClearScreen, on a window of the
// substitute of a given size, cleared as a run starts it.
//
// Built into each test program with the program's own build variant
// (add_support_sources in CMakeLists.txt): the blocks' widths differ in the
// 16-bit build.
#pragma once

#include <vector>

#include "shell/saver.h"
#include "shell/settings.h"

// Palette index 0 sits at hardware index 10, behind the static colours.
constexpr int kFirstAnimatedIndex = 10;

// The blocks as the shell fills them: the effect's four values, the
// palette's duration, mode and shift.
struct EffectCanvasSetup {
  int width;
  int height;
  int value1;
  int value2;
  int value3;
  int value4;
  int paletteDurationSec;
  int paletteMode;
  int shifted;
};

// Creates the window, gets saverDC, fills the blocks and clears the window.
// The hooks are left to the caller.
void OpenEffectCanvas(const EffectCanvasSetup& setup);
// Destroys the window (after EffectEnd has released saverDC).
void CloseEffectCanvas(void);

// The palette index shown at (x, y): the hardware index less the static
// colours in front of the animated entries; -10 for the black of a clear.
int CanvasIndexAt(int x, int y);
// CanvasIndexAt of every pixel, row by row from the top of the window.
std::vector<int> CanvasIndices(void);
