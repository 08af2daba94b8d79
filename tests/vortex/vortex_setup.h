// The Vortex settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

struct VortexSetup {
  int width;
  int height;
  int vertices = 60;   // "Vortex"
  int scale = 300;     // "Scale"
  int amplitude = 20;  // "Amplitude"
  int duration = 20;   // "Duration" (s)
  int paletteDuration = 15;
  int mode = 4;
  int shifted = 1;

  EffectCanvasSetup canvas() const {
    return {width, height, vertices, scale, amplitude, duration, paletteDuration, mode, shifted};
  }
};
