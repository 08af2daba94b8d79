// The Plasma subdivision on plain buffers: the stack bound for large and
// thin areas, the clamps of a displaced midpoint, unset midpoints computed
// again, the smallest grid, and the areas the image cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/plasma/plasma.h"
#include "substitute.h"
#include "winapi.h"

namespace {

// A seed whose first draw is r (the generator's sequence is fixed).
unsigned SeedGivingDraw(int r) {
  for (unsigned seed = 0;; seed++) {
    RandomSeed(seed);
    if (RandomNext() == r) return seed;
  }
}

// A grid of (width + 1) x (height + 1) points in a buffer laid out as the
// effect lays out its image, with the engine pointed at it.
class PlasmaGrid {
 public:
  PlasmaGrid(int32_t width, int32_t height, float roughnessFactor) {
    plasmaEngine = PlasmaEngine{};
    plasmaEngine.imageStride = static_cast<uint16_t>((width + 3) & 0xFFFC);
    bytes_.assign(static_cast<size_t>(height + 3) * plasmaEngine.imageStride, 0);
    plasmaEngine.imageBits = bytes_.data();
    plasmaEngine.roughnessFactor = roughnessFactor;
  }
  ~PlasmaGrid() { plasmaEngine = PlasmaEngine{}; }

  uint8_t& At(int32_t x, int32_t y) {
    return bytes_[static_cast<size_t>(y) * plasmaEngine.imageStride + static_cast<size_t>(x)];
  }

  // Builds a whole picture as the steps do (pop, subdivide) and returns the
  // largest stack index reached.
  int Build(int32_t width, int32_t height) {
    plasmaEngine.stackCount = 0;
    PlasmaPushRect(0, 0, width, height);
    At(0, 0) = static_cast<uint8_t>(RandomNext() % 235);
    At(width, 0) = static_cast<uint8_t>(RandomNext() % 235);
    At(width, height) = static_cast<uint8_t>(RandomNext() % 235);
    At(0, height) = static_cast<uint8_t>(RandomNext() % 235);
    int peak = plasmaEngine.stackCount;
    while (plasmaEngine.stackCount != 0) {
      PlasmaRect rect = plasmaEngine.stack[plasmaEngine.stackCount--];
      PlasmaSubdivide(rect.x1, rect.y1, rect.x2, rect.y2);
      if (plasmaEngine.stackCount > peak) peak = plasmaEngine.stackCount;
    }
    return peak;
  }

 private:
  std::vector<uint8_t> bytes_;
};

struct AreaCase {
  int32_t width;
  int32_t height;
};

class PlasmaStackBound : public ::testing::TestWithParam<AreaCase> {};

TEST_P(PlasmaStackBound, DepthFirstRefinementStaysInTheStack) {
  const AreaCase area = GetParam();
  PlasmaGrid grid(area.width, area.height, 2.5f);
  RandomSeed(1234);
  int peak = grid.Build(area.width, area.height);

  int32_t longest = area.width > area.height ? area.width : area.height;
  int levels = longest > 1 ? static_cast<int>(std::ceil(std::log2(static_cast<double>(longest)))) : 0;
  EXPECT_LE(peak, PLASMA_STACK_SIZE - 1);
  EXPECT_LE(peak, 1 + 3 * levels);

  // Every point of the picture holds a palette index.
  int64_t outOfRange = 0;
  for (int32_t y = 0; y < area.height; y++) {
    for (int32_t x = 0; x < area.width; x++) outOfRange += grid.At(x, y) > 234;
  }
  EXPECT_EQ(outOfRange, 0);
}

// An 8K display and thin areas, whose rectangles of height (or width) 0
// and 1 go on splitting along the long side down to single pixels.
INSTANTIATE_TEST_SUITE_P(
    Areas, PlasmaStackBound,
    ::testing::Values(AreaCase{1, 1}, AreaCase{3, 5}, AreaCase{7680, 4320}, AreaCase{7680, 2},
                      AreaCase{2, 4320}),
    [](const ::testing::TestParamInfo<AreaCase>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(PlasmaStackBound, PowerOfTwoSidesFillTheStackToTheBound) {
  // The first descent of a 2^k grid takes every level's last quarter:
  // three waiting quarters per level above the deepest, four at it.
  PlasmaGrid grid(1024, 1024, 2.5f);
  RandomSeed(7);
  EXPECT_EQ(grid.Build(1024, 1024), 1 + 3 * 10);
}

#if !VARIANT_16BIT
TEST(PlasmaStackBound, TallestAreaTheImageHoldsReachesTheLastEntry) {
  // 2 x 65536: sixteen levels, so the first descent fills entries 1..49.
  // (The whole picture of so thin an area takes too long for a test: its
  // rectangles of width 0 and 1 split down the long side to single rows.)
  PlasmaGrid grid(2, 65536, 2.5f);
  RandomSeed(8);
  plasmaEngine.stackCount = 0;
  PlasmaPushRect(0, 0, 2, 65536);
  int peak = 0;
  for (int popped = 0; popped < 1000 && plasmaEngine.stackCount != 0; popped++) {
    PlasmaRect rect = plasmaEngine.stack[plasmaEngine.stackCount--];
    PlasmaSubdivide(rect.x1, rect.y1, rect.x2, rect.y2);
    if (plasmaEngine.stackCount > peak) peak = plasmaEngine.stackCount;
  }
  EXPECT_EQ(peak, PLASMA_STACK_SIZE - 1);
}
#endif

#if !VARIANT_16BIT
// The stride is 16 bits wide and the stack holds 16 levels: a wider or
// taller area is refused as an allocation failure, before any block is
// taken.
TEST(PlasmaAllocateBuffers, RefusesAreasTheImageCannotHold) {
  struct Case {
    int32_t width;
    int32_t height;
    int expected;
  } cases[] = {{65533, 1, 0}, {70000, 4, 0}, {4, 65537, 0}, {4, 70000, 0}, {65532, 1, 1},
               {4, 65536, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    plasmaEngine = PlasmaEngine{};
    EffectSettings settings{static_cast<VARIANT_INT>(c.width), static_cast<VARIANT_INT>(c.height), 50, 30, 30, 30};
    EffectSettings* saved = currentSettings;
    currentSettings = &settings;
    int blocks = SubLiveMemoryBlocks();
    EXPECT_EQ(PlasmaAllocateBuffers(), c.expected);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks + (c.expected ? 2 : 0));
    if (c.expected) {
      EXPECT_EQ(plasmaEngine.imageBytes,
                static_cast<uint32_t>(c.height + 3) * plasmaEngine.imageStride);
      LocalFree(plasmaEngine.bitmapInfo);
      GlobalUnlock(plasmaEngine.imageHandle);
      GlobalFree(plasmaEngine.imageHandle);
    }
    currentSettings = saved;
    plasmaEngine = PlasmaEngine{};
  }
}
#endif

// A midpoint of a horizontal or vertical edge of length 3 with a roughness
// factor of 1: the draw 0 gives the offset -1.5 exactly, the draw 32767 an
// offset just above +1.5; the result truncates toward zero.
struct DisplaceCase {
  const char* name;
  uint8_t endA, endB;
  int32_t length;
  bool vertical;
  int draw;
  uint8_t expected;
};

class PlasmaDisplace : public ::testing::TestWithParam<DisplaceCase> {};

TEST_P(PlasmaDisplace, ClampsAndTruncates) {
  const DisplaceCase c = GetParam();
  PlasmaGrid grid(c.length + 1, c.length + 1, 1.0f);
  int32_t bx = c.vertical ? 0 : c.length;
  int32_t by = c.vertical ? c.length : 0;
  int32_t mx = bx / 2, my = by / 2;
  grid.At(0, 0) = c.endA;
  grid.At(bx, by) = c.endB;
  RandomSeed(SeedGivingDraw(c.draw));
  PlasmaDisplaceMidpoint(0, 0, mx, my, bx, by);
  EXPECT_EQ(grid.At(mx, my), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PlasmaDisplace,
    ::testing::Values(
        DisplaceCase{"BelowZeroBecomesFive", 0, 0, 3, false, 0, 5},        // -1.5 -> -1
        DisplaceCase{"ZeroStaysUnset", 1, 1, 3, false, 0, 0},              // -0.5 -> 0
        DisplaceCase{"HighestIndexKept", 233, 233, 3, false, 32767, 234},  // 234.5
        DisplaceCase{"AboveHighestBecomes230", 234, 234, 3, true, 32767, 230},  // 235.5
        DisplaceCase{"FarBelowBecomesFive", 3, 0, 400, true, 0, 5},
        DisplaceCase{"FarAboveBecomes230", 234, 200, 400, false, 32767, 230},
        DisplaceCase{"MeanOfTheEndsTruncated", 101, 50, 3, false, 0, 73}),  // 75 - 1.5
    [](const ::testing::TestParamInfo<DisplaceCase>& info) { return info.param.name; });

TEST(PlasmaDisplace, ZeroMidpointIsComputedAgainSetOneIsNot) {
  PlasmaGrid grid(4, 4, 1.0f);
  grid.At(0, 0) = 1;
  grid.At(3, 0) = 1;

  // Comes out 0: stays unset.
  RandomSeed(SeedGivingDraw(0));
  PlasmaDisplaceMidpoint(0, 0, 1, 0, 3, 0);
  ASSERT_EQ(grid.At(1, 0), 0);

  // The next rectangle reaching it draws again: 1 + 1.5.
  RandomSeed(SeedGivingDraw(32767));
  PlasmaDisplaceMidpoint(0, 0, 1, 0, 3, 0);
  EXPECT_EQ(grid.At(1, 0), 2);

  // Now set: left alone, and no number is drawn.
  RandomSeed(99);
  int expectedNext = RandomNext();
  RandomSeed(99);
  PlasmaDisplaceMidpoint(0, 0, 1, 0, 3, 0);
  EXPECT_EQ(grid.At(1, 0), 2);
  EXPECT_EQ(RandomNext(), expectedNext);
}

TEST(PlasmaSubdivide, SmallestRectangleIsDropped) {
  // A 1 x 1 window: four grid points, nothing inside them.
  PlasmaGrid grid(1, 1, 2.5f);
  grid.At(0, 0) = 17;
  plasmaEngine.stackCount = 0;
  RandomSeed(5);
  PlasmaSubdivide(0, 0, 1, 1);
  EXPECT_EQ(plasmaEngine.stackCount, 0);
  EXPECT_EQ(grid.At(0, 0), 17);
  EXPECT_EQ(grid.At(1, 0), 0);
  EXPECT_EQ(grid.At(0, 1), 0);
  EXPECT_EQ(grid.At(1, 1), 0);
}

TEST(PlasmaSubdivide, OnePixelWideRectangleIsStillSplit) {
  // x2 - x1 = 1: the short edges' midpoints are corners and stay as they
  // are; the centre (x1, ym) is the left edge's midpoint, then overwritten
  // by the mean of the corners.
  PlasmaGrid grid(1, 4, 1.0f);
  grid.At(0, 0) = 10;
  grid.At(1, 0) = 20;
  grid.At(0, 4) = 30;
  grid.At(1, 4) = 41;
  plasmaEngine.stackCount = 0;
  RandomSeed(3);
  PlasmaSubdivide(0, 0, 1, 4);
  EXPECT_EQ(grid.At(0, 0), 10);
  EXPECT_EQ(grid.At(1, 0), 20);
  EXPECT_EQ(grid.At(0, 2), (10 + 20 + 30 + 41) >> 2);
  EXPECT_NE(grid.At(1, 2), 0);  // the right edge's midpoint
  ASSERT_EQ(plasmaEngine.stackCount, 4);
  // The quarters in push order; the last one is refined first.
  const PlasmaRect expected[] = {{0, 0, 0, 2}, {0, 0, 1, 2}, {0, 2, 1, 4}, {0, 2, 0, 4}};
  for (int i = 0; i < 4; i++) {
    const PlasmaRect& r = plasmaEngine.stack[i + 1];
    EXPECT_EQ(r.x1, expected[i].x1);
    EXPECT_EQ(r.y1, expected[i].y1);
    EXPECT_EQ(r.x2, expected[i].x2);
    EXPECT_EQ(r.y2, expected[i].y2);
  }
}

}  // namespace
