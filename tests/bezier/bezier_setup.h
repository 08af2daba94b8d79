// The Bezier settings by name, with the defaults the hook tests start from,
// for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

struct BezierSetup {
  int width;
  int height;
  int curves = 1;      // "Beziers"
  int symmetry = 10;   // "Symetry"
  int tail = 100;      // "TailLength"
  int penWidth = 12;   // "PenWidth"
  int durationSec = 15;
  int mode = 4;
  int shifted = 1;

  EffectCanvasSetup canvas() const {
    return {width, height, curves, symmetry, tail, penWidth, durationSec, mode, shifted};
  }
};
