// The Cyclic figure: the two point sets, their formulas and moves, the
// segments of a step and the figure's lifetime.
#include "effects/cyclic/cyclic.h"

#include <cmath>

#include "effects/effect_frame.h"

// rand() x CYCLIC_RANDOM_SCALE runs from 0 to 1.
#define CYCLIC_RANDOM_SCALE (1.0f / 32767.0f)
#define CYCLIC_SPEED_OFFSET 0.05f
#define CYCLIC_DRIFT_SCALE 0.01f
#define CYCLIC_FULL_TURN 6.283184f
#define CYCLIC_PULSE_BASE 70
#define CYCLIC_PULSE_SPAN 70.0
#define CYCLIC_LAST_COLOUR 234

CyclicEngine cyclicEngine;

void CyclicFormula(int number, const CyclicPointArray* array, float phase, float* m, float* g) {
  const float a0 = array->angle0;
  const float a1 = array->angle1;
  const float s = array->wobble;
  const double A = cyclicEngine.amplitude;
  const double r = phase;
  // A sum of two fields is formed in single precision, as the fields are; a
  // sum with a sine or cosine in double. Every sine and cosine is taken in
  // double precision.
  switch (number) {
    case 1:
      *m = (float)(std::sin((double)a0) * A);
      *g = (float)(std::cos((double)a1) * r);
      break;
    case 2:
      *m = (float)(std::sin((double)a0) * A);
      *g = (float)(std::sin((double)(a0 + a1)) * r);
      break;
    case 3:
      *m = (float)(std::sin((double)(a0 + a1)) * A);
      *g = (float)(std::sin((double)a1) * r);
      break;
    case 4:
      *m = (float)(std::sin((double)(a0 + s)) * A);
      *g = (float)(std::sin((double)(a1 + s)) * r);
      break;
    case 5:
      *m = (float)(std::sin((double)a0) * A);
      *g = (float)(std::sin(std::cos((double)a1) + (double)s) * r);
      break;
    case 6:
      *m = (float)(std::sin(std::cos((double)a0) + (double)s) * A);
      *g = (float)(std::sin((double)a0) * r);
      break;
    case 7:
      *m = (float)(std::sin((double)s) * A);
      *g = (float)(std::sin((double)s + std::sin((double)s)) * r);
      break;
    default:  // 8
      *m = (float)(std::sin((double)(a1 + s)) * A);
      *g = (float)(std::sin((double)s) * r);
      break;
  }
}

void CyclicInitPoints(CyclicPointArray* array) {
  const CyclicEngine& e = cyclicEngine;
  const float step = CYCLIC_FULL_TURN / (float)e.pointCount;
  float p = 0.0f;
  for (int i = e.pointCount - 1; i >= 0; i--) {
    CyclicPoint& point = array->points[i];
    point.x = e.centreX;
    point.y = e.centreY;
    point.phase = p;
    p = p + step;
  }
  array->angle0 = 0.0f;
  array->angle1 = 0.0f;
  array->angle2 = 0.0f;
  array->wobble = (float)std::sin(0.0);
}

void CyclicMovePoints(CyclicPointArray* array) {
  const CyclicEngine& e = cyclicEngine;
  float m, g;
  for (int i = e.pointCount - 1; i >= 0; i--) {
    CyclicPoint& point = array->points[i];
    point.oldX = point.x;
    CyclicFormula(e.formulaX, array, point.phase, &m, &g);
    // The sum wraps at 16 bits, as the field does.
    point.x = (int16_t)(e.centreX + (int32_t)(std::sin((double)g) * (double)m));
  }
  for (int i = e.pointCount - 1; i >= 0; i--) {
    CyclicPoint& point = array->points[i];
    point.oldY = point.y;
    CyclicFormula(e.formulaY, array, point.phase, &m, &g);
    point.y = (int16_t)(e.centreY + (int32_t)(std::cos((double)g) * (double)m));
  }
  array->angle0 += e.angleSpeed0;
  array->angle1 += e.angleSpeed1;
  array->angle2 += e.angleSpeed2;
  array->wobble = (float)std::sin((double)array->angle2);
  // One drift for all points: their phase differences stay fixed.
  const float drift =
      (float)(std::sin((double)(array->angle0 + array->angle1)) * (double)CYCLIC_DRIFT_SCALE);
  for (int i = 0; i < e.pointCount; i++) array->points[i].phase += drift;
}

// The 16-bit builds move the current position with MoveTo.
static void CyclicSegment(int x1, int y1, int x2, int y2) {
#if VARIANT_16BIT
  MoveTo(EFFECT_DC, x1, y1);
#else
  MoveToEx(EFFECT_DC, x1, y1, NULL);
#endif
  LineTo(EFFECT_DC, x2, y2);
}

void CyclicDrawSegments(CyclicPointArray* array) {
  const CyclicEngine& e = cyclicEngine;
  const int W = currentSettings->width;
  const int H = currentSettings->height;
  for (int i = e.pointCount - 1; i >= 0; i--) {
    const CyclicPoint& p = array->points[i];
    CyclicSegment(p.x, p.y, p.oldX, p.oldY);
    if (e.mirrored) {
      // W - x, not W - 1 - x: an odd width puts the mirror's centre column
      // one pixel right of centreX.
      CyclicSegment(W - p.x, p.y, W - p.oldX, p.oldY);
      CyclicSegment(W - p.x, H - p.y, W - p.oldX, H - p.oldY);
      CyclicSegment(p.x, H - p.y, p.oldX, H - p.oldY);
    }
    // The palette keeps its own pace while a step draws many wide segments.
    PaletteTick(e.animator, (uint32_t)e.tickPeriod);
  }
}

int EffectAllocate(void) {
  CyclicEngine& e = cyclicEngine;
  e.headHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CYCLIC_ARRAY_BYTES);
  e.eraserHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CYCLIC_ARRAY_BYTES);
  e.head = (CyclicPointArray*)GlobalLock(e.headHandle);
  e.eraser = (CyclicPointArray*)GlobalLock(e.eraserHandle);
  if (e.head == NULL || e.eraser == NULL) {
    // Without both arrays there is no figure: give back what was had; the
    // run then draws nothing and the window stays black.
    OutputDebugString("Could not allocate buffers");
    if (e.head != NULL) GlobalUnlock(e.headHandle);
    if (e.eraser != NULL) GlobalUnlock(e.eraserHandle);
    if (e.headHandle != NULL) GlobalFree(e.headHandle);
    if (e.eraserHandle != NULL) GlobalFree(e.eraserHandle);
    e.headHandle = NULL;
    e.eraserHandle = NULL;
    e.head = NULL;
    e.eraser = NULL;
  }
  return 0;
}

int EffectStart(void) {
  CyclicEngine& e = cyclicEngine;
  if (e.head == NULL) return 0;  // no arrays: nothing to draw

  e.pointCount = (int16_t)currentSettings->value1;
  // The arrays hold CYCLIC_MAX_POINTS points; a module's host may ask for
  // more than the slider's range.
  if (e.pointCount > CYCLIC_MAX_POINTS) e.pointCount = CYCLIC_MAX_POINTS;
  e.speedDivisor = (int16_t)(51 - currentSettings->value2);
  // A Spasticity of 51 would make S zero, which the lifetime and the speeds
  // divide by; it runs as the fastest Spasticity in range, 50.
  if (e.speedDivisor == 0) e.speedDivisor = 1;
  e.tailDelay = (int16_t)(3 * currentSettings->value3);
  e.penWidth = (int16_t)currentSettings->value4;

  if (!e.animatorCreated) e.animator = PaletteCreate(EFFECT_DC);
#if VARIANT_MODULE
  // No settings file: every figure draws its palette duration (15 to 44 s),
  // shift flag and palette mode.
  const int32_t durationMs = (RandomNext() % 30 + 15) * 1000;
  const VARIANT_INT shifted = (VARIANT_INT)(RandomNext() % 2);
  const VARIANT_INT paletteMode = (VARIANT_INT)(RandomNext() % 5);
  if (e.animator != NULL) {
    e.animator->durationMs = durationMs;
    e.animator->shifted = shifted;
  }
#else
  const VARIANT_INT shifted = (VARIANT_INT)saverOptions.shifted;
  const VARIANT_INT paletteMode = (VARIANT_INT)saverOptions.paletteMode;
  if (e.animator != NULL) {
    e.animator->durationMs = (int32_t)saverOptions.paletteDurationSec * 1000;
    e.animator->shifted = shifted;
  }
#endif
  e.animatorCreated = 1;

  const int S = e.speedDivisor;
  e.pulseAngle = 0.0f;
  const int r1 = RandomNext();
  const int r2 = RandomNext();
  e.pulseSpeed = (float)r1 * CYCLIC_RANDOM_SCALE / (float)(r2 % 5 + 5);
  e.pulsing = (e.penWidth == 0);

  // With S negative the remainder keeps the sign of the draw: 0..10|S|-1 s.
  const int r3 = RandomNext();
  e.endTime = GetTickCount() + 20000u + 1000u * (uint32_t)(r3 % (10 * S));

  PaletteSetMode(e.animator, paletteMode, e.animator != NULL ? e.animator->shifted : shifted);
  PaletteSetRampDecay(e.animator, 0.8f, 0.16f);
  PaletteSetFrequencyRange(e.animator, (int16_t)(RandomNext() % 12 + 4));
  PaletteGenerate(e.animator);

  const int r5 = RandomNext();
  e.angleSpeed0 = ((float)r5 * CYCLIC_RANDOM_SCALE + CYCLIC_SPEED_OFFSET) / ((float)S * 3.0f);
  const int r6 = RandomNext();
  e.angleSpeed1 = ((float)r6 * CYCLIC_RANDOM_SCALE + CYCLIC_SPEED_OFFSET) / ((float)S * 5.0f);
  const int r7 = RandomNext();
  e.angleSpeed2 = ((float)r7 * CYCLIC_RANDOM_SCALE + CYCLIC_SPEED_OFFSET) / ((float)S * 4.0f);

  e.centreX = (int16_t)(currentSettings->width / 2);
  e.centreY = (int16_t)(currentSettings->height / 2);

  e.formulaX = (int16_t)(RandomNext() % 8 + 1);
  e.formulaY = (int16_t)(RandomNext() % 8 + 1);

  e.stepCounter = 0;
  e.amplitude = (float)e.centreX;

  e.mirrored = (int16_t)(RandomNext() % 2);

  // Both arrays make their first move at once, unseen.
  CyclicInitPoints(e.eraser);
  CyclicInitPoints(e.head);
  CyclicMovePoints(e.eraser);
  CyclicMovePoints(e.head);

  e.colourIndex = 0;
  e.colourStep = 1;
  e.figureDone = 0;

  e.tickPeriod = RandomNext() % 20 + 30;
  return 0;
}

int EffectStep(void) {
  CyclicEngine& e = cyclicEngine;
  if (e.head == NULL) return 0;

  if (e.pulsing) {
    e.pulseAngle += e.pulseSpeed;
    e.penWidth = (int16_t)(CYCLIC_PULSE_BASE +
                           (int32_t)std::fabs(std::sin((double)e.pulseAngle) * CYCLIC_PULSE_SPAN));
  }

  // Each end of the sweep is used once: 1, 2, ..., 234, 233, ..., 0, 1, ...
  e.colourIndex = (int16_t)(e.colourIndex + e.colourStep);
  if (e.colourIndex == CYCLIC_LAST_COLOUR || e.colourIndex == 0) {
    e.colourStep = (int16_t)-e.colourStep;
  }

  HPEN pen = CreatePen(PS_SOLID, e.penWidth, PALETTEINDEX(e.colourIndex));
  SelectObject(EFFECT_DC, pen);
  CyclicMovePoints(e.head);
  CyclicDrawSegments(e.head);
  SelectObject(EFFECT_DC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);

  if (e.tailDelay < CYCLIC_TAIL_NEVER && e.tailDelay < e.stepCounter) {
    // Black as a colour value, not a palette index.
    HPEN eraserPen = CreatePen(PS_SOLID, e.penWidth, RGB(0, 0, 0));
    SelectObject(EFFECT_DC, eraserPen);
    CyclicMovePoints(e.eraser);
    CyclicDrawSegments(e.eraser);
    SelectObject(EFFECT_DC, GetStockObject(BLACK_PEN));
    DeleteObject(eraserPen);
  } else {
    e.stepCounter = (int16_t)(e.stepCounter + 1);
  }

  if (GetTickCount() > e.endTime) e.figureDone = 1;
  if (e.figureDone) {
    ClearScreen();
    EffectStart();
  }
  return 0;
}

int EffectEnd(void) {
  CyclicEngine& e = cyclicEngine;
  ClearScreen();
  if (e.head != NULL) {
    GlobalUnlock(e.headHandle);
    GlobalUnlock(e.eraserHandle);
    GlobalFree(e.headHandle);
    GlobalFree(e.eraserHandle);
  }
  e.headHandle = NULL;
  e.eraserHandle = NULL;
  e.head = NULL;
  e.eraser = NULL;
  PaletteDestroy(e.animator);
  e.animator = NULL;
#if !VARIANT_MODULE
  // The module's device context belongs to its host.
  ReleaseDC(saverWindow, saverDC);
#endif
  e.animatorCreated = 0;
  return 0;
}

#if VARIANT_MODULE
// The next step ends the figure: it clears the window and starts a new one
// from the host's current values.
int EffectControlChanged(int) {
  cyclicEngine.figureDone = 1;
  return 0;
}
#endif
