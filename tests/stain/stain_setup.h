// The Stain settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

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

  EffectCanvasSetup canvas() const {
    return {width, height, nodes, density, type, delay, durationSec, mode, shifted};
  }
};
