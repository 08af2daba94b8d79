// The Pattern effect's state, its buffers, the choice of a new picture with
// its row and column profiles, and the coordinate distortion.
#include <cstdlib>

#include "effects/effect.h"
#include "effects/pattern/pattern.h"
#include "effects/stain/dib_indices.h"
#include "effects/effect_frame.h"
#include "palette/palette.h"

PatternEngine patternEngine;

// One draw scaled to 0..1 by the float 1/32767.
static float PatternUnitDraw(void) { return (float)RandomNext() * 3.0518509e-5f; }

bool PatternBuffersReady(void) {
  return patternEngine.animator != NULL && waveTable != NULL &&
         patternEngine.columnProfile != NULL && patternEngine.rowProfile != NULL &&
         patternEngine.rowPixels != NULL && patternEngine.rowBitmapInfo != NULL;
}

int PatternAllocateBuffers(void) {
  patternEngine.animator = PaletteCreate(EFFECT_DC);
  patternEngine.lastColumn = (int16_t)(currentSettings->width - 1);
  patternEngine.lastRow = (int16_t)(currentSettings->height - 1);

  // Each profile has one entry more than it fills; that entry stays 0.
  patternEngine.columnProfile =
      (PatternProfile)LocalAlloc(LMEM_ZEROINIT, (UINT)(2 * patternEngine.lastColumn + 4));
  patternEngine.rowProfile =
      (PatternProfile)LocalAlloc(LMEM_ZEROINIT, (UINT)(2 * patternEngine.lastRow + 4));
  patternEngine.rowPixels =
      (uint8_t*)LocalAlloc(LMEM_ZEROINIT, (UINT)(patternEngine.lastColumn + 2));
  patternEngine.rowBitmapInfo =
      (BITMAPINFO*)LocalAlloc(LMEM_ZEROINIT, PATTERN_BITMAP_INFO_BYTES);
  if (patternEngine.columnProfile == NULL || patternEngine.rowProfile == NULL ||
      patternEngine.rowPixels == NULL || patternEngine.rowBitmapInfo == NULL) {
    OutputDebugString("Could not allocate buffers");
    return 0;
  }

  // One bottom-up row of 8-bit pixels whose colour table holds the palette
  // indices 0..234, so each pixel byte is drawn as a palette index.
  BITMAPINFOHEADER* header = &patternEngine.rowBitmapInfo->bmiHeader;
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = patternEngine.lastColumn + 1;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RGB;
  header->biSizeImage = 0;
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = PAL_ENTRY_COUNT;
  header->biClrImportant = 0;
  FillDibPaletteIndices(patternEngine.rowBitmapInfo);

  patternEngine.holdUntil = GetTickCount();  // the first picture starts at once
  return 0;
}

// One profile: entry i is the average of the N waves sampled at
// (phase + i) / frequency; only types 3 to 8 keep the signs of the samples.
static void PatternFillProfile(PatternProfile profile, int16_t last, uint16_t phase,
                               const float* frequency) {
  const int32_t n = patternEngine.waveCount;
  const int16_t type = patternEngine.patternType;
  const bool keepSign = type >= 3 && type <= 8;
  for (int32_t i = 0; i <= last; i++) {
    const float p = (float)(phase + i);
    int32_t sum = 0;
    for (int32_t wave = 0; wave < n; wave++) {
      const int32_t j = (int32_t)(p / frequency[wave]);
      int32_t w = waveTable[j % PAL_WAVE_LENGTH];
      if (!keepSign) w = std::abs(w);
      sum += w;
    }
    profile[i] = (int16_t)(sum / n);
  }
}

int EffectStart(void) {
  if (patternEngine.started == 0) PatternAllocateBuffers();
  if (!PatternBuffersReady()) {
    // A run without its blocks draws nothing; its steps only wait for
    // EffectEnd, which frees what was obtained. Marking it started keeps a
    // later start from allocating a second set.
    patternEngine.started = 1;
    return 0;
  }
  PaletteAnimator* animator = patternEngine.animator;

#if VARIANT_MODULE
  // The host's control 1 is the "Color" list, not a wave count: every
  // picture draws 2 to 4 waves and a palette duration of 15 to 44 s, and
  // the colour choice sets the palette flags at the first start of a run.
  patternEngine.waveCount = (int16_t)(RandomNext() % 3 + 2);
  animator->durationMs = (RandomNext() % 30 + 15) * 1000;
  if (patternEngine.started == 0) PaletteApplyColorChoice(animator, (WORD)currentSettings->value1);
#else
  patternEngine.waveCount = (int16_t)currentSettings->value1;
  animator->durationMs = (int32_t)saverOptions.paletteDurationSec * 1000;
  if (patternEngine.started == 0) {
    PaletteSetMode(animator, (VARIANT_INT)saverOptions.paletteMode, (VARIANT_INT)saverOptions.shifted);
  }
#endif
  // In unsigned arithmetic so that a value outside its slider's range
  // wraps instead of overflowing.
  patternEngine.tickPeriodMs = (int32_t)(101u - (uint32_t)currentSettings->value2);
  patternEngine.patternType = (int16_t)currentSettings->value3;
  patternEngine.holdMs = (int32_t)((uint32_t)currentSettings->value4 * 1000u);

  // Type 21 (and anything above 20) draws the wave count and the formula
  // anew for every picture.
  if (patternEngine.patternType > PATTERN_TYPE_LAST) {
    patternEngine.waveCount = (int16_t)(RandomNext() % patternEngine.waveCount + 1);
    patternEngine.patternType = (int16_t)(RandomNext() % (PATTERN_TYPE_LAST + 1));
  }

  animator->waveLocked = 0;
  PaletteSetFrequencyRange(animator, (int16_t)(RandomNext() % 6 + 2));
  PaletteSetRampDecay(animator, 0.84f, 0.15f);
  if (patternEngine.started == 0) PaletteGenerate(animator);
  patternEngine.started = 1;

  patternEngine.columnPhase = (uint16_t)(RandomNext() % PAL_ENTRY_COUNT);
  patternEngine.rowPhase = (uint16_t)(RandomNext() % PAL_ENTRY_COUNT);
  patternEngine.gridFactorX = (float)(PatternUnitDraw() + 0.05);
  patternEngine.gridFactorY = (float)(PatternUnitDraw() + 0.05);
  patternEngine.distortMode = RandomNext() % 4;

#if VARIANT_16BIT
  // Without a coprocessor the distortion would be far too slow: such
  // machines never distort, and make no draw for it.
  if (GetWinFlags() & WF_80x87) {
    patternEngine.distortOn = RandomNext() % 3 == 0 ? 1 : 0;
  } else {
    patternEngine.distortOn = 0;
  }
#else
  patternEngine.distortOn = RandomNext() % 3 == 0 ? 1 : 0;
#endif

  // The divisor is drawn whether or not the picture distorts.
  switch (patternEngine.distortMode) {
    case PATTERN_DISTORT_PROFILE_SINE:
      patternEngine.distortDivisor = PatternUnitDraw() * 25000 + 4000;
      break;
    case PATTERN_DISTORT_SPLIT_SINE:
      patternEngine.distortDivisor = PatternUnitDraw() * 40000 + 1000;
      break;
    default:  // the two radial modes
      patternEngine.distortDivisor = PatternUnitDraw() * 1000000 + 50000;
      break;
  }

  patternEngine.bandLength = (int16_t)(RandomNext() % 12000 + 1);
  patternEngine.bandDivisor = (int16_t)(RandomNext() % 12 + 1);

  double base;
  if (animator->coarse || patternEngine.distortOn) {
    base = animator->coarse ? 0.6 : 0.4;
    patternEngine.bandLength = (int16_t)(patternEngine.bandLength + 2048);
    patternEngine.shift = (uint8_t)(RandomNext() % 2 + 6);
  } else {
    base = 0.2;
    patternEngine.shift = 6;
  }

  // Only the first N frequencies are drawn; the others keep older values.
  for (int32_t wave = 0; wave < patternEngine.waveCount; wave++) {
    patternEngine.columnFrequency[wave] = (float)(PatternUnitDraw() * 1.5 + base);
    patternEngine.rowFrequency[wave] = (float)(PatternUnitDraw() * 1.5 + base);
  }

  PatternFillProfile(patternEngine.rowProfile, patternEngine.lastRow, patternEngine.rowPhase,
                     patternEngine.rowFrequency);
  PatternFillProfile(patternEngine.columnProfile, patternEngine.lastColumn,
                     patternEngine.columnPhase, patternEngine.columnFrequency);

  patternEngine.currentRow = 0;
  patternEngine.currentColumn = 0;
  patternEngine.blockSize = PATTERN_FIRST_BLOCK;
  return 0;
}

// S(v): the sine table at the magnitude of v's integer part, taken as 16
// bits. Large arguments wrap at 16 bits before the magnitude is taken.
static float PatternSine(float v) {
  const int16_t t = (int16_t)(int32_t)v;
  return (float)SineTable[std::abs((int32_t)t) % PAL_WAVE_LENGTH];
}

void PatternDistort(int32_t* x, int32_t* y, int32_t mode) {
  const float k = 3.0519441e-5f;  // about 1/32766: a sine value to below 0.5
  const float divisor = patternEngine.distortDivisor;
  const int32_t dx = *x - (patternEngine.lastColumn >> 1);
  const int32_t dy = *y - (patternEngine.lastRow >> 1);
  const float distance = (float)dy * (float)dy + (float)dx * (float)dx;

  float a;
  switch (mode) {
    case PATTERN_DISTORT_RADIAL_SINE:
      a = PatternSine(distance / divisor * 2048) * k;
      break;
    case PATTERN_DISTORT_PROFILE_SINE: {
      const int32_t sum = patternEngine.columnProfile[*x] + patternEngine.rowProfile[*y];
      a = PatternSine((float)sum / divisor * 2048) * k;
      break;
    }
    case PATTERN_DISTORT_SPLIT_SINE:
      a = PatternSine((float)patternEngine.rowProfile[*y] / divisor * 2048) * k +
          PatternSine((float)patternEngine.columnProfile[*x] / divisor * 2048) * k;
      break;
    case PATTERN_DISTORT_RADIAL_SCALE:
      a = distance / divisor;
      break;
    default:
      return;
  }

  // Both new coordinates come from the pair passed in. In the sine modes
  // abs(a) stays below 1, so they stay inside the screen; the scale mode
  // wraps them.
  int32_t newY = std::abs((int32_t)((float)*y * a));
  int32_t newX = std::abs((int32_t)((float)*x * a));
  if (mode == PATTERN_DISTORT_RADIAL_SCALE) {
    newX %= patternEngine.lastColumn + 1;
    newY %= patternEngine.lastRow + 1;
  }
  *x = newX;
  *y = newY;
}

#if VARIANT_MODULE
// A changed host control starts a new picture from the current values at
// once, drawn over the old one; before the first start it does nothing.
int EffectControlChanged(int) {
  if (patternEngine.started) {
    EffectStart();
    patternEngine.holdUntil = GetTickCount();
  }
  return 0;
}
#endif
