// The Pattern settings by name, with the defaults the hook tests start
// from, for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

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

  EffectCanvasSetup canvas() const {
    return {width, height, waves, rate, type, delay, durationSec, mode, shifted};
  }
};
