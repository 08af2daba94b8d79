// The Bezier effect: cubic Bezier curves through points that bounce around
// the window, repeated turned about the window centre and wiped out again
// by a black eraser that retraces the drawing head's path some steps
// behind. The pen's palette index sweeps up and down one index per step.
// After a random lifetime of 10 to 49 seconds the window is cleared and a
// new picture starts with new points.
//
// RotatePoint, which turns a point about the origin, serves the Polygon
// effect as well.
//
// The engine's state is plain static data, declared here so that the tests
// and the benchmark can look at a picture as it is drawn.
#pragma once

#include <cstdint>

#include "effects/bezier/bezier_raster.h"
#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// The point sets' room; a set moves 2B + 4 of them, at most 44.
#define BEZIER_POINT_SLOTS 210
// Room of the turned copy of a set.
#if VARIANT_16BIT
#define BEZIER_COPY_SLOTS 210
#else
#define BEZIER_COPY_SLOTS 208
#endif

// The slider ranges, which the engine keeps: the curve count sizes the
// point sets, the pen width sets the speed's divisor.
#define BEZIER_MIN_CURVES 1
#define BEZIER_MAX_CURVES 20
#define BEZIER_MIN_SYMMETRY 1
#define BEZIER_MAX_SYMMETRY 32
#define BEZIER_MIN_TAIL 1
#define BEZIER_MAX_TAIL 100
#define BEZIER_MIN_PEN 0
#define BEZIER_MAX_PEN 200

// A tail that waits this many steps or more never runs (Trail Length 100).
#define BEZIER_TAIL_NEVER 300
// The points move in the window widened by this margin and the pen width.
#define BEZIER_MARGIN 40
// The first points lie at least this far inside the window.
#define BEZIER_INSET 5

// Palette indices of the pen: 0..234.
#define BEZIER_LAST_COLOUR (PAL_ENTRY_COUNT - 1)

// A full turn as the single-precision 6.2832.
#define BEZIER_FULL_TURN 6.2832f

// Ramp decay range handed to the palette for every picture.
#define BEZIER_RAMP_BASE 0.6f
#define BEZIER_RAMP_SPREAD 0.2f

// Lifetime of a picture: BEZIER_LIFE_MIN_MS + (rand() % BEZIER_LIFE_SECONDS) s.
#define BEZIER_LIFE_MIN_MS 10000
#define BEZIER_LIFE_SECONDS 40
// Palette tick period of a picture: BEZIER_TICK_MIN_MS + rand() % BEZIER_TICK_SPAN_MS.
#define BEZIER_TICK_MIN_MS 30
#define BEZIER_TICK_SPAN_MS 20

// The 16-bit saver keeps positions and directions in 16 bits, and computes
// moves and bounds in 16 bits; its points are the rasteriser's own.
#if VARIANT_16BIT
typedef BezierControlPoint BezierPoint;
#else
typedef POINT BezierPoint;  // what PolyBezier takes
#endif

// One set of moving control points.
struct BezierPointSet {
  BezierPoint points[BEZIER_POINT_SLOTS];      // window pixels; pointCount used
  BezierPoint velocities[BEZIER_POINT_SLOTS];  // +1 or -1 per axis, times speed
};

// The effect's state, all zero when the program starts.
struct BezierEngine {
  int16_t curveSetting;  // B, "Beziers"
  int16_t pointCount;    // 2B + 4: points moved in each set
  int16_t symmetry;      // S, "Symetry": copies drawn
  int16_t trailSteps;    // 3 x "TailLength": steps the tail waits
  int16_t penWidth;      // "PenWidth"
  int16_t speed;         // pixels per step per axis, drawn per picture
  int16_t centreX;       // width >> 1
  int16_t centreY;       // height >> 1
  int16_t xMin;          // the area in which the points move
  int16_t xMax;
  int16_t yMin;
  int16_t yMax;
  float angleStep;       // 6.2832 / S, radians between two copies
  int16_t colour;        // palette index of the pen, 0..234
  int16_t colourStep;    // +1 or -1
  int16_t waitCounter;   // steps counted while the tail waits
  uint32_t endTime;      // tick count after which the picture ends
  int32_t tickPeriodMs;  // period handed to PaletteTick, 30..49 ms
  PaletteAnimator* animator;  // created once per run by EffectAllocate
};

extern BezierEngine bezierEngine;
extern BezierPointSet head;  // drawn in colour
extern BezierPointSet tail;  // the eraser, a copy of head at a picture's start

int BezierInitPoints(void);
void BezierMovePoints(BezierPoint* points, BezierPoint* velocities);
// Turns point about the origin by angle radians, in place.
void RotatePoint(BezierPoint* point, float angle);
// The curves of one set with all their turned copies, drawn with the pen
// selected into saverDC; the palette ticks after each curve.
void BezierDrawCurves(const BezierPoint* points);
