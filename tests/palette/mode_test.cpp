// The palette mode: the flags and scroll steps PaletteSetMode draws, and the
// remembered mode.
#include "palette_test_support.h"

// rememberedMode as the program loaded it, before any test ran.
static const VARIANT_INT modeAtLoad = rememberedMode;

TEST(PaletteMode, RememberedModeStartsAsRandom) { EXPECT_EQ(modeAtLoad, PAL_MODE_RANDOM); }

namespace {

struct Expected {
  int draws;
  int rampMode, fadeMode, coarse;
  int scrollStep[3];
};

// What the draws after `seed` must give for a mode (as remembered) and a
// shift flag: coarse first, then Random's ramp and fade draws, then a
// sign and a speed per channel.
Expected ExpectedFor(unsigned seed, int mode, int shifted) {
  // Ten numbers cover the longest case: one for coarse, two for Random and six for the shifts make
  // nine.
  std::vector<int> d = DrawsAfterSeed(seed, 10);
  // The coarse draw is made in every mode; modes 2 and 3 then override its result, so the count
  // still starts at 1.
  Expected e{1, 0, 0, d[0] % 2, {1, 1, 1}};
  if (mode == 0) e.rampMode = 1;
  else if (mode == 1) e.fadeMode = 1;
  else if (mode == 2) e.coarse = 0;
  else if (mode == 3) e.coarse = 1;
  else {
    e.rampMode = d[1] % 6 == 1;
    e.draws = 2;
    // The fade draw happens only when the ramp draw missed. A Random mode therefore takes two
    // draws with a ramp and three without, which moves all shift draws after it.
    if (!e.rampMode) e.fadeMode = d[e.draws++] % 6 == 1;
  }
  if (shifted) {
    for (int c = 0; c < 3; c++) {
      int s = d[e.draws++];
      int m = d[e.draws++] % 3 + 1;
      // An even sign draw scrolls forward, an odd one backward. Draws 7 and 4 give m = 4 % 3 + 1 =
      // 2 and a step of -2; a step is never 0.
      e.scrollStep[c] = s % 2 == 0 ? m : -m;
    }
  }
  return e;
}

void ExpectMode(const PaletteAnimator& a, const Expected& e, int draws, const char* what) {
  EXPECT_EQ(draws, e.draws) << what;
  EXPECT_EQ(a.rampMode, e.rampMode) << what;
  EXPECT_EQ(a.fadeMode, e.fadeMode) << what;
  EXPECT_EQ(a.coarse, e.coarse) << what;
  for (int c = 0; c < 3; c++) EXPECT_EQ(a.scrollStep[c], e.scrollStep[c]) << what << " channel " << c;
}

// The first seed from `from` whose draws give Random's ramp (or fade).
unsigned SeedGivingRandom(bool ramp, unsigned from) {
  for (unsigned seed = from;; seed++) {
    std::vector<int> d = DrawsAfterSeed(seed, 3);
    bool isRamp = d[1] % 6 == 1;
    // A seed for the fade must also miss the ramp, because a ramp hit skips the fade draw.
    if (ramp ? isRamp : !isRamp && d[2] % 6 == 1) return seed;
  }
}

}  // namespace

TEST(PaletteMode, DrawsFlagsAndScrollStepsInOrder) {
  struct Case {
    int mode;
    // Values such as 5, -2 and 100 behave as Random.
    int actsAs;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-2, 4}, {100, 4}};
  // The two searched seeds guarantee that Random's ramp and fade branches both run, which the
  // fixed seeds might not.
  unsigned seeds[] = {11, 12, 13, SeedGivingRandom(true, 1), SeedGivingRandom(false, 1)};
  for (const Case& c : cases) {
    for (int shifted : {0, 1}) {
      for (unsigned seed : seeds) {
        PaletteAnimator a{};
        int draws = CountDraws(seed, [&] { PaletteSetMode(&a, c.mode, shifted); });
        std::string what = "mode " + std::to_string(c.mode) + " shifted " +
                           std::to_string(shifted) + " seed " + std::to_string(seed);
        ExpectMode(a, ExpectedFor(seed, c.actsAs, shifted), draws, what.c_str());
        EXPECT_EQ(a.shifted, shifted);
        // The mode is remembered as passed in, 100 and not 4, even where it acts as Random.
        EXPECT_EQ(rememberedMode, c.mode);
      }
    }
  }
}

TEST(PaletteMode, WithoutShiftTheStepsAreOneAndDrawNothing) {
  PaletteAnimator a{};
  EXPECT_EQ(CountDraws(3, [&] { PaletteSetMode(&a, PAL_MODE_SMOOTH, 0); }), 1);
  EXPECT_EQ(a.scrollStep[0], 1);
  EXPECT_EQ(a.scrollStep[1], 1);
  EXPECT_EQ(a.scrollStep[2], 1);
  // The shift adds a sign and a speed for three channels: 1 + 2 x 3 = 7.
  EXPECT_EQ(CountDraws(3, [&] { PaletteSetMode(&a, PAL_MODE_SMOOTH, 1); }), 7);
}

TEST(PaletteMode, KeepUsesTheRememberedModeAndRedrawsTheFlags) {
  PaletteAnimator a{};
  PaletteSetMode(&a, PAL_MODE_FADE, 0);
  for (unsigned seed : {21u, 22u}) {
    int draws = CountDraws(seed, [&] { PaletteSetMode(&a, PAL_MODE_KEEP, 1); });
    ExpectMode(a, ExpectedFor(seed, PAL_MODE_FADE, 1), draws, "keep after fade");
    // Keep must not overwrite the remembered mode with its own value.
    EXPECT_EQ(rememberedMode, PAL_MODE_FADE);
  }
  unsigned seed = SeedGivingRandom(false, 100);
  PaletteSetMode(&a, PAL_MODE_RANDOM, 0);
  int draws = CountDraws(seed, [&] { PaletteSetMode(&a, PAL_MODE_KEEP, 0); });
  ExpectMode(a, ExpectedFor(seed, PAL_MODE_RANDOM, 0), draws, "keep after random");
  // Keeping Random repeats the drawing, not the earlier outcome: the fade comes from this seed,
  // whatever the call before had drawn.
  EXPECT_EQ(a.fadeMode, 1);
}

TEST(PaletteMode, SettersStoreTheirValues) {
  PaletteAnimator a{};
  PaletteSetFrequencyRange(&a, 22);
  PaletteSetRampDecay(&a, 0.84f, 0.15f);
  EXPECT_EQ(a.frequencyRange, 22);
  EXPECT_EQ(a.rampBase, 0.84f);
  EXPECT_EQ(a.rampSpread, 0.15f);
}
