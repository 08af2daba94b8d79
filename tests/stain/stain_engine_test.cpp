// The Stain hooks driven directly on a window of the substitute: the growth
// of a picture row by row, its mirrored preview and hold, the formulas
// against the nodes, the random draws, failures and clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "effects/stain/stain.h"
#include "substitute.h"
#include "tests/stain/stain_setup.h"
#include "tests/support/golden_picture.h"

namespace {

#if VARIANT_16BIT
constexpr int kHookDone = -1;  // the 16-bit saver's hooks answer -1
#else
constexpr int kHookDone = 0;
#endif
constexpr int kBlack = -kFirstAnimatedIndex;

// The runtime's generator, to predict the draws of a run from its seed.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

class StainTest : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(100000); }
  void TearDown() override {
    if (open_) Finish();
  }

  void Open(const StainSetup& setup, unsigned seed) {
    RandomSeed(seed);
    OpenEffectCanvas(setup.canvas());
    open_ = true;
  }
  void Start(const StainSetup& setup, unsigned seed = 1) {
    Open(setup, seed);
    ASSERT_EQ(EffectAllocate(), kHookDone);
    EffectStart();
  }
  static void Steps(int n) {
    for (int i = 0; i < n; i++) EffectStep();
  }
  void Finish() {
    EffectEnd();
    CloseEffectCanvas();
    open_ = false;
  }

  bool open_ = false;
};

// ---- A picture's growth --------------------------------------------------

TEST_F(StainTest, APictureTakesHeightMinusOneDrawingStepsAndIsThenHeld) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{8, 2}, Case{7, 3}, Case{9, 6}, Case{16, 11}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Start({.width = c.width, .height = c.height, .delay = 20});
    for (int i = 0; i < c.height - 1; i++) {
      ASSERT_EQ(stainEngine.newImageRequested, 0) << "finished early, at step " << i;
      ASSERT_EQ(stainEngine.row, i);
      EffectStep();
      for (int x = 0; x < c.width - 1; x++) ASSERT_GE(CanvasIndexAt(x, i), 0) << "row " << i;
      EXPECT_EQ(stainEngine.animator->waveLocked, 1);
    }
    EXPECT_EQ(stainEngine.newImageRequested, 1);

    // Held for 20 s on the virtual clock: steps tick the palette only.
    std::vector<int> held = CanvasIndices();
    SubAdvanceTick(19999);
    Steps(5);
    EXPECT_EQ(CanvasIndices(), held);
    EXPECT_EQ(stainEngine.animator->waveLocked, 0);
    SubAdvanceTick(1);
    EffectStep();
    EXPECT_EQ(stainEngine.row, 1) << "the next picture draws its row 0 in the step that starts it";
    EXPECT_EQ(stainEngine.newImageRequested, c.height == 2 ? 1 : 0);
    Finish();
  }
}

TEST_F(StainTest, DelayZeroStartsTheNextPictureAtTheStepAfterTheLastRow) {
  Start({.width = 10, .height = 6, .delay = 0});
  Steps(5);
  ASSERT_EQ(stainEngine.newImageRequested, 1);
  StainNode before = stainNodes[0];
  EffectStep();  // the clock has not moved
  EXPECT_EQ(stainEngine.newImageRequested, 0);
  EXPECT_EQ(stainEngine.row, 1);
  EXPECT_FALSE(stainNodes[0].x == before.x && stainNodes[0].y == before.y &&
               stainNodes[0].weight == before.weight);
}

// After every picture: the last column is black, the bottom row shows row 0
// mirrored (a height of 2 draws one row and no mirror), and every other
// pixel holds a palette index. Halfway, the lower half mirrors the upper.
TEST_F(StainTest, FinishedPicturesHaveABlackLastColumnAndAMirroredBottomRow) {
  struct Case {
    int width, height;
  };
  for (int type = STAIN_FLAT; type <= STAIN_RANDOM; type++) {
    for (Case c : {Case{12, 9}, Case{13, 10}, Case{5, 3}, Case{8, 2}}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(c.width) + "x" +
                   std::to_string(c.height));
      Start({.width = c.width, .height = c.height, .nodes = 3, .type = type, .delay = 0},
            static_cast<unsigned>(type * 31 + c.width));
      const int lastRow = c.height - 1;
      for (int picture = 0; picture < 3; picture++) {
        Steps(lastRow / 2);
        if (picture == 0) {
          for (int r = 0; r < lastRow / 2; r++) {
            for (int x = 0; x < c.width - 1; x++) {
              ASSERT_EQ(CanvasIndexAt(x, lastRow - r), CanvasIndexAt(x, r)) << "preview row " << r;
            }
          }
        }
        Steps(lastRow - lastRow / 2);
        ASSERT_EQ(stainEngine.newImageRequested, 1);
        for (int y = 0; y < c.height; y++) {
          ASSERT_EQ(CanvasIndexAt(c.width - 1, y), kBlack) << "last column, row " << y;
        }
        for (int x = 0; x < c.width - 1; x++) {
          for (int y = 0; y < lastRow; y++) {
            int index = CanvasIndexAt(x, y);
            ASSERT_TRUE(index >= 0 && index < STAIN_INDEX_COUNT) << x << "," << y << ": " << index;
          }
          int expectedBottom = c.height > 2 ? CanvasIndexAt(x, 0) : kBlack;
          ASSERT_EQ(CanvasIndexAt(x, lastRow), expectedBottom) << "bottom row, x " << x;
        }
      }
      Finish();
    }
  }
}

// ---- The formulas --------------------------------------------------------

// A pixel's palette index recomputed from the nodes themselves: the squared
// distances straight from the coordinates, the wrapping of STAIN_BUBBLE2 in
// 64-bit arithmetic cut to 32 bits.
int ExpectedIndex(int x, int y) {
  const StainEngine& e = stainEngine;
  auto distance = [&](int k) -> int64_t {
    int64_t dx = x - stainNodes[k].x;
    int64_t dy = y - stainNodes[k].y;
    return dx * dx + dy * dy;
  };
  auto band = [&](int k) {
    return static_cast<int64_t>(std::sqrt(static_cast<double>(distance(k))) / e.diagonal * 235.0);
  };
  int64_t v = 0;
  switch (e.stainType) {
    case STAIN_FLAT:
      for (int k = 0; k < e.nodeCount; k++) v ^= band(k);
      break;
    case STAIN_GRAVITY:
      for (int k = 0; k < e.nodeCount; k++) v += band(k);
      break;
    case STAIN_WARPED:
      for (int k = 0; k < e.nodeCount; k++) v |= band(k);
      break;
    case STAIN_BUBBLE: {
      int64_t s = 0, t = 0;
      for (int k = 0; k < e.nodeCount; k++) {
        s += stainNodes[k].weight * distance(k);
        t += distance(k);
      }
      v = s / ((t >> 2) != 0 ? (t >> 2) : 1);
      break;
    }
    case STAIN_INTERFERE:
      v = (static_cast<int64_t>(std::floor(x * static_cast<double>(e.stripeX))) % 235) ^
          (static_cast<int64_t>(std::floor(y * static_cast<double>(e.stripeY))) % 235);
      break;
    case STAIN_BUBBLE2: {
      int32_t p = 0, q = 0;
      for (int k = 0; k < e.nodeCount; k++) {
        int64_t dx = stainNodes[k].x - x, dy = stainNodes[k].y - y, d = distance(k);
        if (d == 0) {
          p = q = 0;
          break;
        }
        int64_t w = k + 1 < STAIN_NODE_SLOTS ? stainNodes[k + 1].x : 0;
        int32_t pTerm = static_cast<int32_t>(static_cast<uint32_t>(16 * dx * dx * dy * w));
        int32_t qTerm = static_cast<int32_t>(static_cast<uint32_t>(16 * dx * dy * dy * w));
        p = static_cast<int32_t>(static_cast<uint32_t>(p + pTerm / d));
        q = static_cast<int32_t>(static_cast<uint32_t>(q + qTerm / d));
      }
      int64_t p4 = p >> 4, q4 = q >> 4;
      int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p4 * p4 + q4 * q4));
      v = s < 0 ? 0 : static_cast<int64_t>(std::sqrt(static_cast<double>(s))) >> 7;
      break;
    }
  }
  return static_cast<int>(v % 235);
}

TEST_F(StainTest, EveryPixelFollowsFromTheNodes) {
  struct Case {
    int type, width, height, nodes, rowStride;
    unsigned seed;
  };
  const Case cases[] = {
      {STAIN_FLAT, 40, 30, 3, 1, 11},       {STAIN_GRAVITY, 40, 30, 4, 1, 12},
      {STAIN_WARPED, 40, 30, 2, 1, 13},     {STAIN_INTERFERE, 40, 30, 2, 1, 14},
      {STAIN_BUBBLE, 40, 30, 3, 1, 15},     {STAIN_BUBBLE2, 40, 30, 4, 1, 16},
      {STAIN_BUBBLE2, 37, 29, 2, 1, 17},
      // Nodes next to each other, so that T >> 2 is 0 around them.
      {STAIN_BUBBLE, 3, 3, 2, 1, 18},       {STAIN_BUBBLE, 2, 2, 4, 1, 19},
      // Products far beyond 32 bits.
      {STAIN_BUBBLE2, 640, 480, 4, 1, 20},  {STAIN_BUBBLE2, 640, 480, 3, 1, 21},
      // Sums of weighted distances beyond 32 bits.
      {STAIN_BUBBLE, 1920, 1080, 4, 37, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + ", " + std::to_string(c.nodes) + " nodes");
    Start({.width = c.width, .height = c.height, .nodes = c.nodes, .density = 60, .type = c.type},
          c.seed);
    Steps(c.height - 1);
    int mismatches = 0;
    for (int y = 0; y < c.height - 1; y += c.rowStride) {
      for (int x = 0; x < c.width - 1; x++) {
        int expected = ExpectedIndex(x, y);
        int shown = CanvasIndexAt(x, y);
        if (shown != expected && mismatches++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << shown << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    Finish();
  }
}

TEST_F(StainTest, Bubble2PixelOnANodeHasIndexZero) {
  for (int nodes = 2; nodes <= 4; nodes++) {
    for (unsigned seed = 1; seed <= 8; seed++) {
      SCOPED_TRACE(std::to_string(nodes) + " nodes, seed " + std::to_string(seed));
      Start({.width = 64, .height = 48, .nodes = nodes, .type = STAIN_BUBBLE2}, seed);
      Steps(47);
      for (int k = 0; k < nodes; k++) {
        EXPECT_EQ(CanvasIndexAt(stainNodes[k].x, stainNodes[k].y), 0) << "node " << k;
      }
      Finish();
    }
  }
}

// ---- Random draws ----------------------------------------------------------

TEST_F(StainTest, RandomTypeDrawsNodeCountDensityAndTypeForEveryPicture) {
  struct Case {
    int nodes;
    std::set<int> counts;
  };
  for (const Case& c : {Case{2, {2}}, Case{3, {2, 3}}, Case{4, {2, 3, 4}}}) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes");
    Start({.width = 4, .height = 3, .nodes = c.nodes, .density = 27, .type = STAIN_RANDOM,
           .delay = 0},
          static_cast<unsigned>(c.nodes));
    std::set<int> counts, types;
    EffectStep();
    for (int picture = 0; picture < 300; picture++) {
      ASSERT_EQ(stainEngine.row, 1) << "the picture has just drawn its first row";
      counts.insert(stainEngine.nodeCount);
      types.insert(stainEngine.stainType);
      ASSERT_EQ(stainEngine.density % 5, 0) << stainEngine.density;
      ASSERT_TRUE(stainEngine.density >= 5 && stainEngine.density <= 135) << stainEngine.density;
      Steps(2);  // its second row, then the next picture's first
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    Finish();
  }
}

// The first picture's draws from the seed: one for the palette's creation,
// then for STAIN_RANDOM the count, density and type, then the two stripe
// factors and three per node.
TEST_F(StainTest, FirstPictureDrawsFollowTheSeed) {
  struct Case {
    int type, nodes, density;
  };
  for (Case c : {Case{STAIN_GRAVITY, 3, 27}, Case{STAIN_RANDOM, 4, 13}}) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    const unsigned seed = 4242;
    Start({.width = 320, .height = 200, .nodes = c.nodes, .density = c.density, .type = c.type},
          seed);
    Lcg lcg{seed};
    lcg.Next();  // PaletteCreate's randomEvents
    int nodes = c.nodes, density = c.density, type = c.type;
    if (c.type == STAIN_RANDOM) {
      nodes = lcg.Next() % (nodes - 1) + 2;
      density = (lcg.Next() % density) * 5 + 5;
      type = lcg.Next() % 6;
    }
    EXPECT_EQ(stainEngine.nodeCount, nodes);
    EXPECT_EQ(stainEngine.density, density);
    EXPECT_EQ(stainEngine.stainType, type);
    float scale = static_cast<float>(density) * 0.02f;
    float stripeX = static_cast<float>(lcg.Next()) * 3.0518509e-05f * scale;
    float stripeY = static_cast<float>(lcg.Next()) * 3.0518509e-05f * scale;
    EXPECT_EQ(stainEngine.stripeX, stripeX);
    EXPECT_EQ(stainEngine.stripeY, stripeY);
    EXPECT_EQ(stainEngine.diagonal, 375);  // sqrt(199^2 + 319^2) = 375.98
    for (int k = 0; k < nodes; k++) {
      EXPECT_EQ(stainNodes[k].x, lcg.Next() % 319) << "node " << k;
      EXPECT_EQ(stainNodes[k].y, lcg.Next() % 199) << "node " << k;
      EXPECT_EQ(stainNodes[k].weight, lcg.Next() % 235) << "node " << k;
    }
    EXPECT_TRUE(stainEngine.tickPeriodMs >= 20 && stainEngine.tickPeriodMs <= 49);
    Finish();
  }
}

// ---- Failures and clean-up -----------------------------------------------

// The n-th of the four blocks failing: the message, no palette, nothing
// drawn, nothing left behind. From the fifth allocation on it is the
// palette's creation that fails: the picture is drawn without an animator.
TEST_F(StainTest, AllocationFailureDrawsNothingAndLeavesNothingBehind) {
  for (int failing = 1; failing <= 7; failing++) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    const int blocks = SubLiveMemoryBlocks();
    const int objects = SubLiveGdiObjects();
    Open({.width = 24, .height = 16, .delay = 0}, 5);
    SubFailAllocation(failing);
    testing::internal::CaptureStderr();
    int result = EffectAllocate();
    std::string debugOutput = testing::internal::GetCapturedStderr();
    EffectStart();
    SubFailAllocation(0);
    Steps(40);
    if (failing <= 4) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(debugOutput.find("Could not allocate buffers"), std::string::npos) << debugOutput;
      EXPECT_EQ(stainEngine.animator, nullptr);
      for (int pixel : CanvasIndices()) ASSERT_EQ(pixel, kBlack);
    } else {
      EXPECT_EQ(result, kHookDone);
      EXPECT_EQ(debugOutput.find("Could not allocate buffers"), std::string::npos);
    }
    Finish();
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
    EXPECT_EQ(SubLiveGdiObjects(), objects);
    EXPECT_EQ(SubHeldWindowDCs(), 0);
  }
}

TEST_F(StainTest, EffectEndReleasesEveryBlockObjectAndTheWindowsContext) {
  const int blocks = SubLiveMemoryBlocks();
  const int objects = SubLiveGdiObjects();
  Start({.width = 30, .height = 20, .type = STAIN_RANDOM, .delay = 0});
  EXPECT_EQ(SubHeldWindowDCs(), 1);
  EXPECT_GT(SubLiveGdiObjects(), objects);  // the animated palette
  Steps(60);
  EffectEnd();
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(SubLiveGdiObjects(), objects);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(stainEngine.firstImageDone, 0);
  CloseEffectCanvas();
  open_ = false;
}

// Window sizes without a row or column to draw, and settings that only an
// edited file could hold: no division by zero, no access outside a block.
TEST_F(StainTest, TinyWindowsAndOutOfRangeSettingsDoNotCrash) {
  const StainSetup cases[] = {
      {.width = 1, .height = 1},  {.width = 1, .height = 7}, {.width = 7, .height = 1},
      {.width = 2, .height = 2},  {.width = 0, .height = 0}, {.width = 5, .height = 4, .nodes = 0},
      {.width = 5, .height = 4, .nodes = 1, .type = STAIN_RANDOM},
      {.width = 9, .height = 8, .nodes = 9, .type = STAIN_BUBBLE2},
      {.width = 9, .height = 8, .nodes = -3},
      {.width = 9, .height = 8, .density = 0, .type = STAIN_RANDOM},
      {.width = 9, .height = 8, .density = -5, .type = STAIN_INTERFERE},
      {.width = 9, .height = 8, .density = 30000, .type = STAIN_RANDOM},
      {.width = 9, .height = 8, .type = -2},  {.width = 9, .height = 8, .type = 99},
      {.width = 9, .height = 8, .delay = -5},
  };
  for (const StainSetup& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " nodes " +
                 std::to_string(c.nodes) + " density " + std::to_string(c.density) + " type " +
                 std::to_string(c.type) + " delay " + std::to_string(c.delay));
    Start(c);
    for (int i = 0; i < 30; i++) {
      EffectStep();
      SubAdvanceTick(1000);
    }
    EXPECT_LE(stainEngine.nodeCount, STAIN_MAX_NODES);
    EXPECT_GE(stainEngine.nodeCount, 2);
    Finish();
  }
}

// ---- Both builds draw the same pictures -----------------------------------

// Golden hashes of the first picture of each type; the 16-bit build holds
// its counters in 16 bits and squares through the power function, and must
// give the very same pictures.
TEST_F(StainTest, FirstPicturesMatchTheirGoldenHashesInBothBuilds) {
  const uint32_t golden[] = {1578192919u, 3396201760u, 937688335u, 20492315u,
                             2859192265u, 641845916u,  3157973789u};
  for (int type = STAIN_FLAT; type <= STAIN_RANDOM; type++) {
    // The node array as a program starts: STAIN_BUBBLE2 reads the entry
    // after the last node, which earlier pictures may have written.
    for (StainNode& node : stainNodes) node = StainNode{};
    Start({.width = 48, .height = 36, .nodes = 3, .type = type}, 777);
    Steps(35);
    EXPECT_TRUE(PictureMatchesGolden(saverWindow, golden[type], "type" + std::to_string(type)));
    Finish();
  }
}

}  // namespace
