// The sine table and the shapes of the wave table.
#include <cmath>
#include <cstring>

#include "palette_test_support.h"

// Entry k holds 16382 * sin(2 * pi * (k + 1) / 2048), one step ahead of its index, so the peaks
// fall at 511 and 1535, the zeros at 1023 and 2047, and entry 0 is 50 rather than 0.
TEST(SineTable, HoldsTheListedEntries) {
  struct Case {
    int k;
    int value;
  } cases[] = {{0, 50},     {1, 101},    {2, 151},      {3, 201},  {4, 251},
               {5, 302},    {6, 352},    {7, 402},      {511, 16382}, {1023, 0},
               {1535, -16382}, {2047, 0}, {1967, -3980}, {79, 3981}, {1103, -3981}};
  for (const Case& c : cases) EXPECT_EQ(SineTable[c.k], c.value) << "entry " << c.k;
}

TEST(SineTable, EveryOtherEntryIsTheNearestInteger) {
  // Entry 1967 is the one exception: -3980 where the exact value is -3980.5013.
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) {
    // Entries 79, 1103 and 1967 share the magnitude 3980.5013; the first two round to 3981, so
    // only 1967 misses the 0.5 bound.
    if (k == 1967) continue;
    double exact = 16382.0 * std::sin(2 * M_PI * (k + 1) / 2048.0);
    EXPECT_LE(std::fabs(SineTable[k] - exact), 0.5) << "entry " << k;
  }
}

TEST_F(PaletteRecordTest, TriangleRisesAndFallsBy31) {
  WaveFillTriangle();
  struct Case {
    int k;
    int value;
  } cases[] = {{0, 0}, {1, 31}, {528, 16368}, {529, 16383}, {530, 16352},
               {1585, -16353}, {1586, -16383}, {1587, -16352}, {2047, -2092}};
  for (const Case& c : cases) EXPECT_EQ(table[c.k], c.value) << "entry " << c.k;
  for (int k = 1; k < PAL_WAVE_LENGTH; k++) {
    // The rise would reach 529 * 31 = 16399 and is held to 16383, a step of 15. The fall counts on
    // from the clipped value (16383 - 31 = 16352), would reach -16384 and is held to -16383, a
    // step of 30.
    if (k == 529 || k == 1586) continue;  // the clipped peaks
    EXPECT_EQ(std::abs(table[k] - table[k - 1]), 31) << "entry " << k;
  }
}

TEST_F(PaletteRecordTest, SmoothPassWorksInPlaceAndTruncatesTowardZero) {
  table[0] = 30;
  table[5] = 3;
  table[10] = -5;
  table[2046] = 2;
  table[2047] = 7;
  WaveSmoothPass();
  // Each value is averaged with its already smoothed left neighbour:
  // 30 -> 10 -> 3 -> 1 ...; -5 / 3 gives -1, and -2 / 3 gives 0.
  int16_t expected[PAL_WAVE_LENGTH] = {};
  expected[0] = 30;
  expected[1] = 10;
  expected[2] = 3;
  expected[3] = 1;
  expected[4] = 1;  // (1 + 0 + 3) / 3
  expected[5] = 1;  // (1 + 3 + 0) / 3
  expected[9] = -1;
  // (-1 - 5 + 0) / 3; entry 11 then gets -2 / 3, which is 0, so the dip ends here.
  expected[10] = -2;
  expected[2046] = 3;  // (0 + 2 + 7) / 3
  expected[2047] = 7;  // the ends are left alone
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) EXPECT_EQ(table[k], expected[k]) << "entry " << k;
}

TEST_F(PaletteRecordTest, PlateausDrawSignThenLevelEverySixtyEntries) {
  const unsigned seed = 77;
  std::vector<int> d = DrawsAfterSeed(seed, 70);
  int16_t expected[PAL_WAVE_LENGTH];
  for (int k = 0; k < PAL_WAVE_LENGTH; k++) {
    int level = k / 60;  // 35 levels, the last one covering 2040..2047
    int m = d[2 * level + 1] % 16383;
    expected[k] = static_cast<int16_t>(d[2 * level] % 2 == 0 ? m : -m);
  }
  // Entry 0 takes the last level before the smoothing; a pass leaves both ends alone, so they stay
  // equal throughout.
  expected[0] = expected[2047];
  std::memcpy(table, expected, sizeof table);
  // WaveSmoothPass works only on the shared table, so the expectation is smoothed there and copied
  // out before the table is cleared for the real call.
  for (int pass = 0; pass < 110; pass++) WaveSmoothPass();
  std::memcpy(expected, table, sizeof table);

  std::memset(table, 0, sizeof table);
  EXPECT_EQ(CountDraws(seed, [] { WaveFillPlateaus(); }), 70);
  EXPECT_EQ(0, std::memcmp(table, expected, sizeof table));
}

TEST_F(PaletteRecordTest, SpikesOnlyWhenCoarse) {
  WaveFillTriangle();
  int16_t before[PAL_WAVE_LENGTH];
  std::memcpy(before, table, sizeof table);
  a.coarse = 0;
  EXPECT_EQ(CountDraws(5, [&] { WaveAddSpikes(&a); }), 0);
  EXPECT_EQ(0, std::memcmp(table, before, sizeof table));
}

TEST_F(PaletteRecordTest, SpikesDrawCountPassesAndPositions) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // Enough for the largest case, 2 + 2 * 116 = 234 draws.
    std::vector<int> d = DrawsAfterSeed(seed, 300);
    int n = d[0] % 85 + 32;
    int passes = d[1] % 48 + 48;
    ASSERT_GE(n, 32);
    ASSERT_LE(n, 116);
    // Three equal, never negative values per spike, then the smoothing.
    int16_t expected[PAL_WAVE_LENGTH] = {};
    for (int i = 0; i < n; i++) {
      // k runs from 4 to 2043, so a spike stays within entries 3 to 2044. Where spikes overlap the
      // later one overwrites, which makes the draw order matter.
      int k = d[2 + 2 * i] % 2040 + 4;
      int16_t v = static_cast<int16_t>(d[3 + 2 * i] % 16383);
      expected[k - 1] = expected[k] = expected[k + 1] = v;
    }
    std::memcpy(table, expected, sizeof table);
    for (int pass = 0; pass < passes; pass++) WaveSmoothPass();
    std::memcpy(expected, table, sizeof table);

    std::memset(table, 0, sizeof table);
    a.coarse = 1;
    EXPECT_EQ(CountDraws(seed, [&] { WaveAddSpikes(&a); }), 2 + 2 * n) << "seed " << seed;
    EXPECT_EQ(0, std::memcmp(table, expected, sizeof table)) << "seed " << seed;
  }
}
