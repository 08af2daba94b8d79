// Colour schemes: PaletteGenerate's draws, the component computation and the
// brightness ramp of the Ramp mode.
#include <cstring>

#include "palette_test_support.h"

namespace {

// Checks how a colour scheme is drawn and turned into the component tables, on a bare record
// without a device. PaletteGenerate draws a wave shape unless the wave is locked, then a frequency
// and phase per channel and a fade frequency, and fills the entries from the wave table; Ramp mode
// darkens them afterwards. The tests replay the same seed through DrawsAfterSeed to predict each
// stored value. The base SetUp must run first, as it points the engine's wave table at the
// fixture's buffer, which FillWave writes.
class SchemeTest : public PaletteRecordTest {
 protected:
  void SetUp() override {
    PaletteRecordTest::SetUp();
    SubUseVirtualClock(5000);
    a.durationMs = 15000;
    a.frequencyRange = 10;
  }
  void FillWave(int16_t value) {
    for (int16_t& w : table) w = value;
  }
  void FillCurrent(uint8_t value) { std::memset(a.current, value, sizeof a.current); }
};

// The first seed whose first draw picks the given shape.
unsigned SeedForShape(int shape) {
  for (unsigned seed = 1;; seed++)
    if (DrawsAfterSeed(seed, 1)[0] % 5 == shape) return seed;
}

}  // namespace

TEST_F(SchemeTest, LockedWaveDrawsFrequenciesPhasesAndFadeOnly) {
  FillWave(1234);
  a.waveLocked = 1;
  std::vector<int> d = DrawsAfterSeed(4, 7);
  // Two draws for each of three channels and one for the fade, which is drawn even with fadeMode
  // 0; an unlocked wave would add the shape's draws.
  EXPECT_EQ(CountDraws(4, [&] { PaletteGenerate(&a); }), 7);
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(a.waveFreq[c], d[2 * c] % 10 + 2);
    EXPECT_EQ(a.wavePhase[c], d[2 * c + 1] % 235);
    // Each of the 235 entries moves the position on by one.
    EXPECT_EQ(a.wavePos[c], 235);
  }
  EXPECT_EQ(a.fadeFreq, d[6] % 15 + 5);
  EXPECT_EQ(a.nextChangeTime, 20000u);
  EXPECT_EQ(table[100], 1234);  // the shape is kept
  EXPECT_EQ(a.current[0][0], 1234 >> 6);
}

TEST_F(SchemeTest, ShapesAndTheirDraws) {
  struct Case {
    int shape;
    int coarse;
    bool spikes;
  } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, false},
               {0, 1, true},  {1, 1, false}, {2, 1, true},  {4, 1, true}};
  for (const Case& c : cases) {
    unsigned seed = SeedForShape(c.shape);
    std::vector<int> d = DrawsAfterSeed(seed, 2);
    a.coarse = c.coarse;
    int draws = CountDraws(seed, [&] { PaletteGenerate(&a); });
    int shapeDraws = c.shape == 1 ? 70 : 0;
    // The second draw sets a count from 32 to 116, and each unit costs two draws. A remainder of 0
    // gives 2 + 2 x 32 = 66, so 74 in the whole call.
    if (c.spikes) shapeDraws = 2 + 2 * (d[1] % 85 + 32);
    EXPECT_EQ(draws, 1 + shapeDraws + 7) << "shape " << c.shape << " coarse " << c.coarse;
    if (c.spikes) continue;
    if (c.shape == 0) {
      EXPECT_EQ(table[529], 16383);
    } else if (c.shape >= 2) {
      EXPECT_EQ(0, std::memcmp(table, SineTable, sizeof table));
    }
  }
}

TEST_F(SchemeTest, FrequencyRangeOneGivesFrequencyTwo) {
  a.frequencyRange = 1;
  a.waveLocked = 1;
  PaletteGenerate(&a);
  // Any draw modulo 1 is 0, and the offset of 2 remains.
  for (int c = 0; c < 3; c++) EXPECT_EQ(a.waveFreq[c], 2);
}

TEST_F(SchemeTest, RampModeRampsAndRotates) {
  a.waveLocked = 1;
  FillWave(16383);
  a.rampBase = 0.6f;
  // With no spread the ramp factor equals rampBase whatever is drawn, so entry 1 is exactly
  // predictable: 255 x 0.6 = 153.
  a.rampSpread = 0;
  a.rampMode = 0;
  PaletteGenerate(&a);
  EXPECT_EQ(a.rotating, 0);
  EXPECT_EQ(a.current[1][1], 255);
  a.rampMode = 1;
  EXPECT_EQ(CountDraws(8, [&] { PaletteGenerate(&a); }), 8);  // one more, for the ramp
  EXPECT_EQ(a.rotating, 1);
  EXPECT_EQ(a.current[1][1], 153);
}

TEST_F(SchemeTest, ComponentIsTheWaveMagnitudeShiftedBySix) {
  struct Case {
    int16_t wave;
    int component;
  } cases[] = {{16383, 255}, {16320, 255}, {16319, 254}, {-16383, 255}, {64, 1},
               {63, 0},      {-64, 1},     {-63, 0},     {0, 0}};
  a.waveFreq[1] = 3;
  a.wavePhase[1] = 5;
  for (const Case& c : cases) {
    for (int32_t p : {0, 700, 0x40000000}) {  // 3 * 700 + 5 wraps to 57; 3 * 2^30 outgrows int32
      // Unsigned arithmetic keeps the wrap defined. Position 2^30 lands on index 5, just as
      // position 0 does.
      int index = int((3u * uint32_t(p) + 5u) % 2048u);
      table[index] = c.wave;
      a.wavePos[1] = p;
      // The filler exposes a write to a neighbouring entry or channel.
      std::memset(a.current, 0xEE, sizeof a.current);
      PaletteComputeComponent(&a, 1, 17);
      EXPECT_EQ(a.current[1][17], c.component) << "wave " << c.wave << " p " << p;
      EXPECT_EQ(a.current[1][16], 0xEE);
      EXPECT_EQ(a.current[0][17], 0xEE);
      EXPECT_EQ(a.wavePos[1], p + 1);
      // Clearing the sample leaves one non-zero value per round, so a wrong index would read 0.
      table[index] = 0;
    }
  }
}

TEST_F(SchemeTest, EntryComputesRedGreenBlueAndAdvancesEach) {
  WaveFillTriangle();
  for (int c = 0; c < 3; c++) {
    a.waveFreq[c] = 1;
    a.wavePhase[c] = 64 * (c + 1);  // triangle values 1984, 3968, 5952
  }
  PaletteComputeEntry(&a, 9);
  EXPECT_EQ(a.current[0][9], 31);
  EXPECT_EQ(a.current[1][9], 62);
  EXPECT_EQ(a.current[2][9], 93);
  for (int c = 0; c < 3; c++) EXPECT_EQ(a.wavePos[c], 1);
}

TEST_F(SchemeTest, FadeScalesBySineEnvelope) {
  // The envelope index advances by fadeFreq per wave position:
  // |SineTable| 50 -> 0, 11584 -> 90, 16382 -> 127 (or 99 of 200), 3980 -> 30.
  struct Case {
    int16_t fadeFreq;
    int32_t p;
    int16_t wave;
    int component;
  } cases[] = {{5, 0, 16383, 0},  {5, 51, 16383, 90},   {7, 73, 16383, 127},
               {7, 73, 12800, 99}, {7, 281, 16383, 30}, {19, 0, 16383, 0}};
  a.fadeMode = 1;
  for (const Case& c : cases) {
    FillWave(c.wave);
    a.fadeFreq = c.fadeFreq;
    a.wavePos[0] = c.p;
    // For fadeFreq 5 at position 51 the envelope index is 255 and the sine 11584: 255 x 11584 /
    // 32766 = 90.15, cut to 90.
    PaletteComputeComponent(&a, 0, 0);
    EXPECT_EQ(a.current[0][0], c.component) << "fadeFreq " << c.fadeFreq << " p " << c.p;
  }
}

TEST_F(SchemeTest, FadeNeverExceeds127) {
  FillWave(16383);
  a.fadeMode = 1;
  int highest = 0;
  // 5 to 19 are all the fade frequencies PaletteGenerate can draw, and 2048 positions cover a full
  // turn of the table.
  for (int16_t f = 5; f <= 19; f++) {
    a.fadeFreq = f;
    for (int32_t p = 0; p < 2048; p++) {
      a.wavePos[2] = p;
      PaletteComputeComponent(&a, 2, 0);
      highest = std::max(highest, int(a.current[2][0]));
    }
  }
  EXPECT_EQ(highest, 127);
}

TEST_F(SchemeTest, RampRepeatsWhenTheFactorFallsToOneThousandth) {
  struct Case {
    float k;
    // The factor starts at 1 and is multiplied by k per entry. 0.6^13 is about 0.0013 and 0.6^14
    // about 0.0008, so entry 14 starts again at full value.
    int period;
    int second, third;  // entries 1 and 2 of a full-value table
  } cases[] = {{0.6f, 14, 153, 91}, {0.9f, 66, 229, 206}};
  for (const Case& c : cases) {
    // The ramp works in place, so each case needs a fresh table.
    FillCurrent(255);
    a.rampBase = c.k;
    a.rampSpread = 0;
    EXPECT_EQ(CountDraws(1, [&] { PaletteApplyRamp(&a); }), 1);
    for (int ch = 0; ch < 3; ch++) {
      EXPECT_EQ(a.current[ch][1], c.second);
      EXPECT_EQ(a.current[ch][2], c.third);
      for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
        EXPECT_EQ(a.current[ch][i], a.current[ch][i % c.period]) << "k " << c.k << " entry " << i;
        EXPECT_EQ(a.current[ch][i] == 255, i % c.period == 0) << "k " << c.k << " entry " << i;
      }
    }
  }
}

TEST_F(SchemeTest, RampFactorComesFromTheDraw) {
  // k = r / 32767 * spread + base, r the one draw.
  FillCurrent(200);
  a.rampBase = 0.5f;
  a.rampSpread = 0.4f;
  int r = DrawsAfterSeed(31, 1)[0];
  // DrawsAfterSeed has used up the number, so the seed is set again for the ramp to draw the same
  // one.
  RandomSeed(31);
  PaletteApplyRamp(&a);
  double k = r / 32767.0 * 0.4 + 0.5;
  EXPECT_EQ(a.current[0][0], 200);
  // Components are cut to whole numbers, so the result can lie up to 1 below the exact product.
  EXPECT_NEAR(a.current[0][1], 200 * k, 1.0);
  EXPECT_NEAR(a.current[2][2], 200 * k * k, 1.0);
}
