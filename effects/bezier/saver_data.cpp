// The Bezier effect's data for the saver shell (bezier32 and Arc).
#include "effects/saver_data.h"

extern const char effectDisplayName[] = "Orv Beziers";
// No blank between the two words: settings already stored are found only
// under this exact name.
extern const char effectSectionName[] = "ScreenSaver.Arc";
SAVER_MODULE_DESCRIPTION_DATA extern const char effectModuleDescription[] =
    "SCRNSAVE : Orv Beziers";

// "Narrow Way" and "Spastic Runner" have no blank before the dots; the
// values are taken from between the brackets all the same.
static const char* const bezierPresets[] = {
    "Default ..... [1,10,100,12,15,1,4]",
    "Flasher ..... [2,6,100,18,15,1,0]",
    "Narrow Way..... [2,5,15,1,15,1,3]",
    "Sun Flower ..... [1,20,100,6,20,1,2]",
    "Pixel Dance ..... [2,7,1,1,20,1,2]",
    "Spastic Runner..... [1,8,100,100,15,1,4]",
};

extern const EffectSaverData effectSaverData = {
    .displayName = effectDisplayName,
    .sectionName = effectSectionName,
    .dialogCaption = "Bezier Setup",
    .moduleDescription16 = effectModuleDescription,
    .passwordTitle16 = "",
    .settings = {
        SAVER_SETTING_VALUE1("Beziers", 1, 1, 20, "Beziers"),
        SAVER_SETTING_VALUE2("Symetry", 10, 1, 32, "Symmetry"),
        SAVER_SETTING_VALUE3("TailLength", 100, 1, 100, "Trail Length"),
        // The label ends in a blank.
        SAVER_SETTING_VALUE4("PenWidth", 12, 0, 200, "Pen Width "),
        SAVER_SETTING_PALETTE_DURATION("Tweak", 15, 1, 1000),
        SAVER_SETTING_PALETTE_MODE(4),
        SAVER_SETTING_PASSWORD,
        SAVER_SETTING_SHIFTED(1),
    },
    .writeOrder = SAVER_WRITE_ORDER,
    .builtInPresets = bezierPresets,
    .builtInPresetCount = sizeof(bezierPresets) / sizeof(bezierPresets[0]),
    // One step per WM_TIMER, not five.
    .stepsPerTimer = 1,
};
