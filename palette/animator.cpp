// Creation and destruction of the palette animator: its memory blocks, the
// logical palette selected into the effect's device context, and the wave
// table shared with the Pattern effect.
#include <cstddef>

#include "palette/palette_internal.h"

// Room for the LOGPALETTE header and all 235 entries.
#define PAL_LOGPALETTE_BYTES \
  (offsetof(LOGPALETTE, palPalEntry) + PAL_ENTRY_COUNT * sizeof(PALETTEENTRY))

// A zero-initialised moveable block, locked for its whole life. Gives the
// address, or NULL (and no block) when the block cannot be had.
static void* AllocateLocked(DWORD bytes, HGLOBAL* handle) {
  *handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (*handle == NULL) return NULL;
  void* address = GlobalLock(*handle);
  if (address == NULL) {
    GlobalFree(*handle);
    *handle = NULL;
  }
  return address;
}

static void FreeLocked(HGLOBAL handle) {
  GlobalUnlock(handle);
  GlobalFree(handle);
}

PaletteAnimator* PaletteCreate(HDC hdc) {
  // The wave table outlives an animator only if PaletteDestroy was never
  // called; a table made here is given back if the rest cannot be had.
  bool madeWaveTable = false;
  if (waveTable == NULL) {
    waveTable = static_cast<int16_t*>(
        AllocateLocked(PAL_WAVE_LENGTH * sizeof(int16_t), &waveTableHandle));
    if (waveTable == NULL) return NULL;
    madeWaveTable = true;
  }

  HGLOBAL recordHandle;
  PaletteAnimator* animator =
      static_cast<PaletteAnimator*>(AllocateLocked(sizeof(PaletteAnimator), &recordHandle));
  HGLOBAL logPaletteHandle = NULL;
  LOGPALETTE* logPalette = NULL;
  if (animator != NULL) {
    logPalette = static_cast<LOGPALETTE*>(AllocateLocked(PAL_LOGPALETTE_BYTES, &logPaletteHandle));
  }
  if (logPalette == NULL) {
    if (animator != NULL) FreeLocked(recordHandle);
    if (madeWaveTable) {
      FreeLocked(waveTableHandle);
      waveTable = NULL;
      waveTableHandle = NULL;
    }
    return NULL;
  }

  animator->recordHandle = recordHandle;
  animator->crossFading = 0;

  animator->logPaletteHandle = logPaletteHandle;
  animator->logPalette = logPalette;
  PALETTEENTRY* entries = logPalette->palPalEntry;
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    entries[i].peRed = 0;
    entries[i].peGreen = 0;
    entries[i].peBlue = 0;
    entries[i].peFlags = PC_RESERVED;
  }
  logPalette->palNumEntries = PAL_ENTRY_COUNT;
  logPalette->palVersion = 0x300;

  animator->randomEvents = static_cast<VARIANT_INT>(RandomNext() % 2);

  animator->animate = 1;
  animator->lowColor = GetDeviceCaps(hdc, BITSPIXEL) < 8 ? 1 : 0;
  animator->hdc = hdc;

  animator->durationMs = PAL_DEFAULT_DURATION_MS;
  animator->waveLocked = 0;
  animator->shifted = 1;
  animator->coarse = 0;
  animator->rampMode = 0;
  animator->fadeMode = 0;
  animator->nextTickTime = GetTickCount();
  animator->rotating = 0;
  animator->nextChangeTime = 0;
  animator->rampBase = 0.5f;
  animator->rampSpread = 0.4f;
  animator->entryCount = PAL_ENTRY_COUNT;

#if VARIANT_MODULE
  ModuleSetPaletteReleased(0);
#endif

  animatedPalette = CreatePalette(logPalette);
  previousPalette = SelectPalette(hdc, animatedPalette, FALSE);
  RealizePalette(hdc);
  return animator;
}

int PaletteDestroy(PaletteAnimator* animator) {
  if (animator == NULL) return 0;

  if (waveTableHandle != NULL) FreeLocked(waveTableHandle);
  waveTableHandle = NULL;
  waveTable = NULL;

  UnrealizeObject(previousPalette);
  SelectPalette(animator->hdc, previousPalette, FALSE);
  RealizePalette(animator->hdc);
  DeleteObject(animatedPalette);
  animatedPalette = NULL;
  previousPalette = NULL;
#if VARIANT_MODULE
  ModuleSetPaletteReleased(1);
#endif

  FreeLocked(animator->logPaletteHandle);
  // The record lives in the block being freed: take its handle first.
  HGLOBAL recordHandle = animator->recordHandle;
  FreeLocked(recordHandle);
  return 1;
}
