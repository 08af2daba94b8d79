// The Polygon effect's data for the saver shell (polygon32 and Gem).
#include "effects/saver_data.h"

extern const char effectDisplayName[] = "Orv Poly";
extern const char effectSectionName[] = "Screen Saver.Polygon";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Polygons";

// "Default" has a palette duration of 12 s, where a missing "Tweak" gives 3.
static const char* const polygonPresets[] = {
    "Default ..... [3,10,4,0,12,0,4]",
    "Black Hole ..... [3,7,4,0,3,0,1]",
    "Overload ..... [3,11,30,0,11,0,2]",
    "The Heart of the Sun ..... [2,32,7,0,10,0,2]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Polygon Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        // The vertex set holds at most 100 vertices.
        SAVER_SETTING_VALUE1("Vertices", 3, 2, 99, "Vertices"),
        SAVER_SETTING_VALUE2("Symetry", 10, 1, 50, "Symmetry"),
        SAVER_SETTING_VALUE3("Speed", 4, 1, 30, "Speed"),
        SAVER_SETTING_VALUE4("Type", 0, 0, 1, "Mirroring/Border"),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 3, 1, 1000),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(0),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = polygonPresets,
    .builtInPresetCount = sizeof(polygonPresets) / sizeof(polygonPresets[0]),
    .stepsPerTimer = 5,
};
