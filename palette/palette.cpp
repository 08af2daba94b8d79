// The engine-wide state and the settings an effect gives the animator
// before its schemes: the palette mode, the frequency range, the ramp decay.
#include "palette/palette_internal.h"

HPALETTE animatedPalette = NULL;
HPALETTE previousPalette = NULL;
VARIANT_INT rememberedMode = PAL_MODE_RANDOM;
int16_t* waveTable = NULL;
HGLOBAL waveTableHandle = NULL;

void PaletteSetMode(PaletteAnimator* animator, VARIANT_INT mode, VARIANT_INT shifted) {
  if (animator == NULL) return;
  if (mode != PAL_MODE_KEEP) rememberedMode = mode;

  animator->rampMode = 0;
  animator->fadeMode = 0;
  animator->coarse = static_cast<VARIANT_INT>(RandomNext() % 2);
  switch (rememberedMode) {
    case PAL_MODE_RAMP:
      animator->rampMode = 1;
      break;
    case PAL_MODE_FADE:
      animator->fadeMode = 1;
      break;
    case PAL_MODE_SMOOTH:
      animator->coarse = 0;
      break;
    case PAL_MODE_COARSE:
      animator->coarse = 1;
      break;
    default: {  // Random, and any value outside the modes
      int r = RandomNext();
      animator->rampMode = r % 6 == 1 ? 1 : 0;
      if (animator->rampMode == 0) animator->fadeMode = RandomNext() % 6 == 1 ? 1 : 0;
      break;
    }
  }

  animator->shifted = shifted;
  for (int c = 0; c < 3; c++) {
    if (shifted != 0) {
      int s = RandomNext();  // the direction is drawn before the speed
      int m = RandomNext() % 3 + 1;
      animator->scrollStep[c] = s % 2 == 0 ? m : -m;
    } else {
      animator->scrollStep[c] = 1;
    }
  }
}

void PaletteSetFrequencyRange(PaletteAnimator* animator, int16_t range) {
  if (animator == NULL) return;
  animator->frequencyRange = range;
}

void PaletteSetRampDecay(PaletteAnimator* animator, float base, float spread) {
  if (animator == NULL) return;
  animator->rampBase = base;
  animator->rampSpread = spread;
}
