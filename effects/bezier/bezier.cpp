// The Bezier effect's hooks: the picture's set-up, the bouncing points, the
// curves with their turned copies, the head and its black tail.
#include "effects/bezier/bezier.h"

#include "shell/saver.h"
#include "shell/settings.h"

BezierEngine bezierEngine;
BezierPointSet head;
BezierPointSet tail;

// A setting kept within its slider's range. The shell reads the settings so,
// but the engine relies on it: more curves would overrun the point sets, a
// negative pen width could make the speed's divisor zero.
static int32_t BezierKeep(int32_t value, int32_t minimum, int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// rand() % range. A window too small to hold a point 5 pixels inside it has
// no range: the point then sits at the inset, and the draw is still made so
// that the order of later draws does not change.
static int32_t BezierRandomBelow(int32_t range) {
  int32_t r = RandomNext();
  return range > 0 ? r % range : 0;
}

int EffectAllocate(void) {
  bezierEngine.animator = PaletteCreate(saverDC);
  return 0;
}

int EffectStart(void) {
  BezierEngine& e = bezierEngine;
  e.curveSetting = static_cast<int16_t>(
      BezierKeep(currentSettings->value1, BEZIER_MIN_CURVES, BEZIER_MAX_CURVES));
  e.pointCount = static_cast<int16_t>(2 * e.curveSetting + 4);
  e.symmetry = static_cast<int16_t>(
      BezierKeep(currentSettings->value2, BEZIER_MIN_SYMMETRY, BEZIER_MAX_SYMMETRY));
  e.trailSteps = static_cast<int16_t>(
      3 * BezierKeep(currentSettings->value3, BEZIER_MIN_TAIL, BEZIER_MAX_TAIL));
  e.penWidth = static_cast<int16_t>(BezierKeep(currentSettings->value4, BEZIER_MIN_PEN, BEZIER_MAX_PEN));

  PaletteAnimator* animator = e.animator;
  VARIANT_INT shifted = static_cast<VARIANT_INT>(saverOptions.shifted);
  if (animator != NULL) {
    animator->durationMs = saverOptions.paletteDurationSec * 1000;
    animator->shifted = shifted;
  }

  e.endTime = GetTickCount() + static_cast<uint32_t>(RandomNext() % BEZIER_LIFE_SECONDS) * 1000u +
              BEZIER_LIFE_MIN_MS;
  e.speed = static_cast<int16_t>(RandomNext() % (e.penWidth / 3 + 5) + 2);

  // A fresh colour scheme for every picture, without a cross-fade.
  PaletteSetMode(animator, static_cast<VARIANT_INT>(saverOptions.paletteMode),
                 animator != NULL ? animator->shifted : shifted);
  PaletteSetRampDecay(animator, BEZIER_RAMP_BASE, BEZIER_RAMP_SPREAD);
  PaletteSetFrequencyRange(animator, static_cast<int16_t>(RandomNext() % (e.curveSetting + 10) + 6));
  PaletteGenerate(animator);

  e.angleStep = BEZIER_FULL_TURN / static_cast<float>(e.symmetry);
  e.waitCounter = 0;
  e.centreX = static_cast<int16_t>(currentSettings->width >> 1);
  e.centreY = static_cast<int16_t>(currentSettings->height >> 1);
  e.xMax = static_cast<int16_t>(currentSettings->width + e.penWidth + BEZIER_MARGIN);
  e.xMin = static_cast<int16_t>(-BEZIER_MARGIN - e.penWidth);
  e.yMax = static_cast<int16_t>(currentSettings->height + e.penWidth + BEZIER_MARGIN);
  e.yMin = static_cast<int16_t>(-BEZIER_MARGIN - e.penWidth);

  BezierInitPoints();

  e.colourStep = 1;
  e.colour = 0;
  e.tickPeriodMs = RandomNext() % BEZIER_TICK_SPAN_MS + BEZIER_TICK_MIN_MS;
  return 0;
}

int BezierInitPoints(void) {
  const int32_t width = currentSettings->width;
  const int32_t height = currentSettings->height;
  for (int i = 0; i < bezierEngine.pointCount; i++) {
    head.points[i].x = static_cast<VARIANT_INT>(BezierRandomBelow(width - 2 * BEZIER_INSET) + BEZIER_INSET);
    head.points[i].y = static_cast<VARIANT_INT>(BezierRandomBelow(height - 2 * BEZIER_INSET) + BEZIER_INSET);
    head.velocities[i].x = static_cast<VARIANT_INT>(RandomNext() % 2 == 0 ? 1 : -1);
    head.velocities[i].y = static_cast<VARIANT_INT>(RandomNext() % 2 == 0 ? 1 : -1);
  }
  for (int i = 0; i < bezierEngine.pointCount; i++) {
    tail.points[i] = head.points[i];
    tail.velocities[i] = head.velocities[i];
  }
  return 0;
}

// One axis of one point: the new position when it lies in [low, high), else
// the direction turns and the point stays where it is for this step.
static void BezierMoveAxis(VARIANT_INT& position, VARIANT_INT& direction, int16_t low, int16_t high) {
  // 32 bits in the 32-bit saver, 16 bits in the 16-bit one.
  const VARIANT_INT n = static_cast<VARIANT_INT>(position + bezierEngine.speed * direction);
  if (low <= n && n < high) {
    position = n;
  } else {
    direction = static_cast<VARIANT_INT>(-direction);
  }
}

void BezierMovePoints(BezierPoint* points, BezierPoint* velocities) {
  const BezierEngine& e = bezierEngine;
  for (int i = 0; i < e.pointCount; i++) {
    BezierMoveAxis(points[i].x, velocities[i].x, e.xMin, e.xMax);
    BezierMoveAxis(points[i].y, velocities[i].y, e.yMin, e.yMax);
  }
}

// The curves through the overlapping quadruples 0..3, 2..5, ... of P:
// (B + 1) / 2 of them, each followed by a palette tick.
static void BezierDrawQuadruples(const BezierPoint* points) {
  const BezierEngine& e = bezierEngine;
  for (int i = 0; i < e.curveSetting; i += 2) {
#if VARIANT_16BIT
    BezierDrawCubic(saverDC, &points[i], 4);
#else
    PolyBezier(saverDC, &points[i], 4);
#endif
    PaletteTick(e.animator, static_cast<uint32_t>(e.tickPeriodMs));
  }
}

void BezierDrawCurves(const BezierPoint* points) {
  const BezierEngine& e = bezierEngine;
  if (e.symmetry == 1) {
    BezierDrawQuadruples(points);
    return;
  }
  BezierPoint copy[BEZIER_COPY_SLOTS];
  for (int k = 0; k < e.symmetry; k++) {
    const float angle = static_cast<float>(k) * e.angleStep;
    for (int i = 0; i < e.pointCount; i++) {
      copy[i].x = static_cast<VARIANT_INT>(points[i].x - e.centreX);
      copy[i].y = static_cast<VARIANT_INT>(points[i].y - e.centreY);
      RotatePoint(&copy[i], angle);
      copy[i].x = static_cast<VARIANT_INT>(copy[i].x + e.centreX);
      copy[i].y = static_cast<VARIANT_INT>(copy[i].y + e.centreY);
    }
    BezierDrawQuadruples(copy);
  }
}

// Moves one set and draws its curves with a solid pen of the pen width.
static void BezierDrawSet(BezierPointSet& set, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, bezierEngine.penWidth, colour);
  SelectObject(saverDC, pen);
  BezierMovePoints(set.points, set.velocities);
  BezierDrawCurves(set.points);
  SelectObject(saverDC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

int EffectStep(void) {
  BezierEngine& e = bezierEngine;
  // The pen runs 1, 2, ..., 234, 233, ..., 1, 0, 1, ... from a picture's start.
  e.colour = static_cast<int16_t>(e.colour + e.colourStep);
  if (e.colour == BEZIER_LAST_COLOUR || e.colour == 0) e.colourStep = static_cast<int16_t>(-e.colourStep);

  BezierDrawSet(head, PALETTEINDEX(e.colour));

  // The tail starts from the head's first positions and moves alike, so it
  // first moves in step trailSteps + 2 and then covers, each step, the
  // curves drawn trailSteps + 1 steps before.
  if (e.trailSteps < BEZIER_TAIL_NEVER && e.trailSteps < e.waitCounter) {
    BezierDrawSet(tail, RGB(0, 0, 0));
  } else {
    e.waitCounter = static_cast<int16_t>(e.waitCounter + 1);
  }

  if (GetTickCount() > e.endTime) {
    ClearScreen();
    EffectStart();
  }
  return 0;
}

int EffectEnd(void) {
  ClearScreen();
  PaletteDestroy(bezierEngine.animator);
  bezierEngine.animator = NULL;
  ReleaseDC(saverWindow, saverDC);
  return 0;
}
