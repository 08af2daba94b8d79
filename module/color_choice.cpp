// The host's "Color" list mapped onto the palette engine's mode flags. The
// flags hold for the next colour scheme only: at every later change of
// scheme the engine derives them again from its remembered mode, which only
// the "Random" choice changes.
#include "module/module.h"

void PaletteApplyColorChoice(PaletteAnimator* animator, WORD choice) {
  if (animator == NULL) return;
  animator->shifted = 0;
  animator->fadeMode = 0;
  animator->rampMode = 0;
  animator->coarse = 0;

  switch (choice) {
    case COLOR_SMOOTH:
      break;
    case COLOR_COARSE:
      animator->coarse = 1;
      break;
    case COLOR_FADE:
      animator->fadeMode = 1;
      break;
    case COLOR_FULL_SMOOTH:
      animator->shifted = 1;
      break;
    case COLOR_FULL_COARSE:
      animator->shifted = 1;
      animator->coarse = 1;
      break;
    case COLOR_FULL_FADE:
      animator->shifted = 1;
      animator->fadeMode = 1;
      break;
    case COLOR_TRAILS:
      animator->rampMode = 1;
      break;
    case COLOR_COARSE_TRAILS:
      animator->rampMode = 1;
      animator->coarse = 1;
      break;
    default:  // COLOR_RANDOM and every value above 7: a mode, remembered
      PaletteSetMode(animator, static_cast<VARIANT_INT>(RandomNext() % 5), 0);
      break;
  }

  // The scroll steps as PaletteSetMode makes them: two draws per channel,
  // the sign first, when shifted; +1 without a draw otherwise.
  for (int channel = 0; channel < 3; channel++) {
    if (animator->shifted) {
      int32_t s = RandomNext();
      int32_t m = RandomNext() % 3 + 1;
      animator->scrollStep[channel] = s % 2 == 0 ? m : -m;
    } else {
      animator->scrollStep[channel] = 1;
    }
  }
}
