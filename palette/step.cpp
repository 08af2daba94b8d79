// The animation step: the timed change of scheme with its cross-fade, the
// rotation or channel scroll of the colour tables, the rare random events,
// and the hand-over of the tables to the palette.
#include <cstring>

#include "palette/palette_internal.h"

bool PaletteTickAfter(DWORD now, DWORD when) {
  // The tick count wraps every 49.7 days. Comparing the difference instead of
  // the raw values keeps a time just past the wrap "after" one just before
  // it; a plain comparison would, for one palette duration, start a change
  // of scheme at every step and fade the picture towards black.
  return static_cast<int32_t>(now - when) > 0;
}

void PaletteTick(PaletteAnimator* animator, uint32_t periodMs) {
  if (animator == NULL) return;
  if (!PaletteTickAfter(GetTickCount(), animator->nextTickTime)) return;
  PaletteStep(animator);
  if (animator->randomEvents) PaletteRandomEvent(animator);
  animator->nextTickTime = GetTickCount() + periodMs;
}

void PaletteStep(PaletteAnimator* animator) {
  if (PaletteTickAfter(GetTickCount(), animator->nextChangeTime)) {
    // Change of scheme, whether or not the palette is still animated.
    std::memcpy(animator->crossFadeFrom, animator->current, sizeof animator->current);
    PaletteSetMode(animator, PAL_MODE_KEEP, animator->shifted);
    PaletteGenerate(animator);
    std::memcpy(animator->crossFadeTo, animator->current, sizeof animator->current);
    animator->crossFading = 1;
    animator->crossFadeProgress = 0;
    animator->crossFadeStep = RandomNext() % 8 + 8;
  }

  if (animator->animate == 0) return;
  // The step in progress still reaches the palette when this turns it off.
  animator->animate = static_cast<VARIANT_INT>(GetDeviceCaps(animator->hdc, RASTERCAPS) & RC_PALETTE);

  if (animator->crossFading) {
    uint32_t t = animator->crossFadeProgress;  // 0..255 while the fade runs
    for (int c = 0; c < 3; c++) {
      for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
        uint32_t mix = animator->crossFadeFrom[c][i] * (255 - t) + animator->crossFadeTo[c][i] * t;
        animator->current[c][i] = static_cast<uint8_t>(mix >> 8);
      }
    }
    animator->crossFadeProgress = t + static_cast<uint32_t>(animator->crossFadeStep);
    if (animator->crossFadeProgress > 255) animator->crossFading = 0;
  } else if (animator->rotating) {
    for (int c = 0; c < 3; c++) {
      uint8_t first = animator->current[c][0];
      std::memmove(&animator->current[c][0], &animator->current[c][1], PAL_ENTRY_COUNT - 1);
      animator->current[c][PAL_ENTRY_COUNT - 1] = first;
    }
  } else {
    PaletteScrollChannels(animator);
  }

  PALETTEENTRY* entries = animator->logPalette->palPalEntry;
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    entries[i].peRed = animator->current[0][i];
    entries[i].peGreen = animator->current[1][i];
    entries[i].peBlue = animator->current[2][i];
    entries[i].peFlags = PC_RESERVED;
  }
  AnimatePalette(animatedPalette, 0, PAL_ENTRY_COUNT, entries);
}

void PaletteScrollChannels(PaletteAnimator* animator) {
  for (int c = 0; c < 3; c++) PaletteScrollChannel(animator, c);
}

void PaletteScrollChannel(PaletteAnimator* animator, int channel) {
  uint8_t* values = animator->current[channel];
  int s = animator->scrollStep[channel];
  if (s > 0) {
    // Toward entry 0; the s entries vacated at the top continue the wave.
    for (int i = 0; i <= PAL_ENTRY_COUNT - 1 - s; i++) values[i] = values[i + s];
    for (int i = PAL_ENTRY_COUNT - s; i < PAL_ENTRY_COUNT; i++)
      PaletteComputeComponent(animator, channel, i);
  } else {
    // Toward entry 234, from the top down so that no value is overwritten
    // before it has moved; the vacated bottom entries are computed downward.
    int m = -s;
    for (int i = PAL_ENTRY_COUNT - 1 - m; i >= 0; i--) values[i + m] = values[i];
    for (int i = m - 1; i >= 0; i--) PaletteComputeComponent(animator, channel, i);
  }
}

void PaletteRandomEvent(PaletteAnimator* animator) {
  int r = RandomNext() % PAL_EVENT_ODDS;
  if (r == 0) {
    for (int c = 0; c < 3; c++) animator->scrollStep[c] = -animator->scrollStep[c];
  } else if (r == 1) {
    for (int c = 0; c < 3; c++) animator->wavePos[c] = RandomNext() % PAL_WAVE_LENGTH;
  }
}
