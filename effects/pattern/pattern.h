// The Pattern effect: each picture is computed pixel by pixel from two wave
// profiles, one value per row and one per column, each the average of a few
// waves sampled out of the palette engine's wave table; a per-picture formula
// turns a pixel's profile values into a palette index. The picture is drawn
// in three passes of shrinking blocks, then held.
#pragma once

#include <cstdint>

#include "palette/palette.h"
#include "winapi.h"

#define PATTERN_MAX_WAVES 30       // room kept for the "Waves" setting's upper bound
#define PATTERN_ROW_SAMPLES 32     // entries of rowWaveSample
#define PATTERN_TYPE_LAST 20       // formulas 0..20
#define PATTERN_BITMAP_INFO_BYTES 1064
#define PATTERN_FIRST_BLOCK 16     // block size of the first pass

// The coordinate distortion of about one picture in three.
enum PatternDistortMode {
  PATTERN_DISTORT_RADIAL_SINE = 0,   // sine of the squared distance from the centre
  PATTERN_DISTORT_PROFILE_SINE = 1,  // sine of the pixel's profile sum
  PATTERN_DISTORT_SPLIT_SINE = 2,    // sum of the sines of the row and column values
  PATTERN_DISTORT_RADIAL_SCALE = 3   // the squared distance itself, wrapped to the screen
};

typedef float PatternWaveFrequencies[PATTERN_MAX_WAVES];
typedef int16_t* PatternProfile;

// The effect's state, one per program.
struct PatternEngine {
  PaletteAnimator* animator;
  int32_t started;  // 0 until the first EffectStart of a run
  int16_t lastColumn;
  int16_t lastRow;
  int16_t waveCount;    // N: waves averaged into each profile (1..30)
  int16_t patternType;  // formula of the current picture (0..20)
  uint8_t shift;        // s: 6 or 7, rewritten pixel by pixel by type 18
  int32_t distortOn;
  int32_t distortMode;
  float distortDivisor;
  int16_t bandLength;   // T
  int16_t bandDivisor;  // K
  float gridFactorX;
  float gridFactorY;
  uint16_t columnPhase;
  uint16_t rowPhase;
  PatternWaveFrequencies columnFrequency;
  PatternWaveFrequencies rowFrequency;
  PatternProfile columnProfile;  // entries 0..lastColumn, and one more that stays 0
  PatternProfile rowProfile;     // entries 0..lastRow, and one more that stays 0
  int16_t rowWaveSample[PATTERN_ROW_SAMPLES];
  uint8_t* rowPixels;            // lastColumn + 2 bytes
  BITMAPINFO* rowBitmapInfo;     // header of the one-row bitmap and 235 indices
  int16_t blockSize;             // 16, 8, then 1 (2 on a low-colour display)
  int32_t currentRow;
  int32_t currentColumn;
  uint32_t holdUntil;  // tick count before which nothing is drawn
  int32_t holdMs;
  int32_t tickPeriodMs;
};

extern PatternEngine patternEngine;

int PatternAllocateBuffers(void);
void PatternDistort(int32_t* x, int32_t* y, int32_t mode);

// True while the run has every block it draws with: the animator, the wave
// table and the four buffers.
bool PatternBuffersReady(void);

// Computes row y of the current picture into rowPixels, from the rightmost
// column to the leftmost.
void PatternComputeRow(int32_t y);
