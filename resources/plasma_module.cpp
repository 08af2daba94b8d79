// The resources of the graphics module plasma: its four controls, its texts
// and its module header.
#include "module/module_resources.h"
#include "resource.h"

namespace {

// Builds plasma's controls and texts as constexpr objects, so a value that cannot be worked out at
// compile time stops the build. The objects then feed one table, which pairs each of them with a
// number or a text id, and SUB_RESOURCE_TABLE takes that table. An object therefore has to be
// declared above the table that names it.
constexpr ControlSlider roughness = ControlMakeSlider("Roughness", 50, 1, 100, 1);
constexpr ControlSlider displayTime = ControlMakeSlider("Display Time", 30, 0, 100, 1, 1);
constexpr ControlSlider paletteTime = ControlMakeSlider("Palette Time", 15, 0, 100, 1, 1);
constexpr const char* colorItems[] = CONTROL_COLOR_ITEMS("Full Fade");
constexpr ControlList<9> color = ControlMakeList(CONTROL_LIST, "Color", 8, colorItems);

constexpr auto notice = ModuleMakeText<TEXT_NOTICE_BYTES>(
    "Plasma graphics module\r\nCopyright 1995, all rights reserved.");
constexpr auto displayName = ModuleMakeText<TEXT_DISPLAY_NAME_BYTES>("Plasma");
constexpr auto help = ModuleMakeText<TEXT_HELP_BYTES>(
    "Plasma V1.0\r\n\r\n"
    "Palette animation\r\n\r\n"
    "ROUGHNESS - increasing the value will add to the visual complexity of pattern.\r\n\r\n"
    "DISPLAY TIME - minimum time before a new image is displayed.\r\n\r\n"
    "PALETTE TIME - time before a new palette is generated.\r\n\r\n"
    "PALETTE RATE - the rate at which palette animation occurs.");

// Sliders and lists share one run of numbers, given in the order of declaration: the Color list is
// 4 because three sliders stand before it.
const SubRawResource plasmaResources[] = {
    CONTROL_RESOURCE(1, roughness),         CONTROL_RESOURCE(2, displayTime),
    CONTROL_RESOURCE(3, paletteTime),       CONTROL_RESOURCE(4, color),
    TEXT_RESOURCE(TEXT_NOTICE, notice),     TEXT_RESOURCE(TEXT_DISPLAY_NAME, displayName),
    TEXT_RESOURCE(TEXT_HELP, help),
};
SUB_RESOURCE_TABLE(plasmaResources);

}  // namespace

SUB_MODULE_HEADER("PLASMA", "Graphics Module Library", 16384);
