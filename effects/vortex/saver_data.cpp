// The Vortex effect's data for the saver shell (vortex32 and Eddy).
#include "effects/saver_data.h"

extern const char effectDisplayName[] = "Orv Vortex";
extern const char effectSectionName[] = "Screen Saver.Vortex";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Vortex";

static const char* const vortexPresets[] = {
    "Default ..... [60,300,20,20,15,1,4]",
    "Rose ..... [35,300,20,20,15,0,1]",
    "Sparkler ..... [100,300,20,20,15,0,0]",
    "Spiral ..... [35,120,20,20,15,0,2]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Vortex Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "Generate Vortexes",
    .settings = {
        // At most 100 vertices (the vertex array), and a "Scale" of at most
        // 300 keeps the twist divisor positive.
        SAVER_SETTING_VALUE1("Vortex", 60, 2, 100, "Points on edge"),
        SAVER_SETTING_VALUE2("Scale", 300, 1, 300, "Spasticity"),
        SAVER_SETTING_VALUE3("Amplitude", 20, 1, 200, "Amplitude"),
        SAVER_SETTING_VALUE4("Duration", 20, 0, 600, "Image Duration"),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 15, 1, 1000),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = vortexPresets,
    .builtInPresetCount = sizeof(vortexPresets) / sizeof(vortexPresets[0]),
    .stepsPerTimer = 5,
};
