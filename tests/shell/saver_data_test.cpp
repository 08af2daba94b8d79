// The nine effects' saver data against facts of their settings: defaults,
// ranges, presets that parse to values within the ranges, the write order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effects/saver_data.h"

// Each effect's table is built here under its own name (see CMakeLists.txt).
extern const EffectSaverData stainSaverData, patternSaverData, plasmaSaverData,
    cyclicSaverData, starSaverData, sphereSaverData, vortexSaverData, bezierSaverData,
    polygonSaverData;

namespace {

// The expected values, kept apart from the tables under test, so that a changed table entry fails
// here until the matching row is changed too.
struct EffectFacts {
  const char* name;
  const EffectSaverData* data;
  const char* section;
  const char* durationKey;
  int defaults[SAVER_SLOT_COUNT];  // in slot order: value1..4, duration, mode, password, shifted
  int presetCount;
  int stepsPerTimer;
  // Says whether the first preset holds the same numbers as the defaults. The password flag has no
  // place in a preset and is not compared.
  bool defaultPresetIsDefaults;
  bool has16BitSaver;
};

// In the Stain row the defaults end in 5, 4, 0, 0: duration 5, mode 4, password 0, shifted 0. Then
// come 8 presets and 5 steps per timer. Section names are compared exactly, including
// "ScreenSaver.Arc" without a space.
const EffectFacts kEffects[] = {
    {"Stain", &stainSaverData, "Screen Saver.Stain", "Tweak", {2, 27, 4, 20, 5, 4, 0, 0}, 8, 5, false, true},
    {"Pattern", &patternSaverData, "Screen Saver.Pattern", "Tweak", {2, 38, 21, 30, 20, 4, 0, 1}, 9, 5, true, true},
    {"Plasma", &plasmaSaverData, "Screen Saver.Plasma", "PaletteDuration", {50, 30, 30, 30, 15, 4, 0, 1}, 6, 5, false, true},
    {"Cyclic", &cyclicSaverData, "Screen Saver.Cyclic", "Tweak", {4, 25, 100, 100, 15, 4, 0, 1}, 7, 5, true, true},
    {"Star", &starSaverData, "Screen Saver.Star", "Tweak", {80, 1, 4, 0, 20, 0, 0, 0}, 3, 5, true, false},
    {"Sphere", &sphereSaverData, "Screen Saver.Spheres", "Tweak", {100, 8, 0, 20, 15, 4, 0, 0}, 6, 1, false, true},
    {"Vortex", &vortexSaverData, "Screen Saver.Vortex", "Tweak", {60, 300, 20, 20, 15, 4, 0, 1}, 4, 5, true, true},
    {"Bezier", &bezierSaverData, "ScreenSaver.Arc", "Tweak", {1, 10, 100, 12, 15, 4, 0, 1}, 6, 1, true, true},
    {"Polygon", &polygonSaverData, "Screen Saver.Polygon", "Tweak", {3, 10, 4, 0, 3, 4, 0, 0}, 4, 5, false, true},
};

// A search is needed because the settings stand in reading order, which differs between effects,
// and not in slot order. Callers use the result without a null check, so each slot has to be
// present.
const SaverSetting* SettingFor(const EffectSaverData& data, SaverSlot slot) {
  for (const SaverSetting& setting : data.settings)
    if (setting.slot == slot) return &setting;
  return nullptr;
}

// A preset's seven numbers, cut as the setup dialog cuts them: everything up
// to the first "[" is the name; then six numbers ended by ","; the last by "]".
std::vector<int> PresetNumbers(const char* text) {
  // strtok writes into the text it cuts, so it works on a copy. strncpy adds no terminator when
  // the text fills the space, hence the explicit one.
  char buffer[256];
  std::strncpy(buffer, text, sizeof(buffer) - 1);
  buffer[sizeof(buffer) - 1] = '\0';
  std::vector<int> numbers;
  char* token = std::strtok(buffer, "[");
  // "Default ..... [2,38,21,30,20,1,4]" gives 2, 38, 21, 30, 20, 1, 4. A missing piece ends the
  // loop, so a short preset returns fewer than seven numbers and callers must check the size.
  for (int i = 0; token && i < 7; i++) {
    token = std::strtok(nullptr, i < 6 ? "," : "]");
    if (token) numbers.push_back(std::atoi(token));
  }
  return numbers;
}

// The slot of each of a preset's seven numbers.
const SaverSlot kPresetSlots[7] = {SAVER_SLOT_VALUE1,           SAVER_SLOT_VALUE2,
                                   SAVER_SLOT_VALUE3,           SAVER_SLOT_VALUE4,
                                   SAVER_SLOT_PALETTE_DURATION, SAVER_SLOT_SHIFTED,
                                   SAVER_SLOT_PALETTE_MODE};

class SaverDataTest : public testing::TestWithParam<EffectFacts> {};

TEST_P(SaverDataTest, NamesAndPace) {
  const EffectFacts& facts = GetParam();
  const EffectSaverData& data = *facts.data;
  EXPECT_STREQ(data.sectionName, facts.section);
  EXPECT_EQ(std::string(data.dialogCaption), std::string(facts.name) + " Setup");
  EXPECT_EQ(std::strncmp(data.displayName, "Orv ", 4), 0) << data.displayName;
  EXPECT_EQ(data.stepsPerTimer, facts.stepsPerTimer);
  // The 16-bit description doubles as the mark of a 16-bit saver: it must be null for Star and set
  // for the others.
  EXPECT_EQ(data.moduleDescription16 != nullptr, facts.has16BitSaver);
  if (data.moduleDescription16) {
    // Fifteen characters cover the prefix up to and including the space after "Orv".
    EXPECT_EQ(std::strncmp(data.moduleDescription16, "SCRNSAVE : Orv ", 15), 0);
  }
}

TEST_P(SaverDataTest, EverySlotOnceWithItsDefaultWithinItsRange) {
  const EffectFacts& facts = GetParam();
  const EffectSaverData& data = *facts.data;
  // Counting each slot in both arrays shows that each is a complete ordering: a missing slot
  // counts 0 and a repeated one 2.
  for (int slot = 0; slot < SAVER_SLOT_COUNT; slot++) {
    int read = 0, written = 0;
    for (int i = 0; i < SAVER_SLOT_COUNT; i++) {
      read += data.settings[i].slot == slot;
      written += data.writeOrder[i] == slot;
    }
    EXPECT_EQ(read, 1) << "slot " << slot;
    EXPECT_EQ(written, 1) << "slot " << slot;
  }
  for (const SaverSetting& setting : data.settings) {
    SCOPED_TRACE(setting.slot);
    // The expected default is looked up by slot, not by position, because the settings stand in
    // reading order.
    EXPECT_EQ(setting.defaultValue, facts.defaults[setting.slot]);
    EXPECT_LE(setting.minimum, setting.defaultValue);
    EXPECT_LE(setting.defaultValue, setting.maximum);
    // Slots up to the palette duration are sliders and need a label and a control id. Mode,
    // password and shifted come after it and must have neither.
    const bool slider = setting.slot <= SAVER_SLOT_PALETTE_DURATION;
    EXPECT_EQ(setting.label != nullptr, slider);
    EXPECT_EQ(setting.sliderId != 0, slider);
  }
  EXPECT_STREQ(SettingFor(data, SAVER_SLOT_PALETTE_DURATION)->key, facts.durationKey);
  EXPECT_STREQ(SettingFor(data, SAVER_SLOT_PALETTE_MODE)->key, "Effect");
  EXPECT_STREQ(SettingFor(data, SAVER_SLOT_SHIFTED)->key, "Shifted");
  EXPECT_EQ(SettingFor(data, SAVER_SLOT_PASSWORD)->key, nullptr);  // string 1000
  const SaverSetting* mode = SettingFor(data, SAVER_SLOT_PALETTE_MODE);
  EXPECT_EQ(mode->minimum, 0);
  EXPECT_EQ(mode->maximum, 4);
}

TEST_P(SaverDataTest, WriteOrderPutsEffectFirstButInPlasma) {
  const EffectSaverData& data = *GetParam().data;
  // The first four places hold value1 to value4, whose slot numbers are 0 to 3, so the index can
  // be cast to the slot.
  for (int i = 0; i < 4; i++) EXPECT_EQ(data.writeOrder[i], (SaverSlot)i);
  const bool plasma = std::strcmp(GetParam().name, "Plasma") == 0;
  // Places 4 and 5 hold the mode and the duration; Plasma swaps the two.
  EXPECT_EQ(data.writeOrder[4], plasma ? SAVER_SLOT_PALETTE_DURATION : SAVER_SLOT_PALETTE_MODE);
  EXPECT_EQ(data.writeOrder[5], plasma ? SAVER_SLOT_PALETTE_MODE : SAVER_SLOT_PALETTE_DURATION);
  EXPECT_EQ(data.writeOrder[6], SAVER_SLOT_PASSWORD);
  EXPECT_EQ(data.writeOrder[7], SAVER_SLOT_SHIFTED);
}

TEST_P(SaverDataTest, PresetsParseToValuesWithinTheRanges) {
  const EffectFacts& facts = GetParam();
  const EffectSaverData& data = *facts.data;
  // Stops the test on a wrong count, since the loop below uses the table's own count to index the
  // presets.
  ASSERT_EQ(data.builtInPresetCount, facts.presetCount);
  EXPECT_EQ(std::strncmp(data.builtInPresets[0], "Default ..... [", 15), 0);
  for (int p = 0; p < data.builtInPresetCount; p++) {
    const char* text = data.builtInPresets[p];
    SCOPED_TRACE(text);
    // At most 255 characters fit the buffer of PresetNumbers with the terminator, so no built-in
    // preset is cut while it is parsed.
    EXPECT_LT(std::strlen(text), 256u);
    EXPECT_NE(std::strstr(text, "..... ["), nullptr);
    EXPECT_EQ(text[std::strlen(text) - 1], ']');
    std::vector<int> numbers = PresetNumbers(text);
    // Must stop the test here: the range checks below read seven entries without looking at the
    // size again.
    ASSERT_EQ(numbers.size(), 7u);
    for (int i = 0; i < 7; i++) {
      // The preset order differs from the slot order at the end: the sixth number is the shifted
      // flag and the seventh the palette mode.
      const SaverSetting* setting = SettingFor(data, kPresetSlots[i]);
      EXPECT_GE(numbers[i], setting->minimum) << "number " << i;
      EXPECT_LE(numbers[i], setting->maximum) << "number " << i;
    }
  }
  std::vector<int> first = PresetNumbers(data.builtInPresets[0]);
  bool same = true;
  // For Pattern, the sixth number 1 is compared with defaults[7] and the seventh number 4 with
  // defaults[5]; all seven agree, so its flag is true.
  for (int i = 0; i < 7; i++) same = same && first[i] == facts.defaults[kPresetSlots[i]];
  // Works both ways: a first preset that equals the defaults fails too if its row says that it
  // differs.
  EXPECT_EQ(same, facts.defaultPresetIsDefaults);
}

INSTANTIATE_TEST_SUITE_P(NineEffects, SaverDataTest, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<EffectFacts>& info) {
                           // The effect's name becomes part of the test's name, so it must be
                           // unique and made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// The orders of reading that differ between effects.
TEST(SaverDataReadOrder, StarAndSphereReadShiftedBeforeThePasswordFlag) {
  // The position in settings is the order of reading, so swapping two entries changes that order
  // even though each slot is still present.
  for (const EffectSaverData* data : {&starSaverData, &sphereSaverData}) {
    EXPECT_EQ(data->settings[6].slot, SAVER_SLOT_SHIFTED);
    EXPECT_EQ(data->settings[7].slot, SAVER_SLOT_PASSWORD);
  }
  // Stain and Polygon read the mode before the duration, the reverse of the slot order.
  for (const EffectSaverData* data : {&stainSaverData, &polygonSaverData}) {
    EXPECT_EQ(data->settings[4].slot, SAVER_SLOT_PALETTE_MODE);
    EXPECT_EQ(data->settings[5].slot, SAVER_SLOT_PALETTE_DURATION);
  }
}

}  // namespace

// The title the 16-bit library gives its password prompt: only two savers
// have one.
TEST(SaverDataPasswordTitle, GenerateCyclicsInHoopGenerateVortexesInEddyEmptyElsewhere) {
  // Keyed by the address of each effect's table; an effect without an entry here is expected to
  // have an empty title, not a null one.
  const std::map<const EffectSaverData*, std::string> titles = {
      {&cyclicSaverData, "Generate Cyclics"}, {&vortexSaverData, "Generate Vortexes"}};
  for (const EffectFacts& facts : kEffects) {
    // Star has no 16-bit saver, so nothing is asked of its title.
    if (!facts.has16BitSaver) continue;
    const auto it = titles.find(facts.data);
    // Has to come before the comparison, which would read through a null pointer when it builds or
    // compares the string.
    ASSERT_NE(facts.data->passwordTitle16, nullptr) << facts.name;
    EXPECT_EQ(facts.data->passwordTitle16, it == titles.end() ? "" : it->second) << facts.name;
  }
}
