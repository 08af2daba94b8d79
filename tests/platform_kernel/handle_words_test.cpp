// 16-bit words of handles, as the records a module shares with its host
// hold them.
#include <gtest/gtest.h>

#include "winapi.h"

namespace {

TEST(HandleWords, ALiveHandleKeepsItsWordAndADeadOneNamesNothing) {
  HGLOBAL a = GlobalAlloc(GHND, 4);
  HGLOBAL b = GlobalAlloc(GHND, 4);
  const WORD wordA = HandleToWord16(a);
  const WORD wordB = HandleToWord16(b);
  EXPECT_NE(wordA, 0);
  EXPECT_NE(wordA, wordB);
  EXPECT_EQ(HandleToWord16(a), wordA);
  EXPECT_EQ(HandleFromWord16(wordA), a);
  EXPECT_EQ(HandleFromWord16(wordB), b);

  GlobalFree(a);
  EXPECT_EQ(HandleFromWord16(wordA), nullptr);
  EXPECT_EQ(HandleToWord16(a), 0);
  // A new block in the freed slot is another handle, with a word of its own.
  HGLOBAL c = GlobalAlloc(GHND, 4);
  EXPECT_EQ(HandleFromWord16(wordA), nullptr);
  EXPECT_NE(HandleToWord16(c), 0);
  EXPECT_EQ(HandleFromWord16(HandleToWord16(c)), c);

  EXPECT_EQ(HandleToWord16(nullptr), 0);
  EXPECT_EQ(HandleToWord16(reinterpret_cast<HANDLE>(0x4321)), 0);
  EXPECT_EQ(HandleFromWord16(0), nullptr);
  GlobalFree(b);
  GlobalFree(c);
}

}  // namespace
