// The Cyclic effect's data for the saver shell (cyclic32 and Hoop).
#include "effects/saver_data.h"

// Holds constant data with no logic of its own: the effect's names, its preset strings and one
// record that points to them and adds each setting's default and range.
extern const char effectDisplayName[] = "Orv Cyclics";
// Without extern here or on an earlier declaration, a namespace-scope const would be private to
// this source.
extern const char effectSectionName[] = "Screen Saver.Cyclic";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Cyclics";

// Two presets share the name "Fat Fingers"; both are listed.
static const char* const cyclicPresets[] = {
    "Default ..... [4,25,100,100,15,1,4]",
    "Fat Fingers ..... [16,12,100,130,15,1,2]",
    "Bugs ..... [32,18,50,1,15,0,0]",
    "Fast Noise ..... [32,50,1,1,15,1,2]",
    "Fat Fingers ..... [16,12,100,130,15,1,4]",
    "Space Ballet ..... [32,15,16,1,15,1,2]",
    "No Quarter ..... [8,10,100,100,1,0,1]",
};

// The value2 range 1..50 keeps the speed divisor 51 - value2 between 50 and 1, so it cannot reach
// zero. The default trail length 100 gives a tail delay of 3 x 100 = 300, which equals
// CYCLIC_TAIL_NEVER, so no eraser follows; 99 gives 297 and a finite trail.
extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Cyclic Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "Generate Cyclics",
    .settings = {
        SAVER_SETTING_VALUE1("Cyclics", 4, 1, 99, "Number of Cyclics"),
        SAVER_SETTING_VALUE2("Spasticity", 25, 1, 50, "Spasticity"),
        SAVER_SETTING_VALUE3("TailLength", 100, 1, 100, "Trail Length"),
        SAVER_SETTING_VALUE4("PenWidth", 100, 0, 200, "Diameter"),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 15, 1, 1000),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = cyclicPresets,
    .builtInPresetCount = sizeof(cyclicPresets) / sizeof(cyclicPresets[0]),
    .stepsPerTimer = 5,
};
