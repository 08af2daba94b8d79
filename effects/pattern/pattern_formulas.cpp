// The 21 formulas that turn a pixel's row and column profile values into a
// palette index, evaluated for one row at a time.
#include <cstdlib>

#include "effects/pattern/pattern.h"
#include "palette/palette.h"

// W(v): the wave table at the integer part of the non-negative v, taken as
// 16 bits. That value turns negative only past 6553 pixels (v = coordinate /
// frequency, the frequency at least 0.2); the unsigned remainder then keeps
// the index inside the table, where a signed one would not.
static inline int32_t PatternWave(float v) {
  const int16_t t = (int16_t)(int32_t)v;
  return waveTable[(uint16_t)t % PAL_WAVE_LENGTH];
}

// idx(v)
static inline int32_t PatternIndex(int32_t v, int32_t s) { return (v >> s) % PAL_ENTRY_COUNT; }

// The mirrored variants that a band value of 1, 2 or 3 selects in types 1,
// 4, 7 and 15; 0 keeps v.
static inline int32_t PatternBandVariant(int32_t band, int32_t v, int32_t r, int32_t c,
                                         int32_t rm, int32_t cm, bool magnitude) {
  int32_t w;
  switch (band) {
    case 1:
      w = rm + cm;
      break;
    case 2:
      w = rm + c;
      break;
    case 3:
      w = r + cm;
      break;
    default:
      return v;
  }
  return magnitude ? std::abs(w) : w;
}

void PatternComputeRow(int32_t y) {
  PatternEngine& pe = patternEngine;
  const PatternProfile row = pe.rowProfile;
  const PatternProfile column = pe.columnProfile;
  const int32_t lastColumn = pe.lastColumn;
  const int32_t lastRow = pe.lastRow;
  const int32_t n = pe.waveCount;
  const int32_t type = pe.patternType;
  const int32_t t = pe.bandLength;

  // Per row: the row's own wave samples of types 6 to 8 and the grid value
  // q, both from the undistorted row.
  if (type >= 6 && type <= 8) {
    for (int32_t i = n - 1; i >= 0; i--) {
      pe.rowWaveSample[i] = (int16_t)PatternWave((float)y / pe.rowFrequency[i]);
    }
  }
  const int32_t q = (int16_t)(int32_t)((float)y * pe.gridFactorY) % PAL_ENTRY_COUNT;

  // Types 16 and 20 alternate between waves 0 and 1. A single-wave picture
  // has drawn no frequencies for wave 1 (they are older values, or 0 before
  // any picture of two waves, which would divide by 0), so it samples wave 0
  // in both variants.
  const int32_t second = n > 1 ? 1 : 0;

  // The alternation flag of types 10 and 15 to 20: the rightmost pixel of an
  // odd row takes the set variant, then the variants take turns.
  int32_t p = y & 1;

  for (pe.currentColumn = lastColumn; pe.currentColumn >= 0; pe.currentColumn--) {
    const int32_t x = pe.currentColumn;
    int32_t xd = x;
    int32_t yd = y;
    if (pe.distortOn) PatternDistort(&xd, &yd, pe.distortMode);

    const int32_t r = row[yd];
    const int32_t c = column[xd];
    const int32_t rm = row[lastRow - yd];
    const int32_t cm = column[lastColumn - xd];
    const int32_t s = pe.shift;
    int32_t v;
    int32_t value;

    switch (type) {
      case 0:
        value = PatternIndex(r + c, s);
        break;
      case 1:
        v = r + c;
        v = PatternBandVariant((v / t) % 4, v, r, c, rm, cm, false);
        value = PatternIndex(v, s);
        break;
      case 2:
      case 5: {
        const int32_t g = (int16_t)(int32_t)((float)xd * pe.gridFactorX) % PAL_ENTRY_COUNT;
        v = type == 2 ? r + c : std::abs(r + c);
        value = ((v >> s) % 20 + (g ^ q) / pe.bandDivisor) % PAL_ENTRY_COUNT;
        break;
      }
      case 3:
        value = PatternIndex(std::abs(r + c), s);
        break;
      case 4:
        v = std::abs(r + c);
        v = PatternBandVariant((v / t) % 4, v, r, c, rm, cm, true);
        value = PatternIndex(v, s);
        break;
      case 6:
      case 7:
      case 8: {
        // A: the average over the waves of the column's sample plus the
        // row's, each sum taken by magnitude.
        int32_t sum = 0;
        for (int32_t i = 0; i < n; i++) {
          sum += std::abs(PatternWave((float)xd / pe.columnFrequency[i]) + pe.rowWaveSample[i]);
        }
        v = (int16_t)(sum / n);
        if (type == 7) {
          v = PatternBandVariant((v / t) % 4, v, r, c, rm, cm, true);
        } else if (type == 8) {
          const int32_t band = (v / t) % 3;
          if (band == 1) {
            v = std::abs(rm + cm);
          } else if (band == 2) {
            v = std::abs(row[(2 * yd) % lastRow] + column[(2 * xd) % lastColumn]);
          }
        }
        value = PatternIndex(v, s);
        break;
      }
      case 9:
        // The variant follows the undistorted pixel, even in a distorted picture.
        v = r + c;
        v = PatternBandVariant((x + y) % 4, v, r, c, rm, cm, false);
        value = PatternIndex(v, s);
        break;
      case 10:
        value = p ? PatternIndex(std::abs(r + c), s) : PatternIndex(std::abs(rm + cm), s);
        break;
      case 11:
        value = ((std::abs(r + c) >> s) & (std::abs(rm + cm) >> s)) % PAL_ENTRY_COUNT;
        break;
      case 12:
        value = ((std::abs(r + c) >> s) + ((std::abs(rm + cm) >> s) & 15)) % PAL_ENTRY_COUNT;
        break;
      case 13:
        value = ((std::abs(r + c) + std::abs(rm + cm)) >> (s + 1)) % PAL_ENTRY_COUNT;
        break;
      case 14: {
        const int32_t m = 100 * ((r + c) >> (s + 6));
        v = std::abs(row[(yd + m) % lastRow] + column[(xd + m) % lastColumn]);
        value = PatternIndex(v, s);
        break;
      }
      case 15:
        v = p ? std::abs(r + c) : std::abs(rm + cm);
        v = PatternBandVariant((v / t) % 4, v, r, c, rm, cm, true);
        value = PatternIndex(v, s);
        break;
      case 16:
        if (p) {
          v = std::abs(PatternWave((float)yd / pe.rowFrequency[0]) +
                       PatternWave((float)xd / pe.columnFrequency[0]));
        } else {
          v = std::abs(PatternWave((float)yd / pe.rowFrequency[second]) +
                       PatternWave((float)xd / pe.columnFrequency[second]));
        }
        value = (v >> (s + 1)) % PAL_ENTRY_COUNT;
        break;
      case 17:
        if (p) {
          value = ((r + c) >> s) % PAL_ENTRY_COUNT;
        } else {
          const int32_t g = (int16_t)(int32_t)((float)xd * pe.gridFactorX) % PAL_ENTRY_COUNT;
          value = (g ^ q) % PAL_ENTRY_COUNT;
        }
        break;
      case 18:
        // The shift written here stays in force for the following pixels,
        // until the next picture sets its own.
        if (p) {
          pe.shift = 7;
          v = std::abs(r + c);
        } else {
          pe.shift = 5;
          v = std::abs(rm + cm);
        }
        value = (v >> pe.shift) % PAL_ENTRY_COUNT;
        break;
      case 19:
        if (p) {
          // The third term reads the column profile at the row coordinate.
          // Past the block's last entry, which stays 0, it reads 0 as well.
          const int32_t cy = yd <= lastColumn + 1 ? column[yd] : 0;
          value = (std::abs(c + r) >> s) + ((std::abs(cm + rm) >> s) & 7) +
                  ((std::abs(cy + rm) >> s) & 7);
        } else {
          value = (std::abs(rm + cm) >> s) + ((std::abs(cm + r) >> s) & 7) +
                  ((std::abs(c + r) >> s) & 7);
        }
        value %= PAL_ENTRY_COUNT;
        break;
      case 20:
        if (p) {
          v = std::abs(PatternWave((float)yd / pe.rowFrequency[0]) +
                       PatternWave((float)xd / pe.columnFrequency[0]));
        } else {
          // The clear variant ignores the distortion.
          v = std::abs(PatternWave((float)x / pe.columnFrequency[second]) +
                       PatternWave((float)y / pe.rowFrequency[second]));
        }
        value = (v >> (s + 1)) % PAL_ENTRY_COUNT;
        break;
      default:
        value = 0;
        break;
    }

    pe.rowPixels[x] = (uint8_t)value;
    p ^= 1;
  }
}
