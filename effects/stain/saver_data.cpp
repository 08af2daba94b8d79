// The Stain effect's data for the saver shell (stain32 and Blot).
#include "effects/saver_data.h"

// Constant tables that give the saver shell the effect's names, settings and presets through one
// record; EffectStart reads the first four settings as value1 to value4 and clamps them again,
// except for the top of Type.
extern const char effectDisplayName[] = "Orv Stain";
extern const char effectSectionName[] = "Screen Saver.Stain";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Stains";

// "Default" sets Shifted to 1, unlike the key's default of 0.
static const char* const stainPresets[] = {
    "Default ..... [2,27,4,20,5,1,4]",
    "Cats Eye ..... [2,13,2,10,5,1,2]",
    "Cockroach ..... [2,13,4,20,6,0,0]",
    "In And Out ..... [2,13,1,10,5,0,1]",
    "Ordered Interference ..... [2,12,3,10,5,0,1]",
    "Orion ..... [3,5,0,10,1,0,2]",
    "Stained Glass ..... [2,12,4,10,5,0,2]",
    "Supernova ..... [2,12,5,10,5,0,0]",
};

// Type 6 lies past the six formulas and makes EffectStart draw node count, density and type at
// random; Density 27 then yields 5 to 135 in steps of 5. A step draws one row, so five steps per
// timer advance a picture by five rows.
extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Stain Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        SAVER_SETTING_VALUE1("NumPts", 2, 2, 4, "Number of Nodes"),
        SAVER_SETTING_VALUE2("Density", 27, 1, 100, "Color Density"),
        SAVER_SETTING_VALUE3("Type", 4, 0, 6, "Stain Type"),
        SAVER_SETTING_VALUE4("Delay", 20, 0, 1000, "Image Duration"),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 5, 1, 1000),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(0),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = stainPresets,
    .builtInPresetCount = sizeof(stainPresets) / sizeof(stainPresets[0]),
    .stepsPerTimer = 5,
};
