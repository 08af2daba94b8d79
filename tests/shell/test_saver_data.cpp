// The test effect's saver data and string resources. The ranges leave room
// on both sides, so that a test can read values below and above them.
#include "effects/saver_data.h"
#include "resource.h"
#include "shell/saver_strings.h"

extern const char effectDisplayName[] = "Orv Test";
extern const char effectSectionName[] = "Screen Saver.Test";

static const char* const testPresets[] = {
    "Default ..... [7,38,21,30,20,1,3]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Test Setup",
    .moduleDescription16 = "SCRNSAVE : Orv Tests",
    .passwordTitle16 = "",
    .settings = {
        SAVER_SETTING_VALUE1("Count", 7, 2, 30, "Count"),
        SAVER_SETTING_VALUE2("Rate", 38, 1, 100, "Rate"),
        SAVER_SETTING_VALUE3("Kind", 21, 0, 21, "Kind"),
        SAVER_SETTING_VALUE4("Hold", 30, 0, 1000, "Hold"),
        SAVER_SETTING_PALETTE_MODE(3),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 20, 1, 1000),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = testPresets,
    .builtInPresetCount = 1,
    .stepsPerTimer = 5,
};

static const SubStringResource testStrings[] = {
    {1, effectDisplayName},
    SAVER_SHARED_STRINGS,
    {1007, effectSectionName},
};
SUB_STRING_TABLE(testStrings);
