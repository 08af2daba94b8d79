// The Star effect's data for the saver shell (star32; there is no 16-bit
// Star saver).
#include "effects/saver_data.h"

extern const char effectDisplayName[] = "Orv Stars";
extern const char effectSectionName[] = "Screen Saver.Star";

static const char* const starPresets[] = {
    "Default ..... [80,1,4,0,20,0,0]",
    "Snow down a hole ..... [80,1,22,1,20,0,0]",
    "Swirly ..... [6,50,3,1,20,0,2]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Star Setup",
    .moduleDescription16 = nullptr,
    .passwordTitle16 = "",
    .settings = {
        // The star table holds 5 x Stars stars, room for at most 500.
        SAVER_SETTING_VALUE1("Stars", 80, 2, 99, "Number of Stars"),
        SAVER_SETTING_VALUE2("Size", 1, 1, 200, "Star Size"),
        SAVER_SETTING_VALUE3("Speed", 4, 1, 30, "Speed"),
        SAVER_SETTING_VALUE4("Type", 0, 0, 15, "Rotation"),
        // A palette duration of 0 switches the palette animation off.
        SAVER_SETTING_PALETTE_DURATION("Tweak", 20, 0, 1000),
        SAVER_SETTING_PALETTE_MODE(0),
        SAVER_SETTING_SHIFTED(0),
        SAVER_SETTING_PASSWORD,
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = starPresets,
    .builtInPresetCount = sizeof(starPresets) / sizeof(starPresets[0]),
    .stepsPerTimer = 5,
};
