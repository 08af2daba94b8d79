// The Vortex effect's rings: set-up, twist and the bands between them.
#include "effects/vortex/vortex.h"

#include <cmath>

#include "effects/vortex/vortex_end.h"
#include "shell/saver.h"
#include "shell/settings.h"

VortexEngine vortexEngine;
VortexRing vortexRing;

// The shared EffectEnd releases this effect's animator and clears its flag.
extern const EffectEndState effectEndState = {&vortexEngine.animator,
                                              &vortexEngine.firstImageDone};

// The 32-bit saver takes sine, cosine and square root in single precision,
// the 16-bit saver in double precision.
#if VARIANT_16BIT
typedef double VortexReal;
static VortexReal VortexSin(float a) { return std::sin(static_cast<double>(a)); }
static VortexReal VortexCos(float a) { return std::cos(static_cast<double>(a)); }
static VortexReal VortexSqrt(VortexReal v) { return std::sqrt(v); }
#else
typedef float VortexReal;
static VortexReal VortexSin(float a) { return std::sin(a); }
static VortexReal VortexCos(float a) { return std::cos(a); }
static VortexReal VortexSqrt(VortexReal v) { return std::sqrt(v); }
#endif

// The device context the bands are drawn on: the animator's, which is
// saverDC. A run whose animator could not be had draws on saverDC itself.
static HDC VortexDC(void) {
  return vortexEngine.animator != NULL ? vortexEngine.animator->hdc : saverDC;
}

int EffectStart(void) {
  VortexEngine& e = vortexEngine;
  e.vertexCount = static_cast<int16_t>(currentSettings->value1);
  // The draw times the float scale is a float; the sum and the product
  // with the integer are taken in double precision and stored as a float.
  e.twistDivisor = static_cast<float>(
      (static_cast<double>(RandomNext() * VORTEX_RANDOM_SCALE) + 3.0) *
      (301 - currentSettings->value2));
  e.twistAmplitude = currentSettings->value3 * VORTEX_AMPLITUDE_SCALE;
  e.holdMs = static_cast<int32_t>(currentSettings->value4) * 1000;

  if (e.firstImageDone == 0) e.animator = PaletteCreate(saverDC);
  PaletteAnimator* animator = e.animator;
  // The duration and the mode are signed 16-bit values to the engine.
  int16_t durationSec = static_cast<int16_t>(saverOptions.paletteDurationSec);
  VARIANT_INT shifted = static_cast<VARIANT_INT>(saverOptions.shifted);
  if (animator != NULL) {
    animator->durationMs = durationSec * 1000;
    animator->shifted = shifted;
  }
  PaletteSetMode(animator, static_cast<int16_t>(saverOptions.paletteMode),
                 animator != NULL ? animator->shifted : shifted);
  PaletteSetRampDecay(animator, VORTEX_RAMP_BASE, VORTEX_RAMP_SPREAD);
  PaletteSetFrequencyRange(
      animator, static_cast<int16_t>(RandomNext() % VORTEX_FREQUENCY_SPAN + VORTEX_FREQUENCY_MIN));
  if (e.firstImageDone == 0) PaletteGenerate(animator);
  e.firstImageDone = 1;

  e.centreX = static_cast<int16_t>(currentSettings->width / 2);
  e.centreY = static_cast<int16_t>(currentSettings->height / 2);
  VortexReal halfHeight = static_cast<VortexReal>(currentSettings->height >> 1);
  VortexReal halfWidth = static_cast<VortexReal>(currentSettings->width >> 1);
  e.radius = static_cast<float>(VortexSqrt(halfHeight * halfHeight + halfWidth * halfWidth));
  e.shrinkStep =
      static_cast<float>(static_cast<double>(RandomNext() * VORTEX_RANDOM_SCALE) * 6.0 + 3.0);

  VortexInitRing(vortexRing);
  VortexTwistRing(vortexRing);

  e.colourOffset = 1;
  e.restartRequested = 0;
  e.tickPeriodMs = RandomNext() % VORTEX_TICK_SPAN_MS + VORTEX_TICK_MIN_MS;
  return VORTEX_HOOK_RESULT;
}

int VortexInitRing(VortexVertex* ring) {
  VortexEngine& e = vortexEngine;
  e.angleStep = VORTEX_FULL_TURN / e.vertexCount;
  float a = 0.0f;
  int r = RandomNext();
  for (int i = e.vertexCount - 1; i >= 0; i--) {
    VortexVertex& v = ring[i];
    v.x = e.centreX;
    v.y = e.centreY;
    v.angle = a;
    v.colour = static_cast<int16_t>(i);
    // Two vortices in three count the odd points down from the other end.
    if (r % 3 != 0 && (i & 1) != 0) v.colour = static_cast<int16_t>(e.vertexCount - i);
    a = a + e.angleStep;
  }
  return 0;
}

void VortexTwistRing(VortexVertex* ring) {
  VortexEngine& e = vortexEngine;
  for (int i = e.vertexCount - 1; i >= 0; i--) {
    VortexVertex& v = ring[i];
    v.prevX = v.x;
    v.prevY = v.y;
    // Truncated toward zero; the sums are 16-bit and wrap.
    int32_t dx = static_cast<int32_t>(VortexSin(v.angle) * e.radius);
    int32_t dy = static_cast<int32_t>(VortexCos(v.angle) * e.radius);
    v.x = static_cast<int16_t>(e.centreX + dx);
    v.y = static_cast<int16_t>(e.centreY + dy);
  }
  e.radius = e.radius - e.shrinkStep;
  // The same turn for every point: the ring turns as a whole.
  VortexReal turn = VortexSin(e.radius / e.twistDivisor) * e.twistAmplitude;
  for (int i = e.vertexCount - 1; i >= 0; i--) {
    ring[i].angle = static_cast<float>(ring[i].angle + turn);
  }
}

void VortexDrawBand(VortexVertex* ring) {
  VortexEngine& e = vortexEngine;
  SelectObject(saverDC, GetStockObject(NULL_PEN));
  for (int i = 0; i < e.vertexCount; i++) {
    const VortexVertex& a = ring[i];
    const VortexVertex& b = ring[(i + 1) % e.vertexCount];
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX((e.colourOffset + a.colour) % VORTEX_INDEX_COUNT));
    SelectObject(saverDC, brush);
    POINT band[4] = {{a.x, a.y}, {b.x, b.y}, {b.prevX, b.prevY}, {a.prevX, a.prevY}};
    Polygon(VortexDC(), band, 4);
    DeleteObject(SelectObject(saverDC, GetStockObject(NULL_BRUSH)));
  }
  e.colourOffset = static_cast<int16_t>(e.colourOffset + 1);
}

int EffectStep(void) {
  VortexEngine& e = vortexEngine;
  PaletteTick(e.animator, static_cast<uint32_t>(e.tickPeriodMs));
  if (e.radius > 0.0f) {
    VortexTwistRing(vortexRing);
    VortexDrawBand(vortexRing);
    e.holdUntil = GetTickCount() + static_cast<uint32_t>(e.holdMs);
  }
  // A plain unsigned comparison: each band renews the hold.
  if (GetTickCount() > e.holdUntil) e.restartRequested = 1;
  if (e.restartRequested != 0) EffectStart();
  return VORTEX_HOOK_RESULT;
}
