// What differs between the 32-bit savers and the 16-bit builds: the width of
// the record's flags and the precision of the ramp and fade factors. This
// file is built into the suites of both builds.
#include <cstring>

#include "palette_test_support.h"

#if VARIANT_16BIT
static_assert(sizeof(VARIANT_INT) == 2, "the 16-bit builds keep 16-bit flags");
#else
static_assert(sizeof(VARIANT_INT) == 4, "the 32-bit savers keep 32-bit flags");
#endif
static_assert(sizeof(PaletteAnimator::wavePos) == 12 && sizeof(PaletteAnimator::durationMs) == 4 &&
                  sizeof(PaletteAnimator::entryCount) == 2 && sizeof(PaletteAnimator::rampBase) == 4,
              "these widths are the same in every build");
static_assert(sizeof(PaletteAnimator::current) == 705, "three tables of 235 bytes");

TEST_F(PaletteRecordTest, RampFactorPrecisionOfTheBuild) {
  // k = 1463 / 32767 * 0.2 + 0.6 = 0.60892975; at entry 6 the single-precision
  // factor gives 255 * f = 13.0000002, the extended one 12.9999999.
  std::memset(a.current, 255, sizeof a.current);
  a.rampBase = 0.6f;
  a.rampSpread = 0.2f;
  RandomSeed(20505);  // first draw 1463
  PaletteApplyRamp(&a);
  EXPECT_EQ(a.current[0][1], 155);
  EXPECT_EQ(a.current[0][5], 21);
#if VARIANT_16BIT
  EXPECT_EQ(a.current[0][6], 12);
#else
  EXPECT_EQ(a.current[0][6], 13);
#endif
}

TEST_F(PaletteRecordTest, FadeFactorPrecisionOfTheBuild) {
  // |SineTable[145]| = 7095 and a component of 254: 254 * 7095 / 32766 is
  // exactly 55, but the single-precision 1/32766 lies just below the true
  // value. Kept at extended precision the product is 54.9999998; rounded to
  // single precision the factor lands above, and the product is 55.0000003.
  for (int16_t& w : table) w = 254 << 6;
  a.fadeMode = 1;
  a.fadeFreq = 5;
  a.wavePos[0] = 29;
  PaletteComputeComponent(&a, 0, 0);
#if VARIANT_16BIT
  EXPECT_EQ(a.current[0][0], 54);
#else
  EXPECT_EQ(a.current[0][0], 55);
#endif
}
