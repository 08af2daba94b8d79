// Wave shapes and colour schemes: the shapes of the WaveTable, the colour
// tables sampled from it, and the brightness ramp of the Ramp mode.
#include <cstdlib>

#include "palette/palette_internal.h"

// Single-precision constants, as the arithmetic below must see them.
static const float PAL_FADE_SCALE = 1.0f / 32766.0f;    // fade envelope, about 3.0519441e-5
static const float PAL_RANDOM_SCALE = 1.0f / 32767.0f;  // rand() to 0..1, about 3.0518509e-5
static const float PAL_RAMP_THRESHOLD = 0.001f;

void WaveSmoothPass(void) {
  // In place and ascending: w[j - 1] is already this pass's value.
  for (int j = 1; j < PAL_WAVE_LENGTH - 1; j++) {
    int32_t sum = int32_t(waveTable[j - 1]) + waveTable[j] + waveTable[j + 1];
    waveTable[j] = static_cast<int16_t>(sum / 3);
  }
}

void WaveFillTriangle(void) {
  int v = 0;
  int s = PAL_TRIANGLE_STEP;
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) {
    waveTable[k] = static_cast<int16_t>(v);
    v += s;
    if (v >= PAL_WAVE_PEAK) {
      v = PAL_WAVE_PEAK;
      s = -s;
    } else if (v <= -PAL_WAVE_PEAK) {
      v = -PAL_WAVE_PEAK;
      s = -s;
    }
  }
}

void WaveCopySine(void) {
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) waveTable[k] = SineTable[k];
}

void WaveFillPlateaus(void) {
  int level = 0;
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) {
    if (k % PAL_PLATEAU_WIDTH == 0) {
      int s = RandomNext();  // the sign is drawn before the magnitude
      int m = RandomNext() % PAL_WAVE_PEAK;
      level = s % 2 == 0 ? m : -m;
    }
    waveTable[k] = static_cast<int16_t>(level);
  }
  waveTable[0] = waveTable[PAL_WAVE_LENGTH - 1];
  for (int pass = 0; pass < PAL_PLATEAU_PASSES; pass++) WaveSmoothPass();
}

void WaveAddSpikes(PaletteAnimator* animator) {
  if (!animator->coarse) return;
  int n = RandomNext() % 85 + 32;
  int passes = RandomNext() % 48 + 48;
  for (int i = 0; i < n; i++) {
    int k = RandomNext() % 2040 + 4;
    int16_t v = static_cast<int16_t>(RandomNext() % PAL_WAVE_PEAK);
    waveTable[k + 1] = v;
    waveTable[k] = v;
    waveTable[k - 1] = v;
  }
  for (int pass = 0; pass < passes; pass++) WaveSmoothPass();
}

void PaletteGenerate(PaletteAnimator* animator) {
  if (animator == NULL) return;
  animator->nextChangeTime = GetTickCount() + static_cast<uint32_t>(animator->durationMs);

  if (animator->waveLocked == 0) {
    switch (RandomNext() % 5) {
      case 0:
        WaveFillTriangle();
        WaveAddSpikes(animator);
        break;
      case 1:
        WaveFillPlateaus();  // never with spikes
        break;
      default:
        WaveCopySine();
        WaveAddSpikes(animator);
        break;
    }
  }

  for (int c = 0; c < 3; c++) {
    animator->waveFreq[c] = RandomNext() % animator->frequencyRange + 2;
    animator->wavePhase[c] = RandomNext() % PAL_ENTRY_COUNT;
    animator->wavePos[c] = 0;
  }
  animator->fadeFreq = static_cast<int16_t>(RandomNext() % 15 + 5);

  for (int i = 0; i < PAL_ENTRY_COUNT; i++) PaletteComputeEntry(animator, i);

  if (animator->rampMode) {
    PaletteApplyRamp(animator);
    animator->rotating = 1;
  } else {
    animator->rotating = 0;
  }
}

void PaletteComputeComponent(PaletteAnimator* animator, int channel, int entry) {
  int32_t p = animator->wavePos[channel];
  // All operands are non-negative; unsigned arithmetic keeps the index in
  // the table even should the product outgrow 32 bits.
  uint32_t index = (uint32_t(animator->waveFreq[channel]) * uint32_t(p) +
                    uint32_t(animator->wavePhase[channel])) %
                   PAL_WAVE_LENGTH;
  int value = std::abs(int(waveTable[index])) >> PAL_COMPONENT_SHIFT;

  if (animator->fadeMode) {
    uint32_t fadeIndex = (uint32_t(animator->fadeFreq) * uint32_t(p)) % PAL_WAVE_LENGTH;
    long double magnitude = std::abs(int(SineTable[fadeIndex]));
#if PAL_EXTENDED_FACTORS
    long double e = magnitude * PAL_FADE_SCALE;
#else
    float e = static_cast<float>(magnitude * PAL_FADE_SCALE);
#endif
    value = static_cast<int>(static_cast<long double>(value) * e);  // 0..127
  }

  animator->current[channel][entry] = static_cast<uint8_t>(value);
  animator->wavePos[channel] = static_cast<int32_t>(uint32_t(p) + 1);
}

void PaletteComputeEntry(PaletteAnimator* animator, int entry) {
  for (int c = 0; c < 3; c++) PaletteComputeComponent(animator, c, entry);
}

void PaletteApplyRamp(PaletteAnimator* animator) {
  // k is formed at extended precision and rounded to single once.
  long double r = RandomNext();
  float k = static_cast<float>(r * PAL_RANDOM_SCALE * animator->rampSpread + animator->rampBase);
#if PAL_EXTENDED_FACTORS
  long double f = 1;
#else
  float f = 1;
#endif
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    if (f > PAL_RAMP_THRESHOLD) {
      for (int c = 0; c < 3; c++) {
        long double product = static_cast<long double>(animator->current[c][i]) * f;
        animator->current[c][i] = static_cast<uint8_t>(static_cast<int>(product));
      }
    } else {
      f = 1;  // the ramp starts again at full brightness after this entry
    }
#if PAL_EXTENDED_FACTORS
    f = f * k;
#else
    f = static_cast<float>(static_cast<long double>(f) * k);
#endif
  }
}
