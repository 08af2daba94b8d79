// The Plasma effect: a full-screen plasma picture made by midpoint
// displacement over a stack of rectangles, refined a bounded number of
// rectangles per step. The first picture of a run is shown while it grows;
// every later one is built unseen and shown when it is complete and its time
// has come.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// Coordinates are VARIANT_INT: 16-bit in the 16-bit builds.

#define PLASMA_STACK_SIZE 50       // stack entries; index 0 is never used
#define PLASMA_RECTS_PER_STEP 512  // rectangles popped by one step at most
#define PLASMA_GROW_BLIT_MS 2000   // the growing first image is shown this often
#define PLASMA_ROUGHNESS_RANDOM 100  // Roughness that draws the factor anew per image
#define PLASMA_ROUGHNESS_SCALE 0.05f // roughness factor per unit of Roughness

// Size of the bitmap header block: the header and room for a colour table.
#define PLASMA_BITMAP_INFO_BYTES 1064

// One rectangle of the grid, inclusive corners, x1 <= x2 and y1 <= y2.
struct PlasmaRect {
  VARIANT_INT x1;
  VARIANT_INT y1;
  VARIANT_INT x2;
  VARIANT_INT y2;
};

// The rectangles waiting to be refined, used from index 1 upward.
typedef PlasmaRect PlasmaRectStack[PLASMA_STACK_SIZE];

// The effect's state, all zero when the program starts.
struct PlasmaEngine {
  PaletteAnimator* animator;   // created with the first image
  int started;                 // the animator and the buffers exist
  int firstImageShown;         // a complete image has been shown; never cleared
  float roughnessFactor;       // scale of the random offsets of this image
  int tickPeriodMs;            // period passed to PaletteTick
  int gradient;                // channel-frequency range of the palette schemes
  uint32_t imageDurationMs;    // least time from a build's start to its replacement
  uint32_t imageEndTime;       // start of the current build + imageDurationMs
  uint32_t nextGrowBlitTime;   // when the growing first image is shown next
  int stackCount;              // index of the top entry; 0: the stack is empty
  PlasmaRectStack stack;
  // The PlasmaImage: (height + 3) rows of imageStride bytes, row 0 first,
  // one palette index (0 also: not set yet) per grid point.
  HGLOBAL imageHandle;
  uint8_t* imageBits;
  uint16_t imageStride;        // width rounded up to a multiple of 4
  uint32_t imageBytes;
  BITMAPINFO* bitmapInfo;      // header and palette-index colour table
};

extern PlasmaEngine plasmaEngine;

// Routines of the engine.
int PlasmaAllocateBuffers(void);
void PlasmaPushRect(VARIANT_INT x1, VARIANT_INT y1, VARIANT_INT x2, VARIANT_INT y2);
void PlasmaSubdivide(VARIANT_INT x1, VARIANT_INT y1, VARIANT_INT x2, VARIANT_INT y2);
void PlasmaDisplaceMidpoint(VARIANT_INT xa, VARIANT_INT ya, VARIANT_INT xm, VARIANT_INT ym,
                            VARIANT_INT xb, VARIANT_INT yb);
void PlasmaShowImage(void);
