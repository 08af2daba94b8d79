// PaletteApplyColorChoice: the flags of each choice, the draws it makes for
// the scroll steps, the Random choice and the values above 7, and the
// remembered mode that the later schemes take their flags from.
#include <gtest/gtest.h>

#include "module/module.h"
#include "tests/module/module_call.h"

namespace {

class ColorChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    animator_ = PaletteCreate(call_.dc());
    ASSERT_NE(animator_, nullptr);
  }
  void TearDown() override { PaletteDestroy(animator_); }
  ModuleCall call_{16, 16, 0, 0, 0, 0};
  PaletteAnimator* animator_ = nullptr;
};

struct ChoiceCase {
  WORD choice;
  int shifted, fadeMode, rampMode, coarse;
};

const ChoiceCase kFixedChoices[] = {
    {COLOR_SMOOTH, 0, 0, 0, 0},     {COLOR_COARSE, 0, 0, 0, 1},      {COLOR_FADE, 0, 1, 0, 0},
    {COLOR_FULL_SMOOTH, 1, 0, 0, 0}, {COLOR_FULL_COARSE, 1, 0, 0, 1}, {COLOR_FULL_FADE, 1, 1, 0, 0},
    {COLOR_TRAILS, 0, 0, 1, 0},     {COLOR_COARSE_TRAILS, 0, 0, 1, 1},
};

TEST_F(ColorChoice, FixedChoicesSetTheirFlagsDrawOnlyForShiftAndKeepTheRememberedMode) {
  for (const ChoiceCase& c : kFixedChoices) {
    SCOPED_TRACE(c.choice);
    rememberedMode = PAL_MODE_FADE;
    animator_->shifted = animator_->fadeMode = animator_->rampMode = animator_->coarse = 1;
    RandomSeed(777);
    PaletteApplyColorChoice(animator_, c.choice);
    EXPECT_EQ(animator_->shifted, c.shifted);
    EXPECT_EQ(animator_->fadeMode, c.fadeMode);
    EXPECT_EQ(animator_->rampMode, c.rampMode);
    EXPECT_EQ(animator_->coarse, c.coarse);
    EXPECT_EQ(rememberedMode, PAL_MODE_FADE);

    // Shifted: a sign and a speed per channel, six draws; otherwise none.
    Lcg lcg{777};
    for (int channel = 0; channel < 3; ++channel) {
      if (c.shifted) {
        const int s = lcg.Next();
        const int m = lcg.Next() % 3 + 1;
        EXPECT_EQ(animator_->scrollStep[channel], s % 2 == 0 ? m : -m);
      } else {
        EXPECT_EQ(animator_->scrollStep[channel], 1);
      }
    }
    EXPECT_EQ(RandomNext(), lcg.Next()) << "the choice drew more than its scroll steps";
  }
}

TEST_F(ColorChoice, RandomAndEveryValueAbove7DrawAModeAndRememberIt) {
  for (WORD choice : {WORD{COLOR_RANDOM}, WORD{9}, WORD{0x8000}, WORD{0xFFFF}}) {
    SCOPED_TRACE(choice);
    rememberedMode = PAL_MODE_RANDOM;
    RandomSeed(4242);
    PaletteApplyColorChoice(animator_, choice);
    Lcg lcg{4242};
    const int mode = lcg.Next() % 5;
    EXPECT_EQ(rememberedMode, mode);
    EXPECT_EQ(animator_->shifted, 0);
    for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(animator_->scrollStep[channel], 1);

    // The same flags as PaletteSetMode gives the drawn mode without shift.
    const VARIANT_INT fade = animator_->fadeMode, ramp = animator_->rampMode, coarse = animator_->coarse;
    const int next = RandomNext();
    Lcg replay{4242};
    replay.Next();
    RandomSeed(replay.state);
    PaletteSetMode(animator_, static_cast<VARIANT_INT>(mode), 0);
    EXPECT_EQ(animator_->fadeMode, fade);
    EXPECT_EQ(animator_->rampMode, ramp);
    EXPECT_EQ(animator_->coarse, coarse);
    EXPECT_EQ(RandomNext(), next);
  }
}

TEST_F(ColorChoice, LaterSchemesTakeTheirFlagsFromTheRememberedMode) {
  // A fixed choice after loading: the next change of scheme derives the
  // flags from the remembered Random mode, and keeps the shift.
  rememberedMode = PAL_MODE_COARSE;
  PaletteApplyColorChoice(animator_, COLOR_FULL_FADE);
  PaletteSetMode(animator_, PAL_MODE_KEEP, animator_->shifted);
  EXPECT_EQ(animator_->coarse, 1);
  EXPECT_EQ(animator_->fadeMode, 0);
  EXPECT_EQ(animator_->shifted, 1);
}

}  // namespace
