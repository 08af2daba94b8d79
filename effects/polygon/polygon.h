// The Polygon effect: one filled polygon whose vertices bounce inside a box
// anchored at the window's top-left corner, filled once per step without
// erasing, so that the fills pile up into bands of colour as the brush's
// palette index sweeps up and down. The polygon is repeated turned about the
// window centre, and one figure in four also has its outline drawn in a
// second palette colour. After 100 seconds the window is cleared and a new
// figure starts.
//
// The engine's state is plain static data, declared here so that the tests
// and the benchmark can look at a figure as it is drawn.
#pragma once

#include <cstdint>

#include "effects/bezier/bezier.h"
#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// The vertex set's room.
#define POLYGON_MAX_VERTICES 100
// The engine keeps its values within these: the vertex count indexes the
// vertex set (random play may add one to it), and it, the copies and the
// speed divide in random play.
#define POLYGON_MIN_VERTICES 1
#define POLYGON_MIN_SYMMETRY 1
#define POLYGON_MAX_SYMMETRY 50
#define POLYGON_MIN_SPEED 1
#define POLYGON_MAX_SPEED 100

// Palette indices of the brush: 0..234; the outline takes
// POLYGON_OUTLINE_BASE - the brush's index.
#define POLYGON_LAST_COLOUR (PAL_ENTRY_COUNT - 1)
#define POLYGON_OUTLINE_BASE PAL_ENTRY_COUNT

// A full turn as the single-precision 6.2832.
#define POLYGON_FULL_TURN 6.2832f

// Ramp decay range handed to the palette for every figure.
#define POLYGON_RAMP_BASE 0.9f
#define POLYGON_RAMP_SPREAD 0.09f

// Lifetime of a figure.
#define POLYGON_LIFE_MS 100000
// Palette tick period of a figure: POLYGON_TICK_MIN_MS + rand() % POLYGON_TICK_SPAN_MS.
#define POLYGON_TICK_MIN_MS 30
#define POLYGON_TICK_SPAN_MS 30
// Channel-frequency range of a figure: POLYGON_FREQUENCY_MIN + rand() % POLYGON_FREQUENCY_SPAN.
#define POLYGON_FREQUENCY_MIN 8
#define POLYGON_FREQUENCY_SPAN 10

// The moving vertices: 32-bit in the 32-bit saver, 16-bit in the 16-bit
// one (the point type of RotatePoint).
struct PolygonVertexSet {
  BezierPoint vertices[POLYGON_MAX_VERTICES];    // inside 0..boxWidth, 0..boxHeight
  BezierPoint velocities[POLYGON_MAX_VERTICES];  // +speed or -speed per axis
};

// The effect's state, all zero when the program starts.
struct PolygonEngine {
  int16_t vertexCount;  // N: vertices of the figure
  int16_t symmetry;     // S: copies drawn
  int16_t speed;        // V: pixels per step per axis
  int16_t randomPlay;   // not 0: N, S and V drawn per figure
  float angleStep;      // 6.2832 / S, radians between two copies
  int16_t colour;       // palette index of the brush, 0..234
  int16_t colourStep;   // +1 or -1
  int32_t outline;      // this figure is outlined
  int16_t centreX;      // width >> 1
  int16_t centreY;      // height >> 1
  int16_t boxWidth;     // the largest x a vertex may take
  int16_t boxHeight;    // the largest y
  uint32_t endTime;     // tick count after which the figure ends
  int32_t tickPeriodMs; // period handed to PaletteTick, 30..59 ms
  int32_t started;      // a run has started: its animator exists
  PaletteAnimator* animator;
};

extern PolygonEngine polygonEngine;
extern PolygonVertexSet polygonVertices;

int PolygonNewImage(void);
void PolygonMoveVertices(BezierPoint* vertices);
// Fills the polygon and its turned copies with the brush and pen selected
// into saverDC; the palette ticks after each copy.
void PolygonDraw(const BezierPoint* vertices);
