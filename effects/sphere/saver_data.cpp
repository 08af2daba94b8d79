// The Sphere effect's data for the saver shell (sphere32 and Bead).
#include "effects/saver_data.h"

// Constant tables that describe the effect to the saver shell: its names, the settings with
// default and range, and the presets, gathered in one record. SphereNewImage reads the first four
// settings back as value1 to value4.
extern const char effectDisplayName[] = "Orv Spheres";
extern const char effectSectionName[] = "Screen Saver.Spheres";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Spheres";

// Each list holds value1 to value4, palette duration, shift flag, palette mode. "Alien Code" has
// 18 wedges and Type 7, whose bit 2 doubles the copies: 36 per step.
static const char* const spherePresets[] = {
    "Default ..... [100,8,0,20,15,1,4]",
    "Alien Code ..... [60,18,7,20,10,0,0]",
    "Big'uns ..... [250,16,7,20,6,0,2]",
    "Fader ..... [250,8,7,20,1,0,2]",
    "Once Upon A Time In The West ..... [69,69,5,20,10,0,2]",
    "Fruitopiate ..... [190,17,7,20,10,1,2]",
};

// Keep the minimums of Size and Symetry above zero: EffectStep takes a remainder by the size,
// SphereNewImage divides by the wedge count.
extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Sphere Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        SAVER_SETTING_VALUE1("Size", 100, 10, 250, "Size"),
        // The key is stored as "Symetry"; the label reads "Symmetry".
        SAVER_SETTING_VALUE2("Symetry", 8, 2, 128, "Symmetry"),
        SAVER_SETTING_VALUE3("Type", 0, 0, 8, "Type"),
        SAVER_SETTING_VALUE4("Duration", 20, 1, 600, "Image Duration"),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 15, 1, 1000),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_SHIFTED(0),
        SAVER_SETTING_PASSWORD,
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = spherePresets,
    .builtInPresetCount = sizeof(spherePresets) / sizeof(spherePresets[0]),
    // One step per WM_TIMER, not five.
    .stepsPerTimer = 1,
};
