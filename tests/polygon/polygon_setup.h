// The Polygon settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

struct PolygonSetup {
  int width;
  int height;
  int vertices = 3;   // "Vertices"
  int symmetry = 10;  // "Symetry"
  int speed = 4;      // "Speed"
  int type = 0;       // "Type": random play when not 0
  int durationSec = 3;
  int mode = 4;
  int shifted = 0;

  EffectCanvasSetup canvas() const {
    return {width, height, vertices, symmetry, speed, type, durationSec, mode, shifted};
  }
};
