// The Pattern renderer: one row per step in three passes of shrinking
// blocks (16, 8, then single rows, or 2 x 2 blocks on a low-colour display),
// then the hold, and the end of the run.
#include "effects/effect.h"
#include "effects/pattern/pattern.h"
#include "effects/effect_frame.h"
#include "palette/palette.h"

// Shows the computed row y as a band of blockSize screen rows.
static void PatternShowRow(int32_t y) {
  const int32_t lastColumn = patternEngine.lastColumn;
  const int16_t block = patternEngine.blockSize;
  uint8_t* pixels = patternEngine.rowPixels;

  if (block == 1) {
    SetDIBitsToDevice(EFFECT_DC, 0, y, (DWORD)(lastColumn + 1), 1, 0, 0, 0, 1, pixels,
                      patternEngine.rowBitmapInfo, DIB_PAL_COLORS);
  } else if (patternEngine.animator->lowColor) {
    // Without a palette device every block is painted with a brush of its
    // first column's palette index.
    for (int32_t x = 0; x <= lastColumn; x += block) {
      HBRUSH brush = CreateSolidBrush(PALETTEINDEX(pixels[x]));
      RECT rect = {x, y, x + block, y + block};
      FillRect(EFFECT_DC, &rect, brush);
      DeleteObject(brush);
    }
  } else {
    // One sample per block, each block's first column, packed to the front
    // of the row and stretched over the band. The destination is lastColumn
    // pixels wide, so the last column waits for the final pass.
    for (int32_t k = 0; k * block <= lastColumn; k++) pixels[k] = pixels[k * block];
    StretchDIBits(EFFECT_DC, 0, y, lastColumn, block, 0, 0, (int16_t)(lastColumn / block), 1,
                  pixels, patternEngine.rowBitmapInfo, DIB_PAL_COLORS, SRCCOPY);
  }
}

int EffectStep(void) {
  if (!PatternBuffersReady()) return 0;
  PaletteAnimator* animator = patternEngine.animator;
  PaletteTick(animator, (uint32_t)patternEngine.tickPeriodMs);

  // Types 8 and 14 divide by lastColumn and lastRow, and an empty area has
  // no rows at all: an area narrower or lower than 2 pixels stays black
  // while its palette runs.
  if (patternEngine.lastColumn < 1 || patternEngine.lastRow < 1) return 0;

  if (GetTickCount() < patternEngine.holdUntil) {
    animator->waveLocked = 0;
    return 0;
  }
  // Several formulas sample the wave table pixel by pixel: a scheme change
  // must not reshape it while the picture is drawn.
  animator->waveLocked = 1;

  const int32_t y = patternEngine.currentRow;
  PatternComputeRow(y);
  PatternShowRow(y);

  const int16_t block = patternEngine.blockSize;
  patternEngine.currentRow += block;
  if (patternEngine.currentRow <= patternEngine.lastRow) return 0;

  if (block < 3) {
    // The last pass is done: hold the picture and choose the next one now,
    // so its profiles are ready when the hold ends.
    patternEngine.holdUntil = GetTickCount() + (uint32_t)patternEngine.holdMs;
    EffectStart();
    return 0;
  }
  patternEngine.blockSize = (int16_t)(block / 2);
  patternEngine.currentRow = 0;
  if (patternEngine.blockSize == 4) patternEngine.blockSize = animator->lowColor ? 2 : 1;
  return 0;
}

int EffectEnd(void) {
  // A run whose allocation failed frees the blocks it did get.
  if (patternEngine.columnProfile != NULL) LocalFree(patternEngine.columnProfile);
  if (patternEngine.rowProfile != NULL) LocalFree(patternEngine.rowProfile);
  if (patternEngine.rowBitmapInfo != NULL) LocalFree(patternEngine.rowBitmapInfo);
  if (patternEngine.rowPixels != NULL) LocalFree(patternEngine.rowPixels);
  patternEngine.columnProfile = NULL;
  patternEngine.rowProfile = NULL;
  patternEngine.rowBitmapInfo = NULL;
  patternEngine.rowPixels = NULL;

  ClearScreen();
  PaletteDestroy(patternEngine.animator);
  patternEngine.animator = NULL;
#if !VARIANT_MODULE
  // The module's device context belongs to its host.
  ReleaseDC(saverWindow, saverDC);
#endif
  patternEngine.started = 0;
  return 0;
}
