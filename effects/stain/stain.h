// The Stain effect: still pictures built one row per step from the squared
// distances of every pixel to a few random nodes, with a mirrored preview of
// the upper half while it is built, then held for the "Delay" seconds.
//
// The engine's state is plain static data, declared here so that the tests
// and the benchmark can look at a picture as it grows.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// The node array holds the largest node count of any build; the distance
// tables keep one slot per entry whatever a picture's node count.
#define STAIN_NODE_SLOTS 5
#define STAIN_MIN_NODES 2
// The largest node count of a picture: 4 in the savers, so that no saver
// picture writes entry 4 and the last node of STAIN_BUBBLE2 adds nothing;
// 5 in the module build.
#if VARIANT_MODULE
#define STAIN_MAX_NODES 5
#else
#define STAIN_MAX_NODES 4
#endif

// Palette indices of the pixels: 0..234.
#define STAIN_INDEX_COUNT PAL_ENTRY_COUNT

// The row bitmap's block: the 40-byte header and room for 256 colour-table
// entries of 4 bytes (only 235 16-bit entries are used).
#define STAIN_ROW_BITMAP_BYTES 1064

// Ramp decay range handed to the palette for every picture.
#define STAIN_RAMP_BASE 0.6f
#define STAIN_RAMP_SPREAD 0.2f

// Palette tick period of a picture: STAIN_TICK_MIN_MS + rand() % STAIN_TICK_SPAN_MS.
#define STAIN_TICK_MIN_MS 20
#define STAIN_TICK_SPAN_MS 30

// 1 / 32767 as a float, and the scale of Density in the stripe factors.
#define STAIN_RANDOM_SCALE 3.0518509e-05f
#define STAIN_STRIPE_SCALE 0.02f

// The density slider's range; the engine keeps a picture's density in it,
// since the density divides and becomes the palette's frequency range.
#define STAIN_MIN_DENSITY 1
#define STAIN_MAX_DENSITY 100

enum StainType {
  STAIN_FLAT = 0,       // XOR of the distance bands
  STAIN_BUBBLE = 1,     // node weights averaged by distance
  STAIN_GRAVITY = 2,    // sum of the distance bands
  STAIN_INTERFERE = 3,  // two stripe patterns XORed
  STAIN_WARPED = 4,     // OR of the distance bands
  STAIN_BUBBLE2 = 5,    // gradient magnitude of a wrapped field
  STAIN_RANDOM = 6      // node count, density and type drawn for every picture
};

// The 16-bit builds keep the engine's counters in 16 bits (VARIANT_INT);
// the node fields, the table slots and every sum and product of the
// formulas stay 32-bit.

struct StainNode {
  int32_t x;       // column, 0..width-2
  int32_t y;       // row, 0..height-2
  int32_t weight;  // palette-index weight of STAIN_BUBBLE, 0..234
};

// One entry of a distance table: slot k holds the squared distance of a
// column (or row) to node k.
typedef int32_t StainDistanceTable[STAIN_NODE_SLOTS];

struct StainEngine {
  VARIANT_INT lastColumn;  // width - 1
  VARIANT_INT lastRow;     // height - 1
  VARIANT_INT nodeCount;
  VARIANT_INT density;
  VARIANT_INT stainType;   // 0..5 once a picture has started
  float stripeX;         // stripe factors of STAIN_INTERFERE
  float stripeY;
  int32_t diagonal;      // truncated length of the diagonal to (lastColumn, lastRow)
  int32_t holdMs;        // "Delay" x 1000
  uint32_t holdUntil;    // tick count before which a finished picture is held
  int32_t newImageRequested;
  VARIANT_INT row;         // the row that the next drawing step computes
  int32_t accumulator;   // the value being built for one pixel
  int32_t tickPeriodMs;  // period handed to PaletteTick, 20..49 ms
  int32_t firstImageDone;
  PaletteAnimator* animator;
};

extern StainEngine stainEngine;

// The nodes outlive pictures and runs: a picture of n nodes writes entries
// 0..n-1 and STAIN_BUBBLE2 reads the entry after each node.
extern StainNode stainNodes[STAIN_NODE_SLOTS];

// The four blocks of a run, owned from EffectAllocate to EffectEnd.
extern StainDistanceTable* stainColumnTable;  // width + 2 entries
extern StainDistanceTable* stainRowTable;     // height + 2 entries
extern BYTE* stainRowBuffer;                  // width + 2 bytes: one row of indices
extern BITMAPINFO* stainRowBitmap;            // header and palette-index table
