// The Sphere settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

struct SphereSetup {
  int width;
  int height;
  int size = 100;     // "Size"
  int symmetry = 8;   // "Symetry"
  int type = 0;       // "Type"
  int duration = 20;  // "Duration" (s)
  int paletteDuration = 15;
  int mode = 4;
  int shifted = 0;

  EffectCanvasSetup canvas() const {
    return {width, height, size, symmetry, type, duration, paletteDuration, mode, shifted};
  }
};
