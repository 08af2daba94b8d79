// The Sphere effect: a kaleidoscope of shaded discs around the centre of the
// screen. Each image renders ten sphere sprites, stacks of concentric discs
// one palette index apart, into bitmaps of a memory device context. Every
// step copies one sprite to a random point of a wedge and to the mirrored
// point of every other wedge, each copy clipped to a circle of its own size
// and, on request, to its wedge. The copies keep their palette indices, so
// the animated palette makes the rings of every sphere flow.
//
// The engine's state is plain static data, declared here so that the tests
// and the benchmark can look at it.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

#define SPHERE_SPRITE_COUNT 10
#define SPHERE_SPRITE_COLOURS 20  // sprite k starts at palette index 20 x k
// Palette indices of the discs: 0..234.
#define SPHERE_INDEX_COUNT PAL_ENTRY_COUNT
// Hardware index of the animated palette's entry 0: behind the ten low
// static colours.
#define SPHERE_FIRST_HARDWARE_INDEX 10
// The sprite palette's LOGPALETTE block: header and 236 entries.
#define SPHERE_LOGPALETTE_BYTES 948

// 1 / 32767 as a float: rand() x SPHERE_RANDOM_SCALE runs from 0 to 1.
#define SPHERE_RANDOM_SCALE 3.0518509e-05f
// A little more than two pi, in single precision.
#define SPHERE_FULL_TURN 6.2832f

// Ramp decay range and channel-frequency range handed to the palette for
// every image.
#define SPHERE_RAMP_BASE 0.9f
#define SPHERE_RAMP_SPREAD 0.09f
#define SPHERE_FREQUENCY_RANGE 22

// Palette tick period of an image: SPHERE_TICK_MIN_MS + rand() % SPHERE_TICK_SPAN_MS.
#define SPHERE_TICK_MIN_MS 30
#define SPHERE_TICK_SPAN_MS 30
// colourStride of an image: rand() % SPHERE_STRIDE_COUNT.
#define SPHERE_STRIDE_COUNT 8
// Smallest copy with SPHERE_RANDOM_SIZE: rand() % Size + SPHERE_MIN_RANDOM_SIZE.
#define SPHERE_MIN_RANDOM_SIZE 10

// The bits of "Type". 8 sets none that the engine reads.
enum SphereTypeBits {
  SPHERE_WEDGE_CLIP = 1,   // every copy clipped to its wedge too
  SPHERE_SECOND_BLIT = 2,  // a second copy at the wedge's own mirror point
  SPHERE_RANDOM_SIZE = 4   // one random size per step for all its copies
};

// The sprite resources of the run.
struct SphereSpriteSet {
  HDC memoryDC;            // compatible with the screen; sprites are painted here
  HPALETTE spritePalette;  // PC_EXPLICIT entries naming hardware index i + 10
  HBITMAP sprites[SPHERE_SPRITE_COUNT];  // NULL when free
  HBITMAP defaultBitmap;   // what memoryDC held before the first sprite
};

// The effect's state, all zero when the program starts.
struct SphereEngine {
  int16_t spriteSize;        // Size: the sprites' diameter, the largest copy
  int16_t symmetry;          // number of wedges
  int16_t typeBits;          // a set of SphereTypeBits
  int16_t imageDurationSec;
  int16_t colourStride;      // 0..7 per image: spreads the sprites by distance
  float wedgeAngle;          // full turn / symmetry
  float radius;              // half the window's diagonal
  int32_t tickPeriodMs;      // period handed to PaletteTick, 30..59 ms
  uint32_t endTime;          // tick count after which the next image begins
  int32_t wedgeClip;
  int32_t secondBlit;
  int32_t randomSize;
  int16_t centreX;
  int16_t centreY;
  int32_t started;           // the run's animator exists
  PaletteAnimator* animator;
};

extern SphereSpriteSet sphereSprites;
extern SphereEngine sphereEngine;

HPALETTE SphereCreatePalette(void);
void SpherePaintSprite(HDC dc, int32_t cx, int32_t cy, int32_t firstColour, int32_t diameter);
void SphereBuildSprites(void);
void SphereFreeSprites(void);
int SphereNewImage(void);
void SphereBlitSprite(int32_t x, int32_t y, int32_t colour, int32_t size);
