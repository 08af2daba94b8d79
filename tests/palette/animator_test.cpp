// Creating and destroying the animator: its memory blocks, its first state,
// the engine-wide wave table, and the choices where memory cannot be had.
#include <cstring>

#include "palette_test_support.h"
#include "gdi/screen.h"

namespace {

// Runs PaletteCreate and PaletteDestroy on a small substitute device and checks what they
// allocate, store, draw and give back. SetUp counts the live blocks and GDI objects once the
// device context exists, so the tests see the animator's share alone. The wave table and the
// remembered mode are globals: the table goes with PaletteDestroy, the mode stays for the next
// animator. TearDown resets the forced allocation failure before later tests run.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SubUseVirtualClock(7000);
    dc = sub::DeviceContextCreate(sub::SurfaceCreate(4, 4));
    blocks = SubLiveMemoryBlocks();
    objects = SubLiveGdiObjects();
  }
  void TearDown() override {
    SubFailAllocation(0);
    sub::DeviceContextDestroy(dc);
  }
  HDC dc = nullptr;
  int blocks = 0;
  int objects = 0;
};

bool AllZero(const void* p, size_t bytes) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < bytes; i++)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

TEST_F(AnimatorTest, CreateMakesThreeLockedBlocksAndDrawsOnce) {
  PaletteAnimator* a = nullptr;
  EXPECT_EQ(CountDraws(3, [&] { a = PaletteCreate(dc); }), 1);
  ASSERT_NE(a, nullptr);
  // DrawsAfterSeed seeds with 3 again, so its first number is the one PaletteCreate drew; the
  // field keeps its parity.
  EXPECT_EQ(a->randomEvents, DrawsAfterSeed(3, 1)[0] % 2);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks + 3);
  EXPECT_EQ(SubLiveGdiObjects(), objects + 1);  // the palette

  // Locking a locked block again returns the same address, which shows that the record is used in
  // place. Each extra lock needs its unlock to keep the count level.
  EXPECT_EQ(GlobalLock(a->recordHandle), a);
  GlobalUnlock(a->recordHandle);
  EXPECT_EQ(GlobalLock(a->logPaletteHandle), a->logPalette);
  GlobalUnlock(a->logPaletteHandle);
  ASSERT_NE(waveTable, nullptr);
  EXPECT_EQ(GlobalSize(waveTableHandle), 4096u);
  EXPECT_TRUE(AllZero(waveTable, 4096));

  EXPECT_EQ(a->logPalette->palVersion, 0x300);
  EXPECT_EQ(a->logPalette->palNumEntries, 235);
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    // AnimatePalette changes only entries flagged PC_RESERVED.
    const PALETTEENTRY& e = a->logPalette->palPalEntry[i];
    EXPECT_TRUE(e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0 && e.peFlags == PC_RESERVED) << i;
  }

  EXPECT_EQ(a->animate, 1);
  EXPECT_EQ(a->lowColor, 0);
  EXPECT_EQ(a->hdc, dc);
  EXPECT_EQ(a->durationMs, 15000);
  EXPECT_EQ(a->shifted, 1);
  EXPECT_EQ(a->nextTickTime, 7000u);
  EXPECT_EQ(a->nextChangeTime, 0u);
  EXPECT_EQ(a->rampBase, 0.5f);
  EXPECT_EQ(a->rampSpread, 0.4f);
  EXPECT_EQ(a->entryCount, 235);
  // The OR is zero only if each of the six fields is zero.
  EXPECT_EQ(a->waveLocked | a->coarse | a->rampMode | a->fadeMode | a->rotating | a->crossFading, 0);
  EXPECT_EQ(a->frequencyRange | a->fadeFreq, 0);
  EXPECT_TRUE(AllZero(a->scrollStep, sizeof a->scrollStep));
  // The check reads on past current, 3 x 705 = 2115 bytes, so it relies on both cross-fade tables
  // following it directly in the record.
  EXPECT_TRUE(AllZero(a->current, 3 * sizeof a->current));  // and both cross-fade tables

  EXPECT_EQ(PaletteDestroy(a), 1);
  EXPECT_EQ(waveTable, nullptr);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
}

TEST_F(AnimatorTest, FailedBlockGivesNullAndGivesBackWhatItTook) {
  for (int failing = 1; failing <= 3; failing++) {  // wave table, record, palette entries
    SubFailAllocation(failing);
    // A non-null start value proves that the null comes from PaletteCreate.
    PaletteAnimator* a = reinterpret_cast<PaletteAnimator*>(1);
    EXPECT_EQ(CountDraws(4, [&] { a = PaletteCreate(dc); }), 0);
    EXPECT_EQ(a, nullptr) << "allocation " << failing;
    EXPECT_EQ(waveTable, nullptr);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
    EXPECT_EQ(SubLiveGdiObjects(), objects);
  }
}

TEST_F(AnimatorTest, NextAnimatorGetsAFreshTableAndTheRememberedMode) {
  PaletteAnimator* a = PaletteCreate(dc);
  PaletteSetMode(a, PAL_MODE_COARSE, 0);
  // Frequencies are drawn modulo this range, which a new animator holds at 0, so it is set before
  // PaletteGenerate.
  PaletteSetFrequencyRange(a, 5);
  PaletteGenerate(a);
  EXPECT_FALSE(AllZero(waveTable, 4096));
  PaletteDestroy(a);

  a = PaletteCreate(dc);
  EXPECT_TRUE(AllZero(waveTable, 4096));
  EXPECT_EQ(rememberedMode, PAL_MODE_COARSE);
  PaletteSetMode(a, PAL_MODE_KEEP, 0);
  EXPECT_EQ(a->coarse, 1);
  PaletteDestroy(a);
}

TEST_F(AnimatorTest, DeviceOfFewerThanEightBitsIsLowColor) {
  struct Case {
    int bits;
    int lowColor;
  } cases[] = {{4, 1}, {8, 0}, {16, 0}};
  for (const Case& c : cases) {
    // The depth is set before the context is made and outlives the test, hence the return to 8 at
    // the end.
    SubSetDisplayBits(c.bits);
    HDC other = sub::DeviceContextCreate(sub::SurfaceCreate(4, 4));
    PaletteAnimator* a = PaletteCreate(other);
    EXPECT_EQ(a->lowColor, c.lowColor) << c.bits << " bits";
    PaletteDestroy(a);
    sub::DeviceContextDestroy(other);
  }
  SubSetDisplayBits(8);
}

TEST(PaletteNull, EveryEntryPointIgnoresANullAnimator) {
  // PaletteSetMode normally stores its mode globally; with a null animator even that must not
  // happen.
  VARIANT_INT mode = rememberedMode;
  EXPECT_EQ(CountDraws(9, [] {
              PaletteSetMode(nullptr, PAL_MODE_RAMP, 1);
              PaletteSetFrequencyRange(nullptr, 3);
              PaletteSetRampDecay(nullptr, 0.5f, 0.1f);
              PaletteGenerate(nullptr);
              PaletteTick(nullptr, 0);
              EXPECT_EQ(PaletteDestroy(nullptr), 0);
            }),
            0);
  EXPECT_EQ(rememberedMode, mode);
}
