// The Vortex effect: a ring of points that starts at the screen's corners
// and shrinks, step by step, towards the centre while it twists. The band
// between the ring's previous and new position is filled with one
// four-point polygon per point, and the colours move on by one palette
// index per band, so they trace a spiral inwards. The finished vortex is
// held for the "Duration" seconds; the next one is drawn over it.
//
// The engine's state is plain static data, declared here so that the tests
// and the benchmark can look at a vortex as it is drawn.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// The ring's array: the largest vertex count that the settings allow.
#define VORTEX_MAX_VERTICES 100

// Palette indices of the bands: 0..234.
#define VORTEX_INDEX_COUNT PAL_ENTRY_COUNT

// 1 / 32767 as a float: rand() x VORTEX_RANDOM_SCALE runs from 0 to 1.
#define VORTEX_RANDOM_SCALE 3.0518509e-05f
// "Amplitude" / 300 as a float factor, and a little more than two pi.
#define VORTEX_AMPLITUDE_SCALE 0.0033333334f
#define VORTEX_FULL_TURN 6.283184f

// Ramp decay range handed to the palette for every vortex.
#define VORTEX_RAMP_BASE 0.6f
#define VORTEX_RAMP_SPREAD 0.2f

// Palette tick period of a vortex: VORTEX_TICK_MIN_MS + rand() % VORTEX_TICK_SPAN_MS.
#define VORTEX_TICK_MIN_MS 30
#define VORTEX_TICK_SPAN_MS 20
// Channel-frequency range of a vortex: VORTEX_FREQUENCY_MIN + rand() % VORTEX_FREQUENCY_SPAN.
#define VORTEX_FREQUENCY_MIN 4
#define VORTEX_FREQUENCY_SPAN 6

#if VARIANT_SAVER16
#define VORTEX_HOOK_RESULT (-1)  // the 16-bit hooks return -1; nobody reads it
#else
#define VORTEX_HOOK_RESULT 0
#endif

// One point of the ring.
struct VortexVertex {
  int16_t x;       // screen position on the current ring
  int16_t y;
  int16_t prevX;   // screen position on the previous ring
  int16_t prevY;
  int16_t colour;  // palette-index offset, 0..vertexCount-1
  float angle;     // radians: x follows its sine, y its cosine
};

typedef VortexVertex VortexRing[VORTEX_MAX_VERTICES];

// The effect's state, all zero when the program starts.
struct VortexEngine {
  int16_t vertexCount;    // N, from "Vortex"
  float angleStep;        // full turn / N
  float radius;           // the ring's current radius in pixels
  float shrinkStep;       // pixels per step, 3..9, drawn per vortex
  float twistDivisor;     // drawn per vortex from "Scale"
  float twistAmplitude;   // from "Amplitude"
  int16_t centreX;
  int16_t centreY;
  int32_t holdMs;         // "Duration" x 1000
  uint32_t holdUntil;     // tick count after which the next vortex starts
  int16_t restartRequested;
  int16_t colourOffset;   // added to every point's colour; +1 per band
  int32_t tickPeriodMs;   // period handed to PaletteTick, 30..49 ms
  int32_t firstImageDone; // the run's animator exists
  PaletteAnimator* animator;
};

extern VortexEngine vortexEngine;
extern VortexRing vortexRing;

int VortexInitRing(VortexVertex* ring);
void VortexTwistRing(VortexVertex* ring);
void VortexDrawBand(VortexVertex* ring);
