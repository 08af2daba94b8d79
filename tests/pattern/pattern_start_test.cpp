// A new Pattern picture: the parameters in the order of their draws, the
// profiles from the wave table, the Type that draws a formula and a wave
// count for every picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "effects/pattern/pattern.h"
#include "substitute.h"
#include "tests/pattern/pattern_setup.h"

namespace {

std::vector<int> DrawsAfterSeed(unsigned seed, int n) {
  RandomSeed(seed);
  std::vector<int> draws(n);
  for (int& d : draws) d = RandomNext();
  return draws;
}

float Unit(int draw) { return (float)draw * 3.0518509e-5f; }

class PatternStart : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(5000); }
  void TearDown() override { Close(); }

  void Open(const PatternSetup& setup) {
    OpenEffectCanvas(setup.canvas());
    open = true;
    RandomSeed(77);
    EffectAllocate();
    EffectStart();
    ASSERT_TRUE(PatternBuffersReady());
  }
  void Close() {
    if (!open) return;
    EffectEnd();
    CloseEffectCanvas();
    open = false;
  }

  bool open = false;
};

// A later picture draws, in this order: the frequency range, the two
// phases, the two grid factors, the distortion mode, the distortion flag,
// the divisor, the band length and divisor, the shift when the palette is
// coarse or the picture distorts, then two frequencies per wave, column
// first. Nothing else draws.
TEST_F(PatternStart, LaterPictureDrawsItsParametersInOrder) {
  Open({.width = 24, .height = 10, .waves = 3, .type = 5});
  std::set<int> branches;  // coarse * 2 + distortOn
  for (unsigned seed = 1; seed <= 40 || branches.size() < 4; seed++) {
    ASSERT_LT(seed, 400u) << "no seed reached every branch";
    const int coarse = seed % 2;
    patternEngine.animator->coarse = coarse;
    RandomSeed(seed);
    EffectStart();
    const int next = RandomNext();
    std::vector<int> d = DrawsAfterSeed(seed, 40);
    size_t i = 0;
    EXPECT_EQ(patternEngine.animator->frequencyRange, d[i++] % 6 + 2);
    EXPECT_EQ(patternEngine.columnPhase, d[i++] % 235);
    EXPECT_EQ(patternEngine.rowPhase, d[i++] % 235);
    EXPECT_EQ(patternEngine.gridFactorX, (float)(Unit(d[i++]) + 0.05));
    EXPECT_EQ(patternEngine.gridFactorY, (float)(Unit(d[i++]) + 0.05));
    const int mode = d[i++] % 4;
    EXPECT_EQ(patternEngine.distortMode, mode);
    const int distortOn = d[i++] % 3 == 0 ? 1 : 0;
    EXPECT_EQ(patternEngine.distortOn, distortOn);
    const float u = Unit(d[i++]);
    const float divisor = mode == 1 ? u * 25000 + 4000 : mode == 2 ? u * 40000 + 1000
                                                                   : u * 1000000 + 50000;
    EXPECT_EQ(patternEngine.distortDivisor, divisor);
    int bandLength = d[i++] % 12000 + 1;
    EXPECT_EQ(patternEngine.bandDivisor, d[i++] % 12 + 1);
    double base = 0.2;
    int shift = 6;
    if (coarse || distortOn) {
      base = coarse ? 0.6 : 0.4;
      bandLength += 2048;
      shift = d[i++] % 2 + 6;
    }
    EXPECT_EQ(patternEngine.bandLength, bandLength);
    EXPECT_EQ(patternEngine.shift, shift);
    for (int wave = 0; wave < 3; wave++) {
      EXPECT_EQ(patternEngine.columnFrequency[wave], (float)(Unit(d[i++]) * 1.5 + base));
      EXPECT_EQ(patternEngine.rowFrequency[wave], (float)(Unit(d[i++]) * 1.5 + base));
    }
    EXPECT_EQ(next, d[i]) << "seed " << seed << ": another number of draws";
    EXPECT_EQ(patternEngine.blockSize, 16);
    EXPECT_EQ(patternEngine.currentRow, 0);
    branches.insert(coarse * 2 + distortOn);
  }
}

// Entry i of a profile averages the N waves at (phase + i) / frequency,
// by magnitude except in types 3 to 8; the entry behind the last stays 0.
TEST_F(PatternStart, ProfilesAverageTheWavesOfTheWaveTable) {
  for (int type : {0, 5}) {
    Open({.width = 30, .height = 12, .waves = 4, .type = type});
    ASSERT_EQ(patternEngine.waveCount, 4);
    bool sawNegative = false;
    auto expected = [&](uint16_t phase, const float* frequency, int i) {
      int32_t sum = 0;
      for (int wave = 0; wave < 4; wave++) {
        int32_t w = waveTable[(int32_t)((float)(phase + i) / frequency[wave]) % 2048];
        sum += type == 5 ? w : std::abs(w);
      }
      return (int16_t)(sum / 4);
    };
    for (int y = 0; y < 12; y++) {
      EXPECT_EQ(patternEngine.rowProfile[y],
                expected(patternEngine.rowPhase, patternEngine.rowFrequency, y))
          << "type " << type << " row " << y;
    }
    for (int x = 0; x < 30; x++) {
      EXPECT_EQ(patternEngine.columnProfile[x],
                expected(patternEngine.columnPhase, patternEngine.columnFrequency, x))
          << "type " << type << " column " << x;
      sawNegative |= patternEngine.columnProfile[x] < 0;
    }
    EXPECT_EQ(patternEngine.rowProfile[12], 0);
    EXPECT_EQ(patternEngine.columnProfile[30], 0);
    if (type == 0) {
      EXPECT_FALSE(sawNegative);
    }
    Close();
  }
}

// "Type" 21 and anything above it draw the wave count (1..Waves) and then
// the formula (0..20) for every picture.
TEST_F(PatternStart, Type21DrawsWaveCountAndFormulaPerPicture) {
  Open({.width = 6, .height = 4, .waves = 4, .type = 21});
  std::set<int> counts, types;
  for (int picture = 0; picture < 400; picture++) {
    std::vector<int> d = DrawsAfterSeed(1000 + picture, 2);
    RandomSeed(1000 + picture);
    EffectStart();
    EXPECT_EQ(patternEngine.waveCount, d[0] % 4 + 1);
    EXPECT_EQ(patternEngine.patternType, d[1] % 21);
    counts.insert(patternEngine.waveCount);
    types.insert(patternEngine.patternType);
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(types.size(), 21u);
}

TEST_F(PatternStart, Type22ActsAs21) {
  struct Picture {
    int16_t waveCount, patternType;
    std::vector<int16_t> rows;
  };
  auto run = [&](int type) {
    Open({.width = 10, .height = 8, .waves = 5, .type = type});
    Picture p{patternEngine.waveCount, patternEngine.patternType,
              std::vector<int16_t>(patternEngine.rowProfile, patternEngine.rowProfile + 8)};
    Close();
    return p;
  };
  Picture a = run(21);
  Picture b = run(22);
  EXPECT_LE(a.patternType, 20);
  EXPECT_EQ(a.waveCount, b.waveCount);
  EXPECT_EQ(a.patternType, b.patternType);
  EXPECT_EQ(a.rows, b.rows);
}

// The settings reach the engine at every picture: the palette period, the
// hold, the palette duration; mode and shift only at the first.
TEST_F(PatternStart, SettingsOfThePicture) {
  Open({.width = 8, .height = 8, .rate = 38, .type = 7, .delay = 30, .durationSec = 20});
  EXPECT_EQ(patternEngine.tickPeriodMs, 63);
  EXPECT_EQ(patternEngine.holdMs, 30000);
  EXPECT_EQ(patternEngine.animator->durationMs, 20000);
  EXPECT_EQ(patternEngine.patternType, 7);
  EXPECT_EQ(patternEngine.waveCount, 2);
  EXPECT_EQ(patternEngine.animator->shifted, 1);
  EXPECT_EQ(patternEngine.holdUntil, 5000u);  // the first picture is drawn at once

  effectSettings.value2 = 100;
  effectSettings.value4 = 0;
  saverOptions.paletteDurationSec = 3;
  saverOptions.shifted = 0;
  EffectStart();
  EXPECT_EQ(patternEngine.tickPeriodMs, 1);
  EXPECT_EQ(patternEngine.holdMs, 0);
  EXPECT_EQ(patternEngine.animator->durationMs, 3000);
  EXPECT_EQ(patternEngine.animator->shifted, 1);  // not applied again
}

}  // namespace
