// Helpers of the palette engine's tests: counting the random draws an
// operation makes, and a wave table of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "palette/palette_internal.h"
#include "substitute.h"

// The first n numbers the generator gives after RandomSeed(seed).
inline std::vector<int> DrawsAfterSeed(unsigned seed, int n) {
  RandomSeed(seed);
  std::vector<int> draws(n);
  for (int& d : draws) d = RandomNext();
  return draws;
}

// How many numbers op drew after RandomSeed(seed): the four numbers the
// generator gives after op are found in the sequence from the seed; -1 if
// they are not within the first 20000.
inline int CountDraws(unsigned seed, const std::function<void()>& op) {
  RandomSeed(seed);
  op();
  int next[4];
  for (int& n : next) n = RandomNext();
  std::vector<int> sequence = DrawsAfterSeed(seed, 20004);
  for (int n = 0; n < 20000; n++) {
    if (sequence[n] == next[0] && sequence[n + 1] == next[1] && sequence[n + 2] == next[2] &&
        sequence[n + 3] == next[3])
      return n;
  }
  return -1;
}

// A zeroed record (as a fresh block gives it) and the engine's wave table
// pointed at a buffer of the test, for the routines that need no device.
class PaletteRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTable = waveTable;
    waveTable = table;
  }
  void TearDown() override { waveTable = savedTable; }

  PaletteAnimator a{};
  int16_t table[PAL_WAVE_LENGTH] = {};
  int16_t* savedTable = nullptr;
};
