// Clock, memory blocks, the random generator and the processor flags.
#include <gtest/gtest.h>

#include <cstring>

#include "substitute.h"
#include "winapi.h"

namespace {

// Pins down the substitute's random generator, tick clock, processor flags, global and local
// memory blocks and debug output by calling them and comparing exact results. The generator's
// seed, the clock and the allocation countdown are shared by the whole process, so a test sets
// what it needs first and the fixtures put the clock and the countdown back. The memory tests also
// compare the number of live blocks before and after, so a test there has to free what it
// allocates.
TEST(Random, SeedOneGivesTheRuntimesFirstValues) {
  RandomSeed(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(RandomNext(), value);
}

TEST(Random, ReseedingRepeatsTheSequenceAndStaysInRange) {
  RandomSeed(0xFFFFFFFFu);
  int first[64];
  for (int& v : first) {
    v = RandomNext();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, RAND_MAX_15);
  }
  RandomSeed(0xFFFFFFFFu);
  for (int v : first) EXPECT_EQ(RandomNext(), v);
}

class VirtualClock : public ::testing::Test {
 protected:
  void TearDown() override { SubUseRealClock(); }
};

TEST_F(VirtualClock, StandsStillAndMovesOnlyWhenDriven) {
  SubUseVirtualClock(5000);
  EXPECT_TRUE(SubClockIsVirtual());
  EXPECT_EQ(GetTickCount(), 5000u);
  EXPECT_EQ(GetTickCount(), 5000u);
  SubAdvanceTick(16);
  EXPECT_EQ(GetTickCount(), 5016u);
  SubSetTick(42);
  EXPECT_EQ(GetTickCount(), 42u);
  SubUseRealClock();
  EXPECT_FALSE(SubClockIsVirtual());
}

TEST_F(VirtualClock, WrapsAt32Bits) {
  SubUseVirtualClock(0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010; the bit above the 32nd is lost and 0x10 remains.
  SubAdvanceTick(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  // A duration measured across the wrap comes out right in unsigned math.
  const DWORD start = 0xFFFFFFF0u;
  EXPECT_EQ(GetTickCount() - start, 0x20u);
}

TEST_F(VirtualClock, RuntimeTimeFollowsTheTickInSeconds) {
  SubUseVirtualClock(0);
  // The start value is not assumed to be zero; the checks below use differences from it.
  const int32_t base = RuntimeTime();
  // Whole seconds count, cut and not rounded: 999 ms is still second 0, and 61000 ms is second 61.
  SubSetTick(999);
  EXPECT_EQ(RuntimeTime(), base);
  SubSetTick(61000);
  EXPECT_EQ(RuntimeTime(), base + 61);
  SubUseVirtualClock(0);
  EXPECT_EQ(RuntimeTime(), base);  // reproducible from the start tick
}

TEST(RealClock, NeverRunsBackwardsOverAShortSpan) {
  SubUseRealClock();
  const DWORD a = GetTickCount();
  const DWORD b = GetTickCount();
  // The difference is unsigned, so a clock that stepped back by 1 ms would give 0xFFFFFFFF and
  // fail.
  EXPECT_LT(b - a, 0x80000000u);  // a later reading is never behind
}

TEST(WinFlags, ReportProtectedModeAndCoprocessor) {
  EXPECT_EQ(GetWinFlags(), DWORD{WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87});
}

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = SubLiveMemoryBlocks(); }
  void TearDown() override {
    // Cancels a countdown that a test left unfired; it would otherwise fail an allocation in some
    // later test.
    SubFailAllocation(0);
    EXPECT_EQ(SubLiveMemoryBlocks(), liveBefore_) << "a test leaked memory blocks";
  }
  int liveBefore_ = 0;
};

TEST_F(Memory, ZeroInitIsHonouredAndOtherBlocksAreNotZero) {
  struct Case {
    UINT flags;
    bool zero;
  } cases[] = {{GMEM_MOVEABLE | GMEM_ZEROINIT, true}, {GMEM_FIXED | GMEM_ZEROINIT, true},
               {GMEM_MOVEABLE, false}, {GMEM_FIXED, false}};
  for (const Case& c : cases) {
    HGLOBAL h = GlobalAlloc(c.flags, 4096);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 4096u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    bool allZero = true;
    for (int i = 0; i < 4096; ++i) allZero = allZero && p[i] == 0;
    // A block without the zero flag has to hold at least one byte that is not zero, so code that
    // forgets to initialise its memory is noticed.
    EXPECT_EQ(allZero, c.zero) << "flags " << c.flags;
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
  }
  auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 1064));
  auto* dirty = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, 1064));
  ASSERT_TRUE(zeroed && dirty);
  EXPECT_EQ(zeroed[0] | zeroed[1063], 0);
  EXPECT_NE(dirty[0], 0);
  EXPECT_EQ(LocalFree(zeroed), nullptr);
  EXPECT_EQ(LocalFree(dirty), nullptr);
}

TEST_F(Memory, LockCountsOfMoveableAndFixedBlocks) {
  HGLOBAL moveable = GlobalAlloc(GHND, 16);
  void* p1 = GlobalLock(moveable);
  void* p2 = GlobalLock(moveable);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(GlobalFlags(moveable) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(moveable));   // still locked once
  EXPECT_FALSE(GlobalUnlock(moveable));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(moveable));  // was not locked
  EXPECT_EQ(GlobalFlags(moveable) & GMEM_LOCKCOUNT, 0u);

  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  EXPECT_NE(GlobalLock(fixed), nullptr);
  EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);  // fixed blocks never count
  EXPECT_TRUE(GlobalUnlock(fixed));

  // A locked block is freed all the same.
  GlobalLock(moveable);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST_F(Memory, StaleAndWrongHandlesAreRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_EQ(GlobalFree(h), nullptr);
  HGLOBAL reused = GlobalAlloc(GHND, 64);  // may take the freed slot
  HGLOBAL local = LocalAlloc(LPTR, 8);
  int notAHandle = 0;
  // Three kinds of wrong handle: one already freed, one from the local allocator and a plain
  // address on the stack. GlobalFree reports refusal by returning the handle it was given, and
  // success by returning null.
  for (HGLOBAL bad : {h, local, static_cast<HGLOBAL>(&notAHandle)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), UINT{GMEM_INVALID_HANDLE});
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  EXPECT_NE(GlobalLock(reused), nullptr);  // the live block is untouched
  EXPECT_EQ(GlobalFree(reused), nullptr);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST_F(Memory, LocalFreeOfAnUnknownOrFreedPointerFails) {
  HLOCAL block = LocalAlloc(LPTR, 32);
  ASSERT_NE(block, nullptr);
  int onStack = 0;
  EXPECT_EQ(LocalFree(&onStack), &onStack);
  // An address inside a block is not the block; refusing it leaves the block intact for the proper
  // free that follows.
  EXPECT_EQ(LocalFree(static_cast<char*>(block) + 1), static_cast<char*>(block) + 1);
  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(LocalFree(block), block);  // a second free is refused
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST_F(Memory, TheNthAllocationFailsThenAllocationWorksAgain) {
  // The countdown covers global and local allocations alike.
  SubFailAllocation(3);
  HGLOBAL first = GlobalAlloc(GHND, 8);
  HLOCAL second = LocalAlloc(LPTR, 8);
  // Taken after the two allocations that succeed, so the failed third one has to leave the count
  // as it is here.
  const int liveBefore = SubLiveMemoryBlocks();
  HLOCAL third = LocalAlloc(LPTR, 8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(SubLiveMemoryBlocks(), liveBefore);  // nothing half-made
  // The countdown fires once: with 3, the third allocation fails and the fourth works with no
  // reset in between.
  HGLOBAL fourth = GlobalAlloc(GHND, 8);
  EXPECT_NE(fourth, nullptr);

  SubFailAllocation(1);
  EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
  HGLOBAL fifth = GlobalAlloc(GHND, 8);
  EXPECT_NE(fifth, nullptr);

  SubFailAllocation(2);
  SubFailAllocation(0);  // turned off before it fires
  HLOCAL sixth = LocalAlloc(LPTR, 8);
  // Two allocations are needed here: had the countdown of 2 stayed armed, the sixth would work and
  // this one would fail.
  HLOCAL seventh = LocalAlloc(LPTR, 8);
  EXPECT_TRUE(sixth && seventh);

  for (HGLOBAL h : {first, fourth, fifth}) GlobalFree(h);
  for (HLOCAL h : {second, sixth, seventh}) LocalFree(h);
}

TEST_F(Memory, LiveBlocksCountBothKinds) {
  HGLOBAL g = GlobalAlloc(GHND, 8);
  HLOCAL l = LocalAlloc(LPTR, 8);
  EXPECT_EQ(SubLiveMemoryBlocks(), liveBefore_ + 2);
  GlobalFree(g);
  LocalFree(l);
  EXPECT_EQ(SubLiveMemoryBlocks(), liveBefore_);
}

TEST_F(Memory, ZeroByteBlockHasNothingToLock) {
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, nullptr);
  // A null result does not mean a bad handle here: the block exists, has size 0 and still has to
  // be freed.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_GT(GlobalCompact(0), 1024u * 1024u);
}

TEST(DebugOutput, WritesOneLineToStandardError) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {{"Could not allocate buffers", "Could not allocate buffers\n"},
               {"ends with a newline\n", "ends with a newline\n"},
               {"", "\n"}};
  // The newline is added where the text does not already end in one, so an empty text still gives
  // a line.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    OutputDebugString(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace
