// The Plasma effect's picture: midpoint displacement over a stack of
// rectangles.
//
// The four corners of the grid get random palette indices; every rectangle
// popped from the stack sets the midpoints of its edges to the mean of the
// edge's ends plus a random offset proportional to the edge's length, sets
// its centre to the mean of its corners and pushes its four quarters. The
// quarters are refined depth first, at most PLASMA_RECTS_PER_STEP per step,
// so a picture takes many steps to build while the palette keeps moving.
#include "effects/plasma/plasma.h"

#include <cstdlib>
#include <cstring>

#include "effects/effect_frame.h"
#include "effects/stain/dib_indices.h"

// r x PLASMA_RANDOM_SCALE - 0.5 spans -0.5..0.5 for the draws 0..32767.
#define PLASMA_RANDOM_SCALE (1.0f / 32767.0f)

// The largest drawing area the image can hold. Its stride is 16 bits wide,
// which takes widths up to 65532. Depth first, the stack holds at most
// 1 + 3 x ceil(log2(longest side)) rectangles: three waiting quarters for
// every level above the deepest and four at the deepest. The 49 usable
// entries thus cover sides up to 65536 and no more; a taller area would run
// over the end of the stack.
#define PLASMA_MAX_WIDTH 65532
#define PLASMA_MAX_HEIGHT 65536

PlasmaEngine plasmaEngine;

// The byte of grid point (x, y). The offset is computed in 32 bits: the
// image may well exceed 64 KB. Where the width is a multiple of 4, the
// points of column `width` are the bytes of column 0 of the next row.
static uint8_t* PlasmaPoint(VARIANT_INT x, VARIANT_INT y) {
  DWORD offset = (DWORD)(int32_t)y * plasmaEngine.imageStride + (DWORD)(int32_t)x;
  return plasmaEngine.imageBits + offset;
}

int PlasmaAllocateBuffers(void) {
  PlasmaEngine& e = plasmaEngine;
  int32_t width = currentSettings->width;
  int32_t height = currentSettings->height;
  if (width > PLASMA_MAX_WIDTH || height > PLASMA_MAX_HEIGHT) {
    OutputDebugString("Could not allocate buffers");
    return 0;
  }

  e.imageStride = (uint16_t)((uint16_t)(width + 3) & 0xFFFC);
  e.imageBytes = (uint32_t)(height + 3) * e.imageStride;

  GlobalCompact(e.imageBytes);
  e.imageHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, e.imageBytes);
  e.imageBits = (uint8_t*)GlobalLock(e.imageHandle);
  e.bitmapInfo = (BITMAPINFO*)LocalAlloc(LMEM_ZEROINIT, PLASMA_BITMAP_INFO_BYTES);
  if (e.imageBits == NULL || e.bitmapInfo == NULL) {
    OutputDebugString("Could not allocate buffers");
    // Give back whichever block was had, so that a run without buffers
    // holds none and a later start can try again without losing one.
    if (e.imageBits != NULL) GlobalUnlock(e.imageHandle);
    if (e.imageHandle != NULL) GlobalFree(e.imageHandle);
    if (e.bitmapInfo != NULL) LocalFree(e.bitmapInfo);
    e.imageHandle = NULL;
    e.imageBits = NULL;
    e.bitmapInfo = NULL;
    return 0;
  }

  BITMAPINFOHEADER& header = e.bitmapInfo->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // positive: row 0 is the bottom row
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  header.biSizeImage = 0;
  header.biXPelsPerMeter = 0;
  header.biYPelsPerMeter = 0;
  header.biClrUsed = PAL_ENTRY_COUNT;
  header.biClrImportant = 0;
  FillDibPaletteIndices(e.bitmapInfo);
  return 1;
}

void PlasmaPushRect(VARIANT_INT x1, VARIANT_INT y1, VARIANT_INT x2, VARIANT_INT y2) {
  PlasmaRect& rect = plasmaEngine.stack[++plasmaEngine.stackCount];
  rect.x1 = x1;
  rect.y1 = y1;
  rect.x2 = x2;
  rect.y2 = y2;
}

void PlasmaDisplaceMidpoint(VARIANT_INT xa, VARIANT_INT ya, VARIANT_INT xm, VARIANT_INT ym,
                            VARIANT_INT xb, VARIANT_INT yb) {
  uint8_t* midpoint = PlasmaPoint(xm, ym);
  if (*midpoint != 0) return;  // set by a neighbour, or a set corner

  float length = (float)(std::abs(xa - xb) + std::abs(ya - yb));
  int mean = (*PlasmaPoint(xa, ya) + *PlasmaPoint(xb, yb)) >> 1;
  int r = RandomNext();
  double offset = ((double)r * (double)PLASMA_RANDOM_SCALE - 0.5) *
                  (double)plasmaEngine.roughnessFactor * (double)length;
  int32_t v = (int32_t)(offset + (double)mean);  // truncated toward zero

  // Strongly displaced points gather at 5 and 230, not at the ends of the
  // range. A 0 stays unset: the rectangle across the edge computes it again.
  if (v < 0) v = 5;
  if (v > 234) v = 230;
  *midpoint = (uint8_t)v;
}

void PlasmaSubdivide(VARIANT_INT x1, VARIANT_INT y1, VARIANT_INT x2, VARIANT_INT y2) {
  if (x2 - x1 <= 1 && y2 - y1 <= 1) return;  // nothing left inside

  VARIANT_INT xm = (VARIANT_INT)((x1 + x2) >> 1);
  VARIANT_INT ym = (VARIANT_INT)((y1 + y2) >> 1);

  PlasmaDisplaceMidpoint(x1, y1, xm, y1, x2, y1);
  PlasmaDisplaceMidpoint(x2, y1, x2, ym, x2, y2);
  PlasmaDisplaceMidpoint(x1, y2, xm, y2, x2, y2);
  PlasmaDisplaceMidpoint(x1, y1, x1, ym, x1, y2);

  // The centre is always written, even over a set point (when the
  // rectangle is one pixel wide it is the midpoint of an edge).
  *PlasmaPoint(xm, ym) = (uint8_t)((*PlasmaPoint(x1, y1) + *PlasmaPoint(x2, y1) +
                                    *PlasmaPoint(x1, y2) + *PlasmaPoint(x2, y2)) >> 2);

  // The last quarter pushed, refined first, is the top-left one on the
  // screen (the image is bottom-up), then top-right, bottom-right and
  // bottom-left, each completely before the next.
  PlasmaPushRect(x1, y1, xm, ym);
  PlasmaPushRect(xm, y1, x2, ym);
  PlasmaPushRect(xm, ym, x2, y2);
  PlasmaPushRect(x1, ym, xm, y2);
}

void PlasmaShowImage(void) {
  SetDIBitsToDevice(EFFECT_DC, 0, 0, (DWORD)currentSettings->width,
                    (DWORD)currentSettings->height, 0, 0, 0, (UINT)currentSettings->height,
                    plasmaEngine.imageBits, plasmaEngine.bitmapInfo, DIB_PAL_COLORS);
}

int EffectStart(void) {
  PlasmaEngine& e = plasmaEngine;
  int32_t width = currentSettings->width;
  int32_t height = currentSettings->height;

  // A run whose buffers could not be had keeps the animator it made, so a
  // later start must not make a second one.
  if (!e.started && e.animator == NULL) e.animator = PaletteCreate(EFFECT_DC);

  int32_t roughness = currentSettings->value1;
  if (roughness == PLASMA_ROUGHNESS_RANDOM) roughness = RandomNext() % 60 + 20;
  e.roughnessFactor = (float)((double)roughness * (double)PLASMA_ROUGHNESS_SCALE);

#if VARIANT_MODULE
  // The host's controls: display time, palette time and the "Color" list;
  // the tick period and the gradient are drawn for every image.
  e.imageDurationMs = (uint32_t)(int32_t)currentSettings->value2 * 1000u;
  int32_t paletteSeconds = currentSettings->value3;
  e.tickPeriodMs = RandomNext() % 30 + 10;
  e.gradient = RandomNext() % 10 + 4;
  PaletteApplyColorChoice(e.animator, (WORD)currentSettings->value4);
  if (e.animator != NULL) {
    e.animator->durationMs = paletteSeconds * 1000;
    e.animator->waveLocked = 0;
  }
#else
  e.tickPeriodMs = 101 - currentSettings->value2;
  e.gradient = currentSettings->value3;
  e.imageDurationMs = (uint32_t)(int32_t)currentSettings->value4 * 1000u;

  PaletteSetMode(e.animator, (VARIANT_INT)saverOptions.paletteMode, (VARIANT_INT)saverOptions.shifted);
  if (e.animator != NULL) {
    e.animator->durationMs = (int32_t)saverOptions.paletteDurationSec * 1000;
    e.animator->waveLocked = 0;
  }
#endif
  PaletteSetFrequencyRange(e.animator, (int16_t)e.gradient);
  PaletteSetRampDecay(e.animator, 0.9f, 0.09f);

  if (!e.started) {
    PaletteGenerate(e.animator);
    if (!PlasmaAllocateBuffers()) return 0;
  }

  e.stackCount = 0;
  PlasmaPushRect(0, 0, (VARIANT_INT)width, (VARIANT_INT)height);

  // Every row of the grid, row `height` included, starts unset.
#if VARIANT_16BIT
  for (int32_t y = 0; y <= height; y++) {
    std::memset(PlasmaPoint(0, (VARIANT_INT)y), 0, e.imageStride);
  }
#else
  std::memset(e.imageBits, 0, (size_t)(height + 1) * e.imageStride);
#endif

  e.started = 1;

  *PlasmaPoint(0, 0) = (uint8_t)(RandomNext() % 235);
  *PlasmaPoint((VARIANT_INT)width, 0) = (uint8_t)(RandomNext() % 235);
  *PlasmaPoint((VARIANT_INT)width, (VARIANT_INT)height) = (uint8_t)(RandomNext() % 235);
  *PlasmaPoint(0, (VARIANT_INT)height) = (uint8_t)(RandomNext() % 235);

  e.imageEndTime = GetTickCount() + e.imageDurationMs;
  return 0;
}

int EffectStep(void) {
  PlasmaEngine& e = plasmaEngine;
  // Without buffers there is nothing to build or show: the screen stays
  // black until the run ends.
  if (!e.started) return 0;

  PaletteTick(e.animator, (uint32_t)e.tickPeriodMs);

  if (!e.firstImageShown && GetTickCount() > e.nextGrowBlitTime) {
    PlasmaShowImage();
    e.nextGrowBlitTime = GetTickCount() + PLASMA_GROW_BLIT_MS;
  }

  int popped = 0;
  while (e.stackCount != 0) {
    PlasmaRect rect = e.stack[e.stackCount--];
    PlasmaSubdivide(rect.x1, rect.y1, rect.x2, rect.y2);
    if (++popped == PLASMA_RECTS_PER_STEP) return 0;
  }

  // The image is complete; a later one waits for its time.
  if (e.firstImageShown && GetTickCount() <= e.imageEndTime) return 0;

  PlasmaShowImage();
  e.firstImageShown = 1;

  // The next image is built unseen in the same buffer; the screen keeps
  // the picture just shown.
  if (GetTickCount() > e.imageEndTime) EffectStart();
  return 0;
}

int EffectEnd(void) {
  PlasmaEngine& e = plasmaEngine;
  ClearScreen();
  if (e.started) {
    LocalFree(e.bitmapInfo);
    GlobalUnlock(e.imageHandle);
    GlobalFree(e.imageHandle);
    e.bitmapInfo = NULL;
    e.imageHandle = NULL;
    e.imageBits = NULL;
  }
  // The animator exists even when the buffers could not be had.
  if (e.animator != NULL) PaletteDestroy(e.animator);
  e.animator = NULL;
  e.started = 0;
#if !VARIANT_MODULE
  // The module's device context belongs to its host.
  ReleaseDC(saverWindow, saverDC);
#endif
#if VARIANT_SAVER16
  return -1;
#else
  return 0;
#endif
}

#if VARIANT_MODULE
// The engine reads the host's values again for every image: a changed
// control needs nothing of its own.
int EffectControlChanged(int) { return 0; }
#endif
