// The Pattern effect's data for the saver shell (pattern32 and Weft).
#include "effects/saver_data.h"

// Constant data with no code that runs: the saver shell takes this effect's names, setting rows,
// presets and pace from here, and a program links just one such table because each effect defines
// the same symbols.
extern const char effectDisplayName[] = "Orv Pattern";
extern const char effectSectionName[] = "Screen Saver.Pattern";
// In the 16-bit saver the macro's "used" attribute keeps this array in the object even if nothing
// refers to it.
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Patterns";

// "Default" carries exactly the defaults of the keys.
static const char* const patternPresets[] = {
    "Default ..... [2,38,21,30,20,1,4]",
    "Inhale/Exhale ..... [2,42,21,20,2,1,2]",
    "Ripples ..... [2,42,18,20,20,0,0]",
    "Center Fire ..... [2,32,13,26,20,0,4]",
    "Interfere ..... [2,29,17,26,3,1,4]",
    "Stressed Out ..... [2,32,11,26,20,1,4]",
    "This End Up ..... [2,32,10,26,20,1,2]",
    "Two for One ..... [2,32,15,26,20,0,1]",
    "Wrinkles ..... [2,32,12,26,20,1,4]",
};

// Rows are in reading order, palette duration before palette mode, while SAVER_WRITE_ORDER writes
// the mode first. The presets follow a third order, with the shift flag before the mode: "Default"
// ends in 20,1,4 for duration 20, shifted 1, mode 4.
extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Pattern Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        // The engine keeps room for at most 30 waves.
        SAVER_SETTING_VALUE1("Waves", 2, 2, 30, "Number of Waves"),
        SAVER_SETTING_VALUE2("Rate", 38, 1, 100, "Animation Rate"),
        SAVER_SETTING_VALUE3("Type", 21, 0, 21, "Pattern Type"),
        SAVER_SETTING_VALUE4("Delay", 30, 0, 1000, "Image Duration"),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 20, 1, 1000),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = patternPresets,
    .builtInPresetCount = sizeof(patternPresets) / sizeof(patternPresets[0]),
    .stepsPerTimer = 5,
};
