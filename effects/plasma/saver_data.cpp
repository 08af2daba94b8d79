// The Plasma effect's data for the saver shell (plasma32 and Haze).
#include "effects/saver_data.h"

extern const char effectDisplayName[] = "Orv Plasma";
extern const char effectSectionName[] = "Screen Saver.Plasma";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Plasma";

// "Default" has Gradient 15, where a missing "Gradient" key gives 30.
static const char* const plasmaPresets[] = {
    "Default ..... [50,30,15,30,15,1,4]",
    "Color Blast ..... [100,34,1,22,14,1,2]",
    "Crawler ..... [1,100,30,22,14,0,0]",
    "Electric ..... [36,100,6,22,14,0,0]",
    "Pulse ..... [24,70,6,22,1,0,1]",
    "Transition ..... [62,34,1,22,1,1,3]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Plasma Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        SAVER_SETTING_VALUE1("Roughness", 50, 1, 100, "Roughness"),
        SAVER_SETTING_VALUE2("Speed", 30, 1, 100, "Animation Speed"),
        SAVER_SETTING_VALUE3("Gradient", 30, 1, 30, "Color Gradient"),
        SAVER_SETTING_VALUE4("ImageDuration", 30, 1, 600, "Image Duration"),
        // Plasma names its palette duration "PaletteDuration"; it has no "Tweak".
        SAVER_SETTING_PALETTE_DURATION("PaletteDuration", 15, 1, 600),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    // Plasma writes its palette duration before "Effect".
    .writeOrder = {SAVER_SLOT_VALUE1, SAVER_SLOT_VALUE2, SAVER_SLOT_VALUE3,
                   SAVER_SLOT_VALUE4, SAVER_SLOT_PALETTE_DURATION, SAVER_SLOT_PALETTE_MODE,
                   SAVER_SLOT_PASSWORD, SAVER_SLOT_SHIFTED},
    .builtInPresets = plasmaPresets,
    .builtInPresetCount = sizeof(plasmaPresets) / sizeof(plasmaPresets[0]),
    .stepsPerTimer = 5,
};
