// The Cyclic settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

struct CyclicSetup {
  int width;
  int height;
  int cyclics = 4;       // "Cyclics"
  int spasticity = 25;   // "Spasticity"
  int tailLength = 100;  // "TailLength"
  int penWidth = 100;    // "PenWidth"
  int paletteDuration = 15;
  int mode = 4;
  int shifted = 1;

  EffectCanvasSetup canvas() const {
    return {width,    height,          cyclics, spasticity, tailLength,
            penWidth, paletteDuration, mode,    shifted};
  }
};
