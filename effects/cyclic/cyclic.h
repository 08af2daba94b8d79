// The Cyclic effect: a ring of points circling the centre on paths of nested
// sines and cosines of three slowly turning angles. Each step draws every
// point's segment from its new position back to its old one with a pen whose
// palette index sweeps up and down; a second copy of the points follows the
// same paths a fixed number of steps later in black, so the trails keep a
// fixed length. After a random lifetime the window is cleared and a new
// figure begins.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

#define CYCLIC_MAX_POINTS 101
#define CYCLIC_TAIL_NEVER 300   // a tail delay this long or longer: no eraser
#define CYCLIC_ARRAY_BYTES 1228 // one CyclicPointArray block

// One moving point.
struct CyclicPoint {
  int16_t x;
  int16_t y;
  int16_t oldX;
  int16_t oldY;
  float phase;  // radians; multiplies the argument of the formulas
};

// One set of points with its own angles.
struct CyclicPointArray {
  float angle0;
  float angle1;
  float angle2;
  float wobble;  // sin(angle2) as of the last move
  CyclicPoint points[CYCLIC_MAX_POINTS];
};
static_assert(sizeof(CyclicPointArray) == CYCLIC_ARRAY_BYTES, "one block per array");

// The effect's state, one figure at a time; zero when the program starts.
struct CyclicEngine {
  int16_t pointCount;    // N
  int16_t speedDivisor;  // S = 51 - value2
  int16_t tailDelay;     // 3 x value3
  int16_t penWidth;
  int pulsing;
  float pulseAngle;
  float pulseSpeed;
  int16_t stepCounter;   // steps counted while the eraser has not started
  int16_t centreX;
  int16_t centreY;
  float amplitude;       // centreX: the scale of both axes
  int16_t formulaX;      // CyclicFormula numbers 1..8
  int16_t formulaY;
  int16_t mirrored;
  float angleSpeed0;
  float angleSpeed1;
  float angleSpeed2;
  int16_t colourIndex;   // 0..234
  int16_t colourStep;    // +1 or -1
  uint32_t endTime;      // tick count after which the figure ends
  int figureDone;
  int32_t tickPeriod;    // PaletteTick period, 30..49 ms
  int animatorCreated;
  HGLOBAL headHandle;
  CyclicPointArray* head;    // drawn in colour
  HGLOBAL eraserHandle;
  CyclicPointArray* eraser;  // the same figure, drawn in black behind the head
  PaletteAnimator* animator;
};

extern CyclicEngine cyclicEngine;

// Routines of the engine.
void CyclicInitPoints(CyclicPointArray* array);
void CyclicMovePoints(CyclicPointArray* array);
void CyclicDrawSegments(CyclicPointArray* array);
// Formula `number` (1..8) of one point: the amplitude m and the argument g.
void CyclicFormula(int number, const CyclicPointArray* array, float phase, float* m, float* g);
