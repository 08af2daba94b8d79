// Reading the settings at the start of a run, and WriteProfileInt.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

#include "tests/shell/shell_fixture.h"

namespace {

// The widths of the fields in this build.
#if VARIANT_16BIT
static_assert(std::is_same_v<decltype(EffectSettings::value1), int16_t>);
static_assert(std::is_same_v<decltype(EffectSettings::width), int16_t>);
// Signed here but unsigned in the other branch, so the text 65535 reads as -1 in this build and is
// raised to 0, while the other keeps 65535 and lowers it to 4.
static_assert(std::is_same_v<decltype(SaverOptions::paletteMode), int16_t>);
static_assert(std::is_same_v<decltype(SaverOptions::shifted), int16_t>);
static_assert(std::is_same_v<decltype(SaverOptions::passwordProtected), int16_t>);
#else
static_assert(std::is_same_v<decltype(EffectSettings::value1), int32_t>);
static_assert(std::is_same_v<decltype(EffectSettings::width), int32_t>);
static_assert(std::is_same_v<decltype(SaverOptions::paletteMode), uint16_t>);
static_assert(std::is_same_v<decltype(SaverOptions::shifted), int32_t>);
static_assert(std::is_same_v<decltype(SaverOptions::passwordProtected), int32_t>);
#endif
// Outside the #if because both builds use an unsigned 16-bit field, which is why both columns
// agree in each Tweak row of kRanges.
static_assert(std::is_same_v<decltype(SaverOptions::paletteDurationSec), uint16_t>);

// The value that EffectAllocate saw in a slot.
long SeenValue(SaverSlot slot) {
  // Reads the copies in hookLog, so it is meaningful only after a start has run EffectAllocate.
  // Fields of different width and sign widen to long, which lets one comparison serve all slots.
  switch (slot) {
    case SAVER_SLOT_VALUE1: return hookLog.settings.value1;
    case SAVER_SLOT_VALUE2: return hookLog.settings.value2;
    case SAVER_SLOT_VALUE3: return hookLog.settings.value3;
    case SAVER_SLOT_VALUE4: return hookLog.settings.value4;
    case SAVER_SLOT_PALETTE_DURATION: return hookLog.options.paletteDurationSec;
    case SAVER_SLOT_PALETTE_MODE: return hookLog.options.paletteMode;
    case SAVER_SLOT_PASSWORD: return hookLog.options.passwordProtected;
    case SAVER_SLOT_SHIFTED: return hookLog.options.shifted;
    // Matches no expected value in the tables, so a slot without a case fails its comparison.
    default: return -999999;
  }
}

struct ReadCase {
  const char* name;
  const char* file;                     // control.ini; NULL: no file
  // The palette duration comes before the palette mode here: in FullSection, Tweak=1 is the fifth
  // number and Effect=0 the sixth.
  long expected[SAVER_SLOT_COUNT];      // in slot order
};

// The test effect's defaults: Count 7, Rate 38, Kind 21, Hold 30, Tweak 20,
// Effect 3, password 0, Shifted 1.
const ReadCase kReads[] = {
    {"NoFile", nullptr, {7, 38, 21, 30, 20, 3, 0, 1}},
    {"OtherSectionOnly", "[Screen Saver.Other]\nCount=12\nTweak=9\n", {7, 38, 21, 30, 20, 3, 0, 1}},
    {"EmptySection", "[Screen Saver.Test]\n", {7, 38, 21, 30, 20, 3, 0, 1}},
    {"FullSection",
     "[Screen Saver.Other]\nCount=3\n"
     "[Screen Saver.Test]\nCount=12\nRate=99\nKind=0\nHold=1000\nEffect=0\nTweak=1\n"
     "PWProtected=1\nShifted=0\nSAVED_0=Mine ..... [2,2,2,2,2,0,0]\n",
     {12, 99, 0, 1000, 1, 0, 1, 0}},
    {"SomeKeys", "[Screen Saver.Test]\nKind=5\nShifted=0\n", {7, 38, 5, 30, 20, 3, 0, 0}},
};

class ReadTest : public ShellRun, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ReadsTheSectionWithItsDefaults) {
  // A null pointer skips the write altogether, whereas a text holding just the section header
  // still makes a file.
  if (GetParam().file) WriteControlIni(GetParam().file);
  // Stops the test if no window came up; the log would still hold the zeros from ResetHookLog, and
  // comparing them would say nothing about the settings.
  ASSERT_NE(Start(SmallScreen()), nullptr);
  for (int slot = 0; slot < SAVER_SLOT_COUNT; slot++)
    EXPECT_EQ(SeenValue((SaverSlot)slot), GetParam().expected[slot]) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTest, testing::ValuesIn(kReads),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                           return std::string(info.param.name);
                         });

// A value is cut to its field's width first and then kept within its range,
// the nearest bound standing in for a value outside.
struct RangeCase {
  const char* key;
  const char* text;
  SaverSlot slot;
  // The two columns differ only where the cut matters: 65538 is above 30 in 32 bits and becomes
  // 30, but its low 16 bits are 2, which is within 2..30 and stays.
  long expected32;
  long expected16;
};

const RangeCase kRanges[] = {
    {"Count", "1", SAVER_SLOT_VALUE1, 2, 2},
    {"Count", "31", SAVER_SLOT_VALUE1, 30, 30},
    {"Count", "-3", SAVER_SLOT_VALUE1, 2, 2},
    {"Count", "abc", SAVER_SLOT_VALUE1, 2, 2},         // reads as 0
    {"Count", "65538", SAVER_SLOT_VALUE1, 30, 2},      // 16 bits: 2
    {"Rate", "0", SAVER_SLOT_VALUE2, 1, 1},
    {"Kind", "22", SAVER_SLOT_VALUE3, 21, 21},
    {"Hold", "1001", SAVER_SLOT_VALUE4, 1000, 1000},
    {"Hold", "65546", SAVER_SLOT_VALUE4, 1000, 10},    // 16 bits: 10
    {"Hold", "4294967295", SAVER_SLOT_VALUE4, 0, 0},   // -1
    {"Tweak", "0", SAVER_SLOT_PALETTE_DURATION, 1, 1},
    {"Tweak", "65541", SAVER_SLOT_PALETTE_DURATION, 5, 5},      // cut to 16 bits: 5
    {"Tweak", "65536", SAVER_SLOT_PALETTE_DURATION, 1, 1},      // 0
    {"Tweak", "70000", SAVER_SLOT_PALETTE_DURATION, 1000, 1000},  // 4464
    {"Effect", "5", SAVER_SLOT_PALETTE_MODE, 4, 4},
    {"Effect", "65535", SAVER_SLOT_PALETTE_MODE, 4, 0},   // unsigned 16 bits, or -1
    {"Effect", "65537", SAVER_SLOT_PALETTE_MODE, 1, 1},   // 1 in 16 bits
    {"PWProtected", "7", SAVER_SLOT_PASSWORD, 1, 1},
    {"Shifted", "2", SAVER_SLOT_SHIFTED, 1, 1},
    {"Shifted", "-1", SAVER_SLOT_SHIFTED, 0, 0},
};

class RangeTest : public ShellRun, public testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, KeepsTheValueWithinItsRange) {
  const RangeCase& c = GetParam();
  // Writes a single key, so the value under test cannot be mixed up with another setting's; the
  // remaining ones take their defaults.
  WriteControlIni(std::string("[Screen Saver.Test]\n") + c.key + "=" + c.text + "\n");
  ASSERT_NE(Start(SmallScreen()), nullptr);
#if VARIANT_16BIT
  EXPECT_EQ(SeenValue(c.slot), c.expected16);
#else
  EXPECT_EQ(SeenValue(c.slot), c.expected32);
#endif
}

INSTANTIATE_TEST_SUITE_P(Values, RangeTest, testing::ValuesIn(kRanges),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                           // gtest accepts only letters, digits and underscores in a test name,
                           // and names must be unique. Count with "-3" at index 2 becomes
                           // Count__3_2; the index keeps texts apart that become equal once their
                           // signs are replaced.
                           std::string name = std::string(info.param.key) + "_" + info.param.text;
                           for (char& ch : name)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return name + "_" + std::to_string(info.index);
                         });

// ---- WriteProfileInt ----------------------------------------------------------

struct WriteCase {
  // Wide enough for each row in both builds; the cast to VARIANT_INT in the test does the cutting.
  long long value;
  const char* text32;
  const char* text16;
};

// The low 16 bits decide text16: 70000 - 65536 = 4464, and INT32_MIN has none set, which gives 0.
// 40000 is past the signed 16-bit maximum of 32767 and must still come out without a minus sign.
const WriteCase kWrites[] = {
    {0, "0", "0"},
    {20, "20", "20"},
    {-1, "4294967295", "65535"},
    {40000, "40000", "40000"},
    {70000, "70000", "4464"},
    {INT32_MIN, "2147483648", "0"},
};

class WriteTest : public ShellRun, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, WritesUnsignedDecimalText) {
  // The neighbouring key shows that the write changes its own key and leaves the rest of the
  // section alone.
  WriteControlIni("[Screen Saver.Test]\nOther=keep\n");
  WriteProfileInt("control.ini", "Screen Saver.Test", "Value", (VARIANT_INT)GetParam().value);
  char text[64] = "";
  // The fallback "(none)" equals no expected text, so a key that was never written cannot pass.
  GetPrivateProfileString("Screen Saver.Test", "Value", "(none)", text, sizeof(text),
                          "control.ini");
#if VARIANT_16BIT
  EXPECT_STREQ(text, GetParam().text16);
#else
  EXPECT_STREQ(text, GetParam().text32);
#endif
  GetPrivateProfileString("Screen Saver.Test", "Other", "", text, sizeof(text), "control.ini");
  EXPECT_STREQ(text, "keep");
}

// Without a name generator gtest numbers the rows from 0, so the case ending in /3 is 40000.
INSTANTIATE_TEST_SUITE_P(Values, WriteTest, testing::ValuesIn(kWrites));

}  // namespace
