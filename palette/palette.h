// The palette animation engine: one logical palette of 235 reserved entries,
// animated from three colour channels sampled out of a 2048-entry wave table.
#pragma once

#include <cstdint>

#include "build_variant.h"
#include "winapi.h"

#define PAL_ENTRY_COUNT 235
#define PAL_WAVE_LENGTH 2048
#define PAL_WAVE_PEAK 16383
#define PAL_SINE_PEAK 16382
#define PAL_DEFAULT_DURATION_MS 15000
#define PAL_EVENT_ODDS 1000

enum PaletteMode {
  PAL_MODE_KEEP = -1,
  PAL_MODE_RAMP = 0,
  PAL_MODE_FADE = 1,
  PAL_MODE_SMOOTH = 2,
  PAL_MODE_COARSE = 3,
  PAL_MODE_RANDOM = 4
};

struct PaletteAnimator {
  LOGPALETTE* logPalette;
  HGLOBAL recordHandle;
  HGLOBAL logPaletteHandle;
  uint8_t current[3][PAL_ENTRY_COUNT];
  uint8_t crossFadeFrom[3][PAL_ENTRY_COUNT];
  uint8_t crossFadeTo[3][PAL_ENTRY_COUNT];
  int32_t wavePos[3];
  int32_t waveFreq[3];
  int32_t wavePhase[3];
  int32_t scrollStep[3];
  uint32_t crossFadeProgress;
  int32_t crossFadeStep;
  int32_t durationMs;
  uint32_t nextChangeTime;
  uint32_t nextTickTime;
  float rampBase;
  float rampSpread;
  int16_t entryCount;
  int16_t frequencyRange;
  int16_t fadeFreq;
  VARIANT_INT waveLocked;
  VARIANT_INT shifted;
  VARIANT_INT fadeMode;
  VARIANT_INT rampMode;
  VARIANT_INT coarse;
  VARIANT_INT randomEvents;
  VARIANT_INT animate;
  VARIANT_INT lowColor;
  VARIANT_INT rotating;
  VARIANT_INT crossFading;
  HDC hdc;
};

// Engine-wide state. The palette handles, the remembered mode and the wave
// table are shared, so one animator exists at a time.
extern HPALETTE animatedPalette;   // the logical palette of 235 reserved entries
extern HPALETTE previousPalette;   // what SelectPalette gave back; restored at the end
extern VARIANT_INT rememberedMode;     // last explicit PaletteSetMode mode; outlives a run
extern int16_t* waveTable;         // the 2048-entry wave table, null while no animator
extern HGLOBAL waveTableHandle;    // its memory block

// The constant sine table: entry k close to 16382 * sin(2 pi (k + 1) / 2048).
extern const int16_t SineTable[PAL_WAVE_LENGTH];

// Every entry point accepts a NULL animator (what PaletteCreate returns when
// its memory cannot be had) and then does nothing.
PaletteAnimator* PaletteCreate(HDC hdc);
int PaletteDestroy(PaletteAnimator* animator);
void PaletteSetMode(PaletteAnimator* animator, VARIANT_INT mode, VARIANT_INT shifted);
void PaletteSetFrequencyRange(PaletteAnimator* animator, int16_t range);
void PaletteSetRampDecay(PaletteAnimator* animator, float base, float spread);
void PaletteGenerate(PaletteAnimator* animator);
void PaletteTick(PaletteAnimator* animator, uint32_t periodMs);
