// The pace of an effect's palette, read off the device. A Ramp scheme turns
// by exactly one entry per animation step (entry i takes the colour of entry
// i + 1), so between two moments without a change of scheme the number of
// animation steps is the turn of the colours shown against the scheme's
// tables at the first moment.
//
// Header-only, like the effect canvas: each test program builds it in its
// own variant.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "palette/palette.h"
#include "substitute.h"

// The scheme's tables as they stand now.
struct RampTables {
  uint8_t tables[3][PAL_ENTRY_COUNT];
};

inline RampTables TablesOf(const PaletteAnimator* animator) {
  RampTables t;
  std::memcpy(t.tables, animator->current, sizeof(t.tables));
  return t;
}

// The turn k (0..234) by which the animated entries on the device (hardware
// index 10 + i) show since[c][(i + k) mod 235]; -1 when no turn shows them
// (the palette moved in some other way, or not at all), -2 when several do
// (tables too even to tell).
inline int TurnShown(const RampTables& since) {
  PALETTEENTRY device[256];
  SubGetHardwarePalette(device);
  int found = -1;
  for (int k = 0; k < PAL_ENTRY_COUNT; k++) {
    bool same = true;
    for (int i = 0; i < PAL_ENTRY_COUNT && same; i++) {
      const int j = (i + k) % PAL_ENTRY_COUNT;
      const PALETTEENTRY& e = device[10 + i];
      same = e.peRed == since.tables[0][j] && e.peGreen == since.tables[1][j] &&
             e.peBlue == since.tables[2][j];
    }
    if (!same) continue;
    if (found >= 0) return -2;
    found = k;
  }
  return found;
}

// How many animation steps the palette makes when it is ticked with
// periodMs at each of the given tick counts, from an animator whose next
// tick time is nextTickTime: a tick steps when the count is past the next
// tick time, which is then the count plus the period.
inline int StepsOfTicks(uint32_t nextTickTime, uint32_t periodMs, const std::vector<uint32_t>& at) {
  int steps = 0;
  for (uint32_t tick : at) {
    if (tick > nextTickTime) {
      steps++;
      nextTickTime = tick + periodMs;
    }
  }
  return steps;
}
