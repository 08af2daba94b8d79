// The Plasma settings by name, with the defaults the hook tests start
// from, for the shared effect canvas.
#pragma once

#include "tests/support/effect_canvas.h"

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

  EffectCanvasSetup canvas() const {
    return {width,         height,          roughness, speed,  gradient,
            imageDuration, paletteDuration, mode,      shifted};
  }
};
