// The module frame on the Stain module: the messages that run nothing, the
// locks of the host's blocks, the describe message's fields, the clear
// message's device context, the library entry points and the palette
// engine's word in the host record.
#include <gtest/gtest.h>

#include "effects/stain/stain.h"
#include "module/module.h"
#include "substitute.h"
#include "tests/module/module_call.h"

namespace {

class ModuleFrame : public ::testing::Test {
 protected:
  void SetUp() override { SubUseVirtualClock(50000); }
  void TearDown() override {
    if (stainColumnTable != nullptr) call_.send(MODULE_END);
  }
  ModuleCall call_{40, 30, 3, 10, 0, 0};
};

TEST_F(ModuleFrame, UnhandledMessagesStoreTheContextUnlockBothBlocksAndRunNothing) {
  const int blocks = SubLiveMemoryBlocks();
  for (WORD message : {WORD{4}, WORD{11}, WORD{13}, WORD{0xFFFF}}) {
    SCOPED_TRACE(message);
    moduleDC = nullptr;
    EXPECT_EQ(call_.send(message), 0);
    EXPECT_EQ(moduleDC, call_.dc());
    EXPECT_EQ(GlobalFlags(call_.record()) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalFlags(call_.settings()) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(stainColumnTable, nullptr);  // no EffectAllocate
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  }
  EXPECT_EQ(call_.indexAt(5, 5), -kModuleFirstAnimated);  // nothing drawn
}

TEST_F(ModuleFrame, AFailedLockRunsNothing) {
  // The record cannot be locked: a word that names no block, and the word
  // of a block freed since.
  EXPECT_EQ(MODULE(MODULE_ALLOCATE, HandleToWord16(call_.dc()), 0x7FFF), 0);
  HGLOBAL freed = GlobalAlloc(GHND, 64);
  const WORD freedWord = HandleToWord16(freed);
  GlobalFree(freed);
  EXPECT_EQ(MODULE(MODULE_ALLOCATE, HandleToWord16(call_.dc()), freedWord), 0);
  EXPECT_EQ(stainColumnTable, nullptr);
  // The record locks but its settings handle names no block: the record is
  // unlocked again.
  const WORD settingsWord = call_.recordWord(MODULE_HOST_SETTINGS_HANDLE);
  call_.setRecordWord(MODULE_HOST_SETTINGS_HANDLE, 0);
  EXPECT_EQ(call_.send(MODULE_ALLOCATE), 0);
  EXPECT_EQ(stainColumnTable, nullptr);
  EXPECT_EQ(GlobalFlags(call_.record()) & GMEM_LOCKCOUNT, 0u);
  call_.setRecordWord(MODULE_HOST_SETTINGS_HANDLE, settingsWord);
  EXPECT_EQ(call_.send(MODULE_ALLOCATE), 0);
  EXPECT_NE(stainColumnTable, nullptr);
}

TEST_F(ModuleFrame, DescribeWritesTheInstanceAndTheFourIdsOnly) {
  ASSERT_EQ(LibMain(SubInstanceOfAddress(&moduleDC), 0, 1024, nullptr), 1);
  BYTE before[64];
  call_.recordBytes(before);
  call_.fillSettings(0x5A);
  EXPECT_EQ(call_.send(MODULE_DESCRIBE), 0);

  BYTE settings[0x18];
  call_.settingsBytes(settings);
  for (int offset = 0; offset < 0x0e; ++offset) EXPECT_EQ(settings[offset], 0x5A) << offset;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(call_.settingsWord(0x0e + 2 * i), i + 1);
  EXPECT_EQ(HandleFromWord16(call_.settingsWord(0x16)), SubInstanceOfAddress(&moduleDC));
  BYTE after[64];
  call_.recordBytes(after);
  for (int offset = 0; offset < 64; ++offset) EXPECT_EQ(after[offset], before[offset]) << offset;
}

TEST_F(ModuleFrame, LibMainRefusesAnEmptyHeapAndWepDoesNothing) {
  const HINSTANCE instance = SubInstanceOfAddress(&moduleDC);
  moduleInstance = nullptr;
  EXPECT_EQ(LibMain(instance, 0, 0, nullptr), 0);
  EXPECT_EQ(moduleInstance, nullptr);
  EXPECT_EQ(LibMain(instance, 0, 1024, nullptr), 1);
  EXPECT_EQ(moduleInstance, instance);
  EXPECT_EQ(WEP(0), 1);
}

TEST_F(ModuleFrame, ClearUsesTheContextOfItsOwnCall) {
  call_.send(MODULE_ALLOCATE);
  call_.send(MODULE_START);
  for (int i = 0; i < 10; ++i) call_.send(MODULE_STEP);
  ASSERT_NE(call_.indexAt(0, 0), -kModuleFirstAnimated);

  // A second host window of the same size, painted white: the clear goes to
  // it, and the run's window keeps its picture.
  ModuleCall other(40, 30, 0, 0, 0, 0);
  RECT all{0, 0, 40, 30};
  FillRect(other.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int shownBefore = call_.indexAt(0, 0);
  EXPECT_EQ(call_.sendWith(MODULE_CLEAR, other.dc()), 0);
  EXPECT_EQ(other.indexAt(20, 15), -kModuleFirstAnimated);
  EXPECT_EQ(call_.indexAt(0, 0), shownBefore);
  EXPECT_EQ(call_.send(MODULE_CLEAR), 0);
  EXPECT_EQ(call_.indexAt(0, 0), -kModuleFirstAnimated);
}

TEST_F(ModuleFrame, PaletteReleasedIsZeroWhileThePaletteLivesAndOneAfterTheEnd) {
  call_.setRecordWord(MODULE_HOST_PALETTE_RELEASED, 0x7777);
  call_.send(MODULE_ALLOCATE);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 0x7777);
  call_.send(MODULE_START);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 0);
  call_.send(MODULE_STEP);
  call_.send(MODULE_END);
  EXPECT_EQ(call_.recordWord(MODULE_HOST_PALETTE_RELEASED), 1);
  // The rest of the record is the host's.
  EXPECT_EQ(call_.recordWord(0x28), 0xA5A5);
  EXPECT_EQ(call_.recordWord(0x2c), 0xA5A5);
}

}  // namespace
