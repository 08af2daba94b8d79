// The Polygon effect's hooks: the figure's set-up, the bouncing vertices,
// the filled polygon with its turned copies and its occasional outline. Its
// EffectAllocate is the empty one of the Pattern effect, its EffectEnd the
// one of the Vortex effect, and RotatePoint comes from the Bezier effect.
#include "effects/polygon/polygon.h"

#include "effects/vortex/vortex_end.h"
#include "effects/effect_frame.h"

PolygonEngine polygonEngine;
PolygonVertexSet polygonVertices;

// The shared EffectEnd releases this effect's animator and clears its flag.
extern const EffectEndState effectEndState = {&polygonEngine.animator, &polygonEngine.started};

static int32_t PolygonKeep(int32_t value, int32_t minimum, int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// rand() % range; an empty range (a window without width or height) gives
// 0, the draw still made so that the order of later draws does not change.
static int32_t PolygonRandomBelow(int32_t range) {
  int32_t r = RandomNext();
  return range > 0 ? r % range : 0;
}

// One side of the box of a figure with several copies: between a and
// 2a - 1 pixels, a = half the window less 2 pixels per copy. Where that
// leaves less than a pixel (a small window, such as a preview, with many
// copies) the margin is dropped and a is half the window, at least 1.
static int16_t PolygonBoxSide(int16_t centre, int16_t symmetry) {
  int32_t a = centre - 2 * symmetry;
  if (a < 1) a = centre;
  if (a < 1) a = 1;
  return static_cast<int16_t>(RandomNext() % a + a);
}

int EffectStart(void) {
  ClearScreen();
  PolygonNewImage();
  polygonEngine.started = 1;
  return 0;
}

int PolygonNewImage(void) {
  PolygonEngine& e = polygonEngine;
  // Values outside the sliders' ranges take the nearest end of the range.
  e.vertexCount = static_cast<int16_t>(
      PolygonKeep(currentSettings->value1, POLYGON_MIN_VERTICES, POLYGON_MAX_VERTICES));
  e.symmetry = static_cast<int16_t>(
      PolygonKeep(currentSettings->value2, POLYGON_MIN_SYMMETRY, POLYGON_MAX_SYMMETRY));
  e.speed = static_cast<int16_t>(PolygonKeep(currentSettings->value3, POLYGON_MIN_SPEED, INT16_MAX));
  e.randomPlay = static_cast<int16_t>(currentSettings->value4);

  if (e.started == 0) e.animator = PaletteCreate(EFFECT_DC);
  PaletteAnimator* animator = e.animator;
#if VARIANT_MODULE
  // No settings file: every figure draws its palette duration (15 to 44 s),
  // shift flag and palette mode.
  const int32_t durationMs = (RandomNext() % 30 + 15) * 1000;
  const VARIANT_INT shifted = static_cast<VARIANT_INT>(RandomNext() % 2);
  const VARIANT_INT paletteMode = static_cast<VARIANT_INT>(RandomNext() % 5);
  if (animator != NULL) {
    animator->durationMs = durationMs;
    animator->shifted = shifted;
  }
#else
  const VARIANT_INT shifted = static_cast<VARIANT_INT>(saverOptions.shifted);
  const VARIANT_INT paletteMode = static_cast<VARIANT_INT>(saverOptions.paletteMode);
  if (animator != NULL) {
    animator->durationMs = saverOptions.paletteDurationSec * 1000;
    animator->shifted = shifted;
  }
#endif

  if (e.speed > POLYGON_MAX_SPEED) e.speed = POLYGON_MAX_SPEED;
  if (e.randomPlay != 0) {
    e.vertexCount = static_cast<int16_t>(RandomNext() % e.vertexCount + 2);
    e.symmetry = static_cast<int16_t>(RandomNext() % e.symmetry + 1);
    e.speed = static_cast<int16_t>(RandomNext() % e.speed + 1);
    // 100 vertices with random play can draw 101: the set holds 100.
    if (e.vertexCount > POLYGON_MAX_VERTICES) e.vertexCount = POLYGON_MAX_VERTICES;
  }

  e.colourStep = 1;
  e.colour = 1;
  e.angleStep = POLYGON_FULL_TURN / static_cast<float>(e.symmetry);
  e.outline = RandomNext() % 4 == 0 ? 1 : 0;
  e.centreX = static_cast<int16_t>(currentSettings->width >> 1);
  e.centreY = static_cast<int16_t>(currentSettings->height >> 1);

  // The box has its corner at the window's top-left corner, while the
  // copies turn about the centre.
  if (e.symmetry == 1) {
    e.boxWidth = static_cast<int16_t>(currentSettings->width);
    e.boxHeight = static_cast<int16_t>(currentSettings->height);
  } else {
    e.boxWidth = PolygonBoxSide(e.centreX, e.symmetry);
    e.boxHeight = PolygonBoxSide(e.centreY, e.symmetry);
  }

  for (int i = e.vertexCount - 1; i >= 0; i--) {
    polygonVertices.vertices[i].x = static_cast<VARIANT_INT>(PolygonRandomBelow(e.boxWidth));
    polygonVertices.vertices[i].y = static_cast<VARIANT_INT>(PolygonRandomBelow(e.boxHeight));
    polygonVertices.velocities[i].x = static_cast<VARIANT_INT>(RandomNext() % 2 == 0 ? e.speed : -e.speed);
    polygonVertices.velocities[i].y = static_cast<VARIANT_INT>(RandomNext() % 2 == 0 ? e.speed : -e.speed);
  }

  // A fresh colour scheme for every figure.
  PaletteSetMode(animator, paletteMode, animator != NULL ? animator->shifted : shifted);
  PaletteSetRampDecay(animator, POLYGON_RAMP_BASE, POLYGON_RAMP_SPREAD);
  PaletteSetFrequencyRange(
      animator, static_cast<int16_t>(RandomNext() % POLYGON_FREQUENCY_SPAN + POLYGON_FREQUENCY_MIN));
  PaletteGenerate(animator);

  e.endTime = GetTickCount() + POLYGON_LIFE_MS;
  e.tickPeriodMs = RandomNext() % POLYGON_TICK_SPAN_MS + POLYGON_TICK_MIN_MS;
  return 0;
}

// One axis of one vertex: 0 and the box's extent are both valid positions.
static void PolygonMoveAxis(VARIANT_INT& position, VARIANT_INT& velocity, int16_t extent) {
  // 32 bits in the 32-bit saver, 16 bits in the 16-bit one.
  const VARIANT_INT n = static_cast<VARIANT_INT>(position + velocity);
  if (n < 0 || n > extent) {
    velocity = static_cast<VARIANT_INT>(-velocity);
  } else {
    position = n;
  }
}

void PolygonMoveVertices(BezierPoint* vertices) {
  const PolygonEngine& e = polygonEngine;
  for (int i = 0; i < e.vertexCount; i++) {
    PolygonMoveAxis(vertices[i].x, polygonVertices.velocities[i].x, e.boxWidth);
    PolygonMoveAxis(vertices[i].y, polygonVertices.velocities[i].y, e.boxHeight);
  }
}

// Polygon on EFFECT_DC in the context's fill mode (the default, alternate),
// then a palette tick.
static void PolygonFill(const BezierPoint* points) {
  const PolygonEngine& e = polygonEngine;
#if VARIANT_16BIT
  // The platform takes its points in 32 bits.
  POINT wide[POLYGON_MAX_VERTICES];
  for (int i = 0; i < e.vertexCount; i++) wide[i] = {points[i].x, points[i].y};
  Polygon(EFFECT_DC, wide, e.vertexCount);
#else
  Polygon(EFFECT_DC, points, e.vertexCount);
#endif
  PaletteTick(e.animator, static_cast<uint32_t>(e.tickPeriodMs));
}

void PolygonDraw(const BezierPoint* vertices) {
  const PolygonEngine& e = polygonEngine;
  if (e.symmetry == 1) {
    PolygonFill(vertices);
    return;
  }
  BezierPoint copy[POLYGON_MAX_VERTICES];
  for (int k = 0; k < e.symmetry; k++) {
    const float angle = e.angleStep * static_cast<float>(k);
    for (int i = 0; i < e.vertexCount; i++) {
      copy[i].x = static_cast<VARIANT_INT>(vertices[i].x - e.centreX);
      copy[i].y = static_cast<VARIANT_INT>(vertices[i].y - e.centreY);
      RotatePoint(&copy[i], angle);
      copy[i].x = static_cast<VARIANT_INT>(copy[i].x + e.centreX);
      copy[i].y = static_cast<VARIANT_INT>(copy[i].y + e.centreY);
    }
    PolygonFill(copy);
  }
}

int EffectStep(void) {
  PolygonEngine& e = polygonEngine;
  // The brush runs 2, 3, ..., 234, 233, ..., 1, 0, 1, ... from a figure's start.
  e.colour = static_cast<int16_t>(e.colour + e.colourStep);
  if (e.colour == POLYGON_LAST_COLOUR || e.colour == 0) e.colourStep = static_cast<int16_t>(-e.colourStep);

  // The outline's index is 235 with the brush at 0: one past the animated
  // entries, which the palette shows as its entry 0.
  HPEN pen = NULL;
  if (e.outline != 0) {
    pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(POLYGON_OUTLINE_BASE - e.colour));
    SelectObject(EFFECT_DC, pen);
  } else {
    SelectObject(EFFECT_DC, GetStockObject(NULL_PEN));
  }
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(e.colour));
  SelectObject(EFFECT_DC, brush);

  PolygonDraw(polygonVertices.vertices);

  SelectObject(EFFECT_DC, GetStockObject(BLACK_BRUSH));
  DeleteObject(brush);
  if (e.outline != 0) {
    SelectObject(EFFECT_DC, GetStockObject(NULL_PEN));
    DeleteObject(pen);
  }

  PolygonMoveVertices(polygonVertices.vertices);

  if (GetTickCount() > e.endTime) EffectStart();  // clears the window first
  return 0;
}

#if VARIANT_MODULE
// A changed host control starts a new figure at once from the current
// values, over the old picture; before the first start it does nothing.
int EffectControlChanged(int) {
  if (polygonEngine.started) PolygonNewImage();
  return 0;
}
#endif
