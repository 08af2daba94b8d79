// The Stain effect's hooks: allocation of the run's blocks, the start of a
// picture (nodes, distance tables, palette set-up), one row per step with
// its mirrored preview, the hold, and the end of the run.
#include "effects/stain/stain.h"

#include <cmath>

#include "effects/effect_frame.h"
#include "effects/stain/dib_indices.h"

// The 16-bit saver reports -1 from every hook but a failed EffectAllocate;
// the shell ignores the results either way.
#if VARIANT_SAVER16
#define STAIN_HOOK_DONE (-1)
#else
#define STAIN_HOOK_DONE 0
#endif

StainEngine stainEngine;
StainNode stainNodes[STAIN_NODE_SLOTS];
StainDistanceTable* stainColumnTable;
StainDistanceTable* stainRowTable;
BYTE* stainRowBuffer;
BITMAPINFO* stainRowBitmap;

// ---- Arithmetic ------------------------------------------------------------

// A squared difference, taken in floating point and truncated. The 16-bit
// builds square through the power function; both are exact for these values.
static int32_t StainSquare(int32_t difference) {
#if VARIANT_16BIT
  return static_cast<int32_t>(std::pow(static_cast<double>(difference), 2.0));
#else
  double d = static_cast<double>(difference);
  return static_cast<int32_t>(d * d);
#endif
}

// rand() % range for a node coordinate. A window one pixel wide or high has
// no column (or row) to choose from: the node then sits at 0, and the draw
// is still made so that the order of later draws does not change.
static int32_t StainRandomCoordinate(int32_t range) {
  int32_t r = RandomNext();
  return range > 0 ? r % range : 0;
}

// 32-bit signed division truncating toward zero, where the one quotient
// that does not fit (INT32_MIN / -1) wraps as the processor's would.
static int32_t StainWrapDivide(int32_t numerator, int32_t divisor) {
  if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(numerator));
  return numerator / divisor;
}

static int32_t StainWrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Squared distance of pixel (x, y) to node k: two table slots.
static inline uint32_t StainDistance(int32_t x, int32_t y, int k) {
  return static_cast<uint32_t>(stainColumnTable[x][k]) + static_cast<uint32_t>(stainRowTable[y][k]);
}

// The distance band of node k at pixel (x, y): 0..234 across the diagonal.
static inline int32_t StainBand(int32_t x, int32_t y, int k) {
  double d = static_cast<double>(StainDistance(x, y, k));
  return static_cast<int32_t>(std::sqrt(d) / static_cast<double>(stainEngine.diagonal) * 235.0);
}

// ---- The formulas ------------------------------------------------------------

// STAIN_BUBBLE: the node weights averaged by distance, S / (T >> 2). The sums
// are kept in 64 bits: at 1920 x 1080 four heavy nodes already take S past
// 32 bits, and a wrapped S would give negative indices. Where T >> 2 is 0
// (the pixel within two pixels of every node) the divisor is taken as 1, the
// value the next larger sums give.
static int32_t StainBubble(int32_t x, int32_t y) {
  int64_t s = 0;
  int64_t t = 0;
  for (int k = 0; k < stainEngine.nodeCount; k++) {
    int64_t d = StainDistance(x, y, k);
    s += stainNodes[k].weight * d;
    t += d;
  }
  int64_t divisor = t >> 2;
  if (divisor == 0) divisor = 1;
  return static_cast<int32_t>(s / divisor);
}

// STAIN_BUBBLE2: the magnitude of a field whose terms regularly overflow;
// every product and sum wraps at 32 bits. The weight of node k is the x of
// the entry after it (0 past the end of the array).
static int32_t StainBubble2(int32_t x, int32_t y) {
  int32_t p = 0;
  int32_t q = 0;
  for (int k = 0; k < stainEngine.nodeCount; k++) {
    uint32_t dx = static_cast<uint32_t>(stainNodes[k].x - x);
    uint32_t dy = static_cast<uint32_t>(stainNodes[k].y - y);
    int32_t d = static_cast<int32_t>(StainDistance(x, y, k));
    if (d == 0) {  // on the node: the pixel is 0, whatever the others add
      p = 0;
      q = 0;
      break;
    }
    uint32_t w = k + 1 < STAIN_NODE_SLOTS ? static_cast<uint32_t>(stainNodes[k + 1].x) : 0u;
    int32_t pTerm = static_cast<int32_t>(16u * dx * dx * dy * w);
    int32_t qTerm = static_cast<int32_t>(16u * dx * dy * dy * w);
    p = StainWrapAdd(p, StainWrapDivide(pTerm, d));
    q = StainWrapAdd(q, StainWrapDivide(qTerm, d));
  }
  uint32_t p4 = static_cast<uint32_t>(p >> 4);
  uint32_t q4 = static_cast<uint32_t>(q >> 4);
  int32_t s = static_cast<int32_t>(p4 * p4 + q4 * q4);
  if (s < 0) return 0;
  return static_cast<int32_t>(std::sqrt(static_cast<double>(s))) >> 7;
}

// Fills the row buffer's bytes 0..lastColumn-1 for row y.
static void StainComputeRow(VARIANT_INT y) {
  int32_t stripeRow = 0;
  if (stainEngine.stainType == STAIN_INTERFERE) {
    stripeRow = static_cast<int32_t>(std::floor(static_cast<double>(y) * stainEngine.stripeY)) % 235;
  }
  for (VARIANT_INT x = 0; x < stainEngine.lastColumn; x++) {
    stainEngine.accumulator = 0;
    switch (stainEngine.stainType) {
      case STAIN_FLAT:
        for (int k = 0; k < stainEngine.nodeCount; k++) stainEngine.accumulator ^= StainBand(x, y, k);
        break;
      case STAIN_BUBBLE:
        stainEngine.accumulator = StainBubble(x, y);
        break;
      case STAIN_GRAVITY:
        for (int k = 0; k < stainEngine.nodeCount; k++) stainEngine.accumulator += StainBand(x, y, k);
        break;
      case STAIN_INTERFERE:
        stainEngine.accumulator =
            (static_cast<int32_t>(std::floor(static_cast<double>(x) * stainEngine.stripeX)) % 235) ^
            stripeRow;
        break;
      case STAIN_WARPED:
        for (int k = 0; k < stainEngine.nodeCount; k++) stainEngine.accumulator |= StainBand(x, y, k);
        break;
      case STAIN_BUBBLE2:
        stainEngine.accumulator = StainBubble2(x, y);
        break;
      default:
        break;
    }
    stainRowBuffer[x] = static_cast<BYTE>(stainEngine.accumulator % STAIN_INDEX_COUNT);
  }
}

// ---- The hooks -----------------------------------------------------------

// After a failed allocation the run draws nothing: every hook checks this.
static bool StainBuffersReady(void) {
  return stainColumnTable != NULL && stainRowTable != NULL && stainRowBuffer != NULL &&
         stainRowBitmap != NULL;
}

int EffectAllocate(void) {
  VARIANT_INT width = currentSettings->width;
  VARIANT_INT height = currentSettings->height;
  // Both are taken as 16-bit values and widened with their sign.
  stainEngine.lastColumn = static_cast<int16_t>(width - 1);
  stainEngine.lastRow = static_cast<int16_t>(height - 1);

  // The row buffer also covers one whole scan line of the row bitmap
  // (the width rounded up to 4 bytes), which is more than width + 2 bytes
  // when the width leaves 1 over a multiple of 4.
  UINT rowBytes = static_cast<UINT>(width) + 2u;
  UINT scanLine = (static_cast<UINT>(width) + 3u) & ~3u;
  if (scanLine > rowBytes) rowBytes = scanLine;

  stainColumnTable = static_cast<StainDistanceTable*>(
      LocalAlloc(LMEM_ZEROINIT, 20u * static_cast<UINT>(width) + 40u));
  stainRowTable = static_cast<StainDistanceTable*>(
      LocalAlloc(LMEM_ZEROINIT, 20u * static_cast<UINT>(height) + 40u));
  stainRowBuffer = static_cast<BYTE*>(LocalAlloc(LMEM_ZEROINIT, rowBytes));
  stainRowBitmap = static_cast<BITMAPINFO*>(LocalAlloc(LMEM_ZEROINIT, STAIN_ROW_BITMAP_BYTES));
  if (!StainBuffersReady()) {
    OutputDebugString("Could not allocate buffers");
    return 0;
  }

  BITMAPINFOHEADER* header = &stainRowBitmap->bmiHeader;
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = stainEngine.lastColumn + 1;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RGB;
  header->biSizeImage = 0;
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = STAIN_INDEX_COUNT;
  header->biClrImportant = 0;
  FillDibPaletteIndices(stainRowBitmap);

  stainEngine.holdUntil = GetTickCount();  // the first step draws at once
  return STAIN_HOOK_DONE;
}

int EffectStart(void) {
  // Without its blocks the run draws nothing and makes no palette.
  if (!StainBuffersReady()) return STAIN_HOOK_DONE;

  // Values outside the sliders' ranges (an edited settings file) take the
  // nearest end of the range: the node count divides and indexes the node
  // array, the density divides and becomes the palette's frequency range.
  int32_t nodeCount = currentSettings->value1;
  if (nodeCount < STAIN_MIN_NODES) nodeCount = STAIN_MIN_NODES;
  if (nodeCount > STAIN_MAX_NODES) nodeCount = STAIN_MAX_NODES;
  int32_t density = currentSettings->value2;
  if (density < STAIN_MIN_DENSITY) density = STAIN_MIN_DENSITY;
  if (density > STAIN_MAX_DENSITY) density = STAIN_MAX_DENSITY;
  int32_t stainType = currentSettings->value3;
  if (stainType < STAIN_FLAT) stainType = STAIN_FLAT;
  int32_t delay = currentSettings->value4;
  if (delay < 0) delay = 0;

  stainEngine.nodeCount = static_cast<VARIANT_INT>(nodeCount);
  stainEngine.density = static_cast<VARIANT_INT>(density);
  stainEngine.stainType = static_cast<VARIANT_INT>(stainType);
  stainEngine.holdMs = static_cast<int32_t>(static_cast<uint32_t>(delay) * 1000u);

  if (stainEngine.firstImageDone == 0) stainEngine.animator = PaletteCreate(EFFECT_DC);
  PaletteAnimator* animator = stainEngine.animator;
#if VARIANT_MODULE
  // No settings file: every picture draws its palette duration (15 to 44 s),
  // a mode (used by the first picture only) and the shift flag.
  int32_t durationMs = (RandomNext() % 30 + 15) * 1000;
  VARIANT_INT paletteMode = static_cast<VARIANT_INT>(RandomNext() % 5);
  VARIANT_INT shifted = static_cast<VARIANT_INT>(RandomNext() % 2);
  if (animator != NULL) {
    animator->durationMs = durationMs;
    animator->shifted = shifted;
  }
#else
  VARIANT_INT paletteMode = static_cast<VARIANT_INT>(saverOptions.paletteMode);
  if (animator != NULL) {
    animator->durationMs = saverOptions.paletteDurationSec * 1000;
    animator->shifted = static_cast<VARIANT_INT>(saverOptions.shifted);
  }
#endif

  if (stainEngine.stainType > STAIN_BUBBLE2) {
    stainEngine.nodeCount =
        static_cast<VARIANT_INT>(RandomNext() % (stainEngine.nodeCount - 1) + STAIN_MIN_NODES);
    stainEngine.density = static_cast<VARIANT_INT>((RandomNext() % stainEngine.density) * 5 + 5);
    stainEngine.stainType = static_cast<VARIANT_INT>(RandomNext() % 6);
  }

  float densityScale = static_cast<float>(stainEngine.density) * STAIN_STRIPE_SCALE;
  stainEngine.stripeX = static_cast<float>(RandomNext()) * STAIN_RANDOM_SCALE * densityScale;
  stainEngine.stripeY = static_cast<float>(RandomNext()) * STAIN_RANDOM_SCALE * densityScale;

  stainEngine.diagonal = static_cast<int32_t>(
      std::sqrt(static_cast<double>(StainSquare(stainEngine.lastRow)) +
                static_cast<double>(StainSquare(stainEngine.lastColumn))));

  for (int k = 0; k < stainEngine.nodeCount; k++) {
    stainNodes[k].x = StainRandomCoordinate(stainEngine.lastColumn);
    stainNodes[k].y = StainRandomCoordinate(stainEngine.lastRow);
    stainNodes[k].weight = RandomNext() % STAIN_INDEX_COUNT;
  }

  for (VARIANT_INT y = 0; y < stainEngine.lastRow; y++) {
    for (int k = 0; k < stainEngine.nodeCount; k++) stainRowTable[y][k] = StainSquare(y - stainNodes[k].y);
  }
  for (VARIANT_INT x = 0; x < stainEngine.lastColumn; x++) {
    for (int k = 0; k < stainEngine.nodeCount; k++) {
      stainColumnTable[x][k] = StainSquare(x - stainNodes[k].x);
    }
  }

  if (stainEngine.firstImageDone == 0) {
    PaletteSetMode(animator, paletteMode, animator != NULL ? animator->shifted : 0);
  }
  PaletteSetRampDecay(animator, STAIN_RAMP_BASE, STAIN_RAMP_SPREAD);
  PaletteSetFrequencyRange(animator, static_cast<int16_t>(stainEngine.density));
  if (stainEngine.firstImageDone == 0) PaletteGenerate(animator);

  stainEngine.firstImageDone = 1;
  stainEngine.newImageRequested = 0;
  stainEngine.row = 0;
  stainEngine.tickPeriodMs = RandomNext() % STAIN_TICK_SPAN_MS + STAIN_TICK_MIN_MS;
  return STAIN_HOOK_DONE;
}

int EffectStep(void) {
  if (!StainBuffersReady()) return STAIN_HOOK_DONE;
  PaletteAnimator* animator = stainEngine.animator;

  // Holding a finished picture: the palette moves, its wave shape may change.
  // The plain comparison of tick counts is the one the effect has always
  // made: a hold whose end lies past the 32-bit wrap of the tick count
  // (every 49.7 days) ends at once, and one that starts just before the
  // wrap ends early.
  if (GetTickCount() < stainEngine.holdUntil) {
    if (animator != NULL) animator->waveLocked = 0;
    PaletteTick(animator, static_cast<uint32_t>(stainEngine.tickPeriodMs));
    return STAIN_HOOK_DONE;
  }
  // While a picture is drawn a new colour scheme keeps the wave's shape.
  if (animator != NULL) animator->waveLocked = 1;
  PaletteTick(animator, static_cast<uint32_t>(stainEngine.tickPeriodMs));

  if (stainEngine.newImageRequested == 1) EffectStart();  // drawn over the old picture

  StainComputeRow(stainEngine.row);
  // Pixels 0..width-2 of the row; the last column stays black.
  SetDIBitsToDevice(EFFECT_DC, 0, stainEngine.row, static_cast<DWORD>(stainEngine.lastColumn), 1, 0, 0,
                    0, 1, stainRowBuffer, stainRowBitmap, DIB_PAL_COLORS);
  // The mirrored preview of the upper half in the lower half.
  if (stainEngine.row < stainEngine.lastRow / 2) {
    SetDIBitsToDevice(EFFECT_DC, 0, stainEngine.lastRow - stainEngine.row,
                      static_cast<DWORD>(stainEngine.lastColumn), 1, 0, 0, 0, 1, stainRowBuffer,
                      stainRowBitmap, DIB_PAL_COLORS);
  }

  stainEngine.row = static_cast<VARIANT_INT>(stainEngine.row + 1);
  if (stainEngine.row >= stainEngine.lastRow) {
    stainEngine.newImageRequested = 1;
    stainEngine.holdUntil = GetTickCount() + static_cast<uint32_t>(stainEngine.holdMs);
  }
  return STAIN_HOOK_DONE;
}

int EffectEnd(void) {
  // Blocks that a failed EffectAllocate did get are freed too.
  LocalFree(stainColumnTable);
  LocalFree(stainRowTable);
  LocalFree(stainRowBuffer);
  LocalFree(stainRowBitmap);
  stainColumnTable = NULL;
  stainRowTable = NULL;
  stainRowBuffer = NULL;
  stainRowBitmap = NULL;

  ClearScreen();
  if (stainEngine.animator != NULL) PaletteDestroy(stainEngine.animator);
  stainEngine.animator = NULL;
#if !VARIANT_MODULE
  // The module's device context belongs to its host.
  ReleaseDC(saverWindow, saverDC);
#endif
  stainEngine.firstImageDone = 0;
  return STAIN_HOOK_DONE;
}

#if VARIANT_MODULE
// The next step starts a new picture from the host's current values, at
// once and over the old picture at whatever row it had reached.
int EffectControlChanged(int) {
  stainEngine.newImageRequested = 1;
  stainEngine.holdUntil = GetTickCount();
  return 0;
}
#endif
