// Looking for the pixels of a set of palette slots, as a presentation
// after a palette change does: every group of 8 pixels that holds one is
// found, and no other, on the code chosen for this processor and on the
// plain code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/convert.h"

namespace {

// The groups the slots' pixels of row y of s fall in, pixel by pixel.
std::vector<uint64_t> Model(const sub::Surface& s, int y, int width, const sub::SlotSet& slots) {
  std::vector<uint64_t> groups(static_cast<size_t>((width + 511) / 512 + 1), 0);
  for (int x = 0; x < width; ++x)
    if (slots.has(s.row(y)[x])) groups[static_cast<size_t>(x / 512)] |= uint64_t{1} << (x / 8 % 64);
  return groups;
}

class SlotSearch : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { sub::ConvertUsePlainCode(GetParam()); }
  void TearDown() override { sub::ConvertUsePlainCode(false); }
};

// Each slot alone in a row of another slot, at every place of a 32-pixel
// step and in the short tail of rows of many widths: the slots differ from
// the background in either nibble or both, below and above 128.
TEST_P(SlotSearch, FindsEverySlotAtEveryPlace) {
  const int widths[] = {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100, 513, 1000};
  for (const int width : widths) {
    auto s = sub::SurfaceCreateWithBytes(width, 1, 1);
    ASSERT_NE(s, nullptr);
    for (int slot = 0; slot < 256; ++slot) {
      const uint8_t background = static_cast<uint8_t>(slot ^ (slot % 3 == 0 ? 0x80 : slot % 3 == 1 ? 0x0F : 0xF1));
      sub::SlotSet set;
      set.add(slot);
      const sub::SlotFinder finder(set);
      for (int x = slot % 37 % width; x < width; x += 37) {
        std::fill(s->pixels.begin(), s->pixels.end(), background);
        s->row(0)[x] = static_cast<uint8_t>(slot);
        std::vector<uint64_t> groups(static_cast<size_t>((width + 511) / 512 + 1), 0);
        EXPECT_TRUE(finder.find(*s, 0, width, groups.data()));
        EXPECT_EQ(groups, Model(*s, 0, width, set))
            << "slot " << slot << " at " << x << " of " << width;
      }
    }
  }
}

// Sets of many slots over rows of varied indices: the groups found are the
// model's, groups marked before stay marked, and a set that none of the
// row's pixels is in finds nothing.
TEST_P(SlotSearch, FindsTheGroupsOfASetAndNoOthers) {
  const int width = 1500;
  auto s = sub::SurfaceCreateWithBytes(width, 3, 1);
  ASSERT_NE(s, nullptr);
  uint32_t r = 99;
  for (uint8_t& p : s->pixels) {
    r = r * 1103515245u + 12345u;
    p = static_cast<uint8_t>(r >> 24);
  }
  for (int trial = 0; trial < 60; ++trial) {
    sub::SlotSet set;
    for (int k = 0; k < 1 + trial % 9; ++k) {
      r = r * 1103515245u + 12345u;
      set.add(static_cast<int>(r >> 24));
    }
    const sub::SlotFinder finder(set);
    for (int y = 0; y < 3; ++y) {
      std::vector<uint64_t> groups(4, 0);
      groups[1] = uint64_t{1} << 5;  // marked before
      std::vector<uint64_t> expected = Model(*s, y, width, set);
      expected[1] |= uint64_t{1} << 5;
      finder.find(*s, y, width, groups.data());
      EXPECT_EQ(groups, expected) << "trial " << trial << " row " << y;
    }
  }
  // A row of slot 0 alone, and a set without it.
  std::fill(s->pixels.begin(), s->pixels.end(), 0);
  sub::SlotSet others;
  for (int slot = 1; slot < 256; ++slot) others.add(slot);
  std::vector<uint64_t> groups(4, 0);
  EXPECT_FALSE(sub::SlotFinder(others).find(*s, 0, width, groups.data()));
  EXPECT_EQ(groups, std::vector<uint64_t>(4, 0));
}

TEST(ChangedSlots, AreTheEntriesThatDiffer) {
  uint32_t a[256], b[256];
  for (int i = 0; i < 256; ++i) a[i] = b[i] = static_cast<uint32_t>(i * 0x010203);
  EXPECT_TRUE(sub::ChangedSlots(a, b).empty());
  for (const int i : {0, 63, 64, 127, 128, 200, 255}) b[i] ^= 0x000100;
  const sub::SlotSet changed = sub::ChangedSlots(a, b);
  for (int i = 0; i < 256; ++i) {
    const bool expected = i == 0 || i == 63 || i == 64 || i == 127 || i == 128 || i == 200 || i == 255;
    EXPECT_EQ(changed.has(i), expected) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Code, SlotSearch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Plain" : "Chosen";
                         });

}  // namespace
