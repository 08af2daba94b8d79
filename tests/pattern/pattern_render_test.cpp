// The Pattern renderer on small windows: the passes and their steps, the
// hold, the coarse bands of the palette device, the blocks of a low-colour
// device, the end of a run, and runs whose allocation failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "effects/pattern/pattern.h"
#include "substitute.h"
#include "tests/pattern/pattern_setup.h"

namespace {

int Ceil(int a, int b) { return (a + b - 1) / b; }

class PatternRender : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(20000); }
  void TearDown() override {
    Close();
    SubSetDisplayBits(8);
  }

  void Open(const PatternSetup& setup) {
    OpenEffectCanvas(setup.canvas());
    open = true;
    RandomSeed(4242);
    EffectAllocate();
    EffectStart();
  }
  void Close() {
    if (!open) return;
    EffectEnd();
    CloseEffectCanvas();
    open = false;
  }
  bool Held() const { return GetTickCount() < patternEngine.holdUntil; }

  // Steps until the picture is complete (the hold begins); the block size
  // of every step on the way.
  std::vector<int> DrawPicture() {
    std::vector<int> blocks;
    while (!Held() && blocks.size() < 100000) {
      blocks.push_back(patternEngine.blockSize);
      EffectStep();
    }
    return blocks;
  }

  int IndexAt(int x, int y) const { return SubWindowIndex(saverWindow, x, y); }

  bool open = false;
};

std::vector<int> Passes(int rows, std::initializer_list<int> sizes) {
  std::vector<int> blocks;
  for (int size : sizes) blocks.insert(blocks.end(), (size_t)Ceil(rows, size), size);
  return blocks;
}

// A picture of H rows takes ceil(H/16) + ceil(H/8) + H steps on a palette
// device and ceil(H/16) + ceil(H/8) + ceil(H/2) on a low-colour one.
TEST_F(PatternRender, PassesAndTheirSteps) {
  struct Case {
    int bits, height, last;
  };
  for (Case c : {Case{8, 2, 1}, Case{8, 16, 1}, Case{8, 17, 1}, Case{8, 41, 1}, Case{4, 2, 2},
                 Case{4, 17, 2}, Case{4, 41, 2}}) {
    SubSetDisplayBits(c.bits);
    Open({.width = 12, .height = c.height});
    EXPECT_EQ(DrawPicture(), Passes(c.height, {16, 8, c.last}))
        << c.bits << " bits, height " << c.height;
    // The next picture is chosen when the hold begins.
    EXPECT_EQ(patternEngine.blockSize, 16);
    EXPECT_EQ(patternEngine.currentRow, 0);
    EXPECT_EQ(patternEngine.holdUntil, GetTickCount() + 30000);
    Close();
  }
}

// During the hold the steps only tick the palette, with the wave table
// unlocked; the next picture's first pass starts when the hold is over.
TEST_F(PatternRender, HoldThenTheNextPicture) {
  Open({.width = 40, .height = 9, .type = 0, .delay = 2});
  DrawPicture();
  std::vector<int> before;
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 40; x++) before.push_back(IndexAt(x, y));
  for (int i = 0; i < 50; i++) {
    SubAdvanceTick(39);
    EffectStep();
    EXPECT_EQ(patternEngine.animator->waveLocked, 0);
  }
  std::vector<int> after;
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 40; x++) after.push_back(IndexAt(x, y));
  EXPECT_EQ(before, after);
  EXPECT_EQ(patternEngine.currentRow, 0);

  SubAdvanceTick(50);  // 2000 ms after the hold began
  EffectStep();         // the first pass of 9 rows is one band
  EXPECT_EQ(patternEngine.animator->waveLocked, 1);
  EXPECT_EQ(patternEngine.blockSize, 8);
  std::vector<int> next;
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 40; x++) next.push_back(IndexAt(x, y));
  EXPECT_NE(next, before);
}

// "Delay" 0: the next picture's first pass starts at the next step.
TEST_F(PatternRender, NoDelayStartsTheNextPictureAtTheNextStep) {
  Open({.width = 10, .height = 5, .delay = 0});
  for (int i = 0; i < Ceil(5, 16) + Ceil(5, 8) + 5; i++) EffectStep();
  EXPECT_EQ(patternEngine.blockSize, 16);
  EXPECT_EQ(patternEngine.currentRow, 0);
  EffectStep();  // the first pass of 5 rows is one band
  EXPECT_EQ(patternEngine.blockSize, 8);
  EXPECT_EQ(patternEngine.currentRow, 0);
}

// Width 640, block 16: the band shows the samples of columns 0, 16, ...,
// 608, 39 of them, stretched over columns 0..638; column 639 waits for the
// final pass. Each column shows the sample under its centre: column x
// shows sample (x + 1/2) * 39 / 639, the left one where that centre falls
// on the edge between two.
TEST_F(PatternRender, CoarseBandStretches39SamplesOver639Columns) {
  Open({.width = 640, .height = 20, .type = 0});
  // A picture whose value at column x is x % 235: every sample differs.
  patternEngine.distortOn = 0;
  patternEngine.shift = 6;
  for (int y = 0; y <= 20; y++) patternEngine.rowProfile[y] = 0;
  for (int x = 0; x < 640; x++) patternEngine.columnProfile[x] = (int16_t)((x % 235) * 64);
  EffectStep();

  for (int y : {0, 15}) {
    int k = 0;
    for (int x = 0; x < 639; x++) {
      const int value = IndexAt(x, y) - kFirstAnimatedIndex;
      while (k < 39 && value != (16 * k) % 235) k++;
      ASSERT_LT(k, 39) << "column " << x << " of row " << y << " shows " << value
                       << ", out of order or no sample";
      const int sample = ((2 * x + 1) * 39 - 1) / (2 * 639);
      ASSERT_EQ(value, (16 * sample) % 235) << "column " << x << " of row " << y;
    }
    EXPECT_EQ(k, 38) << "the last sample shown, row " << y;
    EXPECT_EQ(IndexAt(639, y), 0) << "column 639 is still black";
  }
  EXPECT_EQ(IndexAt(0, 16), 0) << "the band is 16 rows high";

  while (!Held()) EffectStep();
  EXPECT_EQ(IndexAt(639, 0) - kFirstAnimatedIndex, 639 % 235);
  EXPECT_EQ(IndexAt(638, 19) - kFirstAnimatedIndex, 638 % 235);
}

// On a low-colour device every band is a row of FillRect blocks, each in
// the colour of its first column's palette entry, up to the last column;
// the finished picture is made of 2 x 2 blocks, and no brush is left over.
// The 4-bit device snaps colours to its 16, so the palette is set to seven
// of them (by index modulo 7, none black), and each band is blackened
// before its step: every pixel it leaves out shows.
TEST_F(PatternRender, LowColourDeviceDrawsBlocks) {
  SubSetDisplayBits(4);
  Open({.width = 21, .height = 9, .type = 19});
  ASSERT_EQ(patternEngine.animator->lowColor, 1);
  const int objects = SubLiveGdiObjects();

  const COLORREF kColours[7] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                                RGB(255, 255, 255)};
  PALETTEENTRY entries[PAL_ENTRY_COUNT];
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    entries[i] = {GetRValue(kColours[i % 7]), GetGValue(kColours[i % 7]),
                  GetBValue(kColours[i % 7]), PC_RESERVED};
  }
  AnimatePalette(animatedPalette, 0, PAL_ENTRY_COUNT, entries);

  std::set<int> blockSizes;
  while (!Held()) {
    const int y = patternEngine.currentRow;
    const int block = patternEngine.blockSize;
    blockSizes.insert(block);
    PatBlt(saverDC, 0, y, 21, block, BLACKNESS);
    EffectStep();
    EXPECT_EQ(SubLiveGdiObjects(), objects);
    for (int x = 0; x <= 20; x++) {
      const int first = x / block * block;
      for (int dy = 0; dy < block && y + dy < 9; dy++) {
        ASSERT_EQ(SubWindowColor(saverWindow, x, y + dy),
                  kColours[patternEngine.rowPixels[first] % 7])
            << "pixel " << x << "," << y + dy << " of a band of " << block;
      }
    }
  }
  EXPECT_EQ(blockSizes, (std::set<int>{2, 8, 16}));
}

// EffectEnd leaves no object, no device context and no memory block, on
// either device, and the window black.
TEST_F(PatternRender, EndReleasesEverything) {
  for (int bits : {8, 4}) {
    SubSetDisplayBits(bits);
    const int objects = SubLiveGdiObjects();
    const int blocks = SubLiveMemoryBlocks();
    const int dcs = SubHeldWindowDCs();
    Open({.width = 17, .height = 11, .delay = 1});
    DrawPicture();
    for (int i = 0; i < 30; i++) EffectStep();
    EffectEnd();
    EXPECT_EQ(SubWindowColor(saverWindow, 5, 5), RGB(0, 0, 0));
    CloseEffectCanvas();
    open = false;
    EXPECT_EQ(SubLiveGdiObjects(), objects) << bits << " bits";
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks) << bits << " bits";
    EXPECT_EQ(SubHeldWindowDCs(), dcs) << bits << " bits";
    EXPECT_EQ(patternEngine.started, 0);
  }
}

// Whichever block cannot be had (the palette engine's three, then the four
// buffers), the run draws nothing, its steps touch no missing block, and
// EffectEnd frees what was obtained. A missing buffer is reported.
TEST_F(PatternRender, FailedAllocationDrawsNothingAndLeaksNothing) {
  for (int failing = 1; failing <= 7; failing++) {
    const int blocks = SubLiveMemoryBlocks();
    const int objects = SubLiveGdiObjects();
    OpenEffectCanvas(PatternSetup{.width = 9, .height = 6}.canvas());
    open = true;
    testing::internal::CaptureStderr();
    SubFailAllocation(failing);
    EffectAllocate();
    EffectStart();
    SubFailAllocation(0);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(PatternBuffersReady()) << "allocation " << failing;
    if (failing >= 4) {
      EXPECT_NE(output.find("Could not allocate buffers"), std::string::npos)
          << "allocation " << failing;
    }
    for (int i = 0; i < 40; i++) EffectStep();
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 9; x++) ASSERT_EQ(IndexAt(x, y), 0) << "allocation " << failing;
    Close();
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks) << "allocation " << failing;
    EXPECT_EQ(SubLiveGdiObjects(), objects) << "allocation " << failing;
  }
  // Those were all of a run's blocks: failing the eighth fails none.
  OpenEffectCanvas(PatternSetup{.width = 9, .height = 6}.canvas());
  open = true;
  SubFailAllocation(8);
  EffectStart();
  SubFailAllocation(0);
  EXPECT_TRUE(PatternBuffersReady());
}

// An area narrower or lower than 2 pixels stays black; nothing reads
// outside its blocks.
TEST_F(PatternRender, AreasUnderTwoPixelsStayBlack) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{1, 6}, Size{6, 1}, Size{1, 1}, Size{0, 4}, Size{4, 0}}) {
    for (int type : {8, 14, 19}) {
      Open({.width = size.width, .height = size.height, .type = type, .delay = 0});
      for (int i = 0; i < 40; i++) EffectStep();
      for (int y = 0; y < size.height; y++)
        for (int x = 0; x < size.width; x++)
          EXPECT_EQ(IndexAt(x, y), 0) << size.width << "x" << size.height << " type " << type;
      Close();
    }
  }
}

}  // namespace
