// The Plasma hooks on a window of the substitute, on the virtual clock:
// what the first step shows, the growing first image every 2000 ms, the
// finished image that waits and the slow one shown when complete, the
// values a new image takes, the order of its draws, a run whose buffers
// cannot be had, and a clean end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/plasma/plasma.h"
#include "substitute.h"
#include "tests/plasma/plasma_setup.h"
#include "tests/support/effect_run.h"
#include "tests/support/golden_picture.h"

namespace {

constexpr DWORD kStart = 50000;

// The picture held in the image buffer, as it would be shown (row 0 of the
// image is the bottom row of the window).
std::vector<int> PlasmaImageIndices(void) {
  std::vector<int> image;
  for (int y = effectSettings.height - 1; y >= 0; y--) {
    for (int x = 0; x < effectSettings.width; x++) {
      const size_t at = static_cast<size_t>(y) * plasmaEngine.imageStride + x;
      image.push_back(plasmaEngine.imageBits[at]);
    }
  }
  return image;
}

class PlasmaRun : public EffectRunTest {
 protected:
  PlasmaRun() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    plasmaEngine = PlasmaEngine{};  // as at program start
  }

  void Open(const PlasmaSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    RandomSeed(seed);
    EffectAllocate();
    EffectStart();
  }

  void Ended(int) override { ExpectClearedWindow(); }

  uint8_t Point(int32_t x, int32_t y) {
    return plasmaEngine.imageBits[static_cast<size_t>(y) * plasmaEngine.imageStride + x];
  }
};

TEST_F(PlasmaRun, FirstStepShowsTheImageAsStartLeftIt) {
  // Index 0 everywhere but the corner (0, 0), the bottom-left pixel, and
  // where the width is a multiple of 4 the corner (width, 0), whose byte is
  // the pixel above it. The areas take more than one step to build.
  struct Case {
    int width, height;
  } cases[] = {{40, 24}, {39, 24}, {41, 25}, {44, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    plasmaEngine = PlasmaEngine{};
    Open({c.width, c.height}, 11);
    std::vector<int> expected(static_cast<size_t>(c.width * c.height), 0);
    expected[static_cast<size_t>((c.height - 1) * c.width)] = Point(0, 0);
    if (c.width % 4 == 0) expected[static_cast<size_t>((c.height - 2) * c.width)] = Point(c.width, 0);
    StepAt(kStart);
    ASSERT_NE(plasmaEngine.stackCount, 0);
    EXPECT_EQ(CanvasIndices(), expected);
    End();
  }
}

TEST_F(PlasmaRun, OneByOneWindowShowsTheCornerAlone) {
  // Four grid points and nothing inside them: the whole grid is dropped at
  // once and the picture is the corner (0, 0).
  Open({1, 1}, 12);
  StepAt(kStart);
  EXPECT_EQ(plasmaEngine.stackCount, 0);
  EXPECT_EQ(plasmaEngine.firstImageShown, 1);
  EXPECT_EQ(CanvasIndices(), std::vector<int>{Point(0, 0)});
}

TEST_F(PlasmaRun, GrowingFirstImageIsShownEvery2000Ms) {
  // 96 x 64 takes some twenty steps of 512 rectangles; one step every
  // 250 ms of virtual time.
  Open({96, 64});
  DWORD lastShown = 0;
  int shows = 0;
  DWORD tick = kStart;
  while (plasmaEngine.firstImageShown == 0) {
    ASSERT_LT(tick, kStart + 60000u);
    std::vector<int> before = PlasmaImageIndices();
    std::vector<int> screenBefore = CanvasIndices();
    StepAt(tick);
    bool due = shows == 0 || tick > lastShown + PLASMA_GROW_BLIT_MS;
    if (plasmaEngine.firstImageShown) {
      EXPECT_EQ(CanvasIndices(), PlasmaImageIndices()) << tick - kStart;
    } else if (due) {
      // Shown as it stood before this step refined it further.
      EXPECT_EQ(CanvasIndices(), before) << tick - kStart;
    } else {
      EXPECT_EQ(CanvasIndices(), screenBefore) << tick - kStart;
    }
    if (due) {
      lastShown = tick;
      shows++;
    }
    tick += 250;
  }
  EXPECT_GE(shows, 3);
}

TEST_F(PlasmaRun, FinishedImageWaitsForItsTime) {
  // 8 x 8 builds within one step; each image lasts 2 s from its start.
  Open({8, 8, 50, 30, 30, 2});
  StepAt(kStart);
  ASSERT_EQ(plasmaEngine.firstImageShown, 1);
  std::vector<int> first = PlasmaImageIndices();
  EXPECT_EQ(CanvasIndices(), first);

  StepAt(kStart + 2000);  // not past its end: waits
  EXPECT_EQ(CanvasIndices(), first);
  EXPECT_EQ(plasmaEngine.stackCount, 0);

  StepAt(kStart + 2001);  // shown again, unchanged, and the next begins
  EXPECT_EQ(CanvasIndices(), first);
  EXPECT_EQ(plasmaEngine.stackCount, 1);
  EXPECT_EQ(plasmaEngine.imageEndTime, kStart + 2001 + 2000);

  StepAt(kStart + 2002);  // built unseen
  EXPECT_EQ(plasmaEngine.stackCount, 0);
  std::vector<int> second = PlasmaImageIndices();
  ASSERT_NE(second, first);
  EXPECT_EQ(CanvasIndices(), first);

  StepAt(kStart + 4001);
  EXPECT_EQ(CanvasIndices(), first);
  StepAt(kStart + 4002);
  EXPECT_EQ(CanvasIndices(), second);
  EXPECT_EQ(plasmaEngine.stackCount, 1);
}

TEST_F(PlasmaRun, SlowImageIsShownWhenComplete) {
  // 96 x 64 takes longer to build at 250 ms a step than its 1 s.
  Open({96, 64, 50, 30, 30, 1});
  DWORD tick = kStart;
  while (plasmaEngine.firstImageShown == 0) {
    StepAt(tick);
    tick += 250;
  }
  ASSERT_EQ(plasmaEngine.stackCount, 1);  // the next build began at once
  std::vector<int> first = CanvasIndices();

  // Built unseen; shown by the step that completes it, which also begins
  // the next image.
  int steps = 0;
  for (;;) {
    ASSERT_LT(steps, 200);
    int stackBefore = plasmaEngine.stackCount;
    StepAt(tick);
    steps++;
    if (CanvasIndices() != first) {
      EXPECT_GT(stackBefore, 0);
      EXPECT_EQ(plasmaEngine.stackCount, 1);
      EXPECT_EQ(plasmaEngine.imageEndTime, tick + 1000);
      break;
    }
    tick += 250;
  }
  EXPECT_GT(steps, 4);  // longer than its 1 s
}

TEST_F(PlasmaRun, NewImageTakesItsValuesFromTheSettings) {
  Open({16, 12, 50, 30, 30, 30, 15, 4, 1});
  EXPECT_EQ(plasmaEngine.roughnessFactor, 2.5f);
  EXPECT_EQ(plasmaEngine.tickPeriodMs, 71);
  EXPECT_EQ(plasmaEngine.gradient, 30);
  EXPECT_EQ(plasmaEngine.imageDurationMs, 30000u);
  EXPECT_EQ(plasmaEngine.imageEndTime, kStart + 30000);
  PaletteAnimator* animator = plasmaEngine.animator;
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->durationMs, 15000);
  EXPECT_EQ(animator->frequencyRange, 30);
  EXPECT_EQ(animator->rampBase, 0.9f);
  EXPECT_EQ(animator->rampSpread, 0.09f);
  EXPECT_EQ(animator->shifted, 1);
  EXPECT_EQ(animator->waveLocked, 0);
  EXPECT_EQ(plasmaEngine.stackCount, 1);
  const PlasmaRect& whole = plasmaEngine.stack[1];
  EXPECT_EQ(whole.x1, 0);
  EXPECT_EQ(whole.y1, 0);
  EXPECT_EQ(whole.x2, 16);
  EXPECT_EQ(whole.y2, 12);

  const BITMAPINFOHEADER& header = plasmaEngine.bitmapInfo->bmiHeader;
  EXPECT_EQ(header.biWidth, 16);
  EXPECT_EQ(header.biHeight, 12);
  EXPECT_EQ(header.biClrUsed, 235u);
  const WORD* table = reinterpret_cast<const WORD*>(&plasmaEngine.bitmapInfo->bmiColors[0]);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[234], 234);
  EXPECT_EQ(plasmaEngine.imageStride, 16);
  EXPECT_EQ(plasmaEngine.imageBytes, 15u * 16u);
}

TEST_F(PlasmaRun, LaterImageDrawsRoughnessThenPaletteThenCorners) {
  // Roughness 100, Smooth, not shifted: a later image draws its factor,
  // then the palette's one coarse flag, then the four corners.
  Open({10, 6, 100, 30, 30, 30, 15, 2, 0}, 3);
  RandomSeed(777);
  int draws[6];
  for (int& d : draws) d = RandomNext();
  RandomSeed(777);
  EffectStart();
  EXPECT_EQ(plasmaEngine.roughnessFactor,
            static_cast<float>((draws[0] % 60 + 20) * static_cast<double>(0.05f)));
  EXPECT_EQ(Point(0, 0), draws[2] % 235);
  EXPECT_EQ(Point(10, 0), draws[3] % 235);
  EXPECT_EQ(Point(10, 6), draws[4] % 235);
  EXPECT_EQ(Point(0, 6), draws[5] % 235);
  EXPECT_EQ(plasmaEngine.animator->coarse, 0);  // Smooth
}

TEST_F(PlasmaRun, FirstImageDrawsTheAnimatorsFlagBeforeTheRoughness) {
  Open({10, 6, 100}, 4242);
  RandomSeed(4242);
  RandomNext();  // the animator's random-events flag
  int roughness = RandomNext() % 60 + 20;
  EXPECT_EQ(plasmaEngine.roughnessFactor, static_cast<float>(roughness * static_cast<double>(0.05f)));
  EXPECT_GE(plasmaEngine.roughnessFactor, 1.0f);
  EXPECT_LE(plasmaEngine.roughnessFactor, 3.95f + 1e-6f);
}

TEST_F(PlasmaRun, FirstPictureMatchesItsGoldenInBothBuilds) {
  // The 16-bit build runs this suite too; both must hold this picture.
  Open({64, 48}, 2024);
  DWORD tick = kStart;
  while (plasmaEngine.firstImageShown == 0) StepAt(tick++);
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 3236831866u));
}

// The image block (1) or the bitmap block (2) after the animator's blocks
// cannot be had.
class PlasmaFailedBuffers : public PlasmaRun, public ::testing::WithParamInterface<int> {};

TEST_P(PlasmaFailedBuffers, RunWithoutBuffersStaysBlackAndEndsClean) {
  OpenEffectCanvas(PlasmaSetup{24, 16}.canvas());
  // How many blocks the animator takes.
  int before = SubLiveMemoryBlocks();
  PaletteAnimator* probe = PaletteCreate(saverDC);
  int animatorBlocks = SubLiveMemoryBlocks() - before;
  PaletteDestroy(probe);
  ASSERT_EQ(SubLiveMemoryBlocks(), before);

  int gdiObjects = SubLiveGdiObjects();
  SubFailAllocation(animatorBlocks + GetParam());
  RandomSeed(9);
  EffectStart();
  SubFailAllocation(0);
  EXPECT_EQ(plasmaEngine.started, 0);
  EXPECT_EQ(plasmaEngine.stackCount, 0);
  ASSERT_NE(plasmaEngine.animator, nullptr);
  EXPECT_EQ(SubLiveMemoryBlocks(), before + animatorBlocks);  // no half of the buffers
  EXPECT_EQ(SubLiveGdiObjects(), gdiObjects + 1);             // the animated palette

  for (DWORD t = 0; t < 5000; t += 500) StepAt(kStart + t);
  for (int index : CanvasIndices()) ASSERT_EQ(index, -kFirstAnimatedIndex);

  // A later start (a module's next start message) gets its buffers and
  // keeps the one animator.
  PaletteAnimator* animator = plasmaEngine.animator;
  EffectStart();
  EXPECT_EQ(plasmaEngine.started, 1);
  EXPECT_EQ(plasmaEngine.animator, animator);
  EXPECT_EQ(SubLiveGdiObjects(), gdiObjects + 1);
  EXPECT_EQ(SubLiveMemoryBlocks(), before + animatorBlocks + 2);

  EffectEnd();
  EXPECT_EQ(plasmaEngine.animator, nullptr);
  CloseEffectCanvas();
}

INSTANTIATE_TEST_SUITE_P(Blocks, PlasmaFailedBuffers, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("ImageBlock")
                                                  : std::string("BitmapBlock");
                         });

}  // namespace
