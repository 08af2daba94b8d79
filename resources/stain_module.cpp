// The resources of the graphics module stain: its four controls, its texts
// and its module header.
#include "module/module_resources.h"
#include "resource.h"

namespace {

// Sets out stain's controls and texts as compile-time constants and collects them in a single
// table for SUB_RESOURCE_TABLE, with the module header following on its own. A new control or text
// needs both its object and an entry in the table.
constexpr ControlSlider complexity = ControlMakeSlider("Complexity", 0, 2, 5, 1);
constexpr ControlSlider density = ControlMakeSlider("Density", 79, 1, 30, 1);
constexpr const char* stainTypeItems[] = {"Flat",   "Bubble",  "Gravity", "Interfere",
                                          "Warped", "Bubble2", "Random"};
// The 7 is the number of strings in stainTypeItems, from "Flat" to "Random", and must change with
// them.
constexpr ControlList<7> stainType =
    ControlMakeList(CONTROL_LIST, "Stain Type", 4, stainTypeItems);
constexpr ControlSlider delay = ControlMakeSlider("Delay", 30, 0, 100, 1);

constexpr auto notice = ModuleMakeText<TEXT_NOTICE_BYTES>(
    "Stain graphics module\r\nCopyright 1995, all rights reserved.");
constexpr auto displayName = ModuleMakeText<TEXT_DISPLAY_NAME_BYTES>("Stain");
constexpr auto help = ModuleMakeText<TEXT_HELP_BYTES>(
    "Stain V2.0\r\n\r\n"
    "Palette animation\r\n\r\n"
    "COMPLEXITY - Sets the number of nodes.  Larger values create more complex patterns but "
    "will take much longer to generate!\r\n\r\n"
    "DENSITY - Increasing density creates greater variation in the pattern.\r\n\r\n"
    "STAIN TYPE - Selects which type of pattern will be drawn.\r\n\r\n"
    "DELAY - The number of seconds that the completed pattern will be displayed before the "
    "screen is regenerated\r\n");

// The numbers follow the order of declaration whatever the kind of control, so the Stain Type list
// is 3, between the Density slider at 2 and the Delay slider at 4.
const SubRawResource stainResources[] = {
    CONTROL_RESOURCE(1, complexity),        CONTROL_RESOURCE(2, density),
    CONTROL_RESOURCE(3, stainType),         CONTROL_RESOURCE(4, delay),
    TEXT_RESOURCE(TEXT_NOTICE, notice),     TEXT_RESOURCE(TEXT_DISPLAY_NAME, displayName),
    TEXT_RESOURCE(TEXT_HELP, help),
};
SUB_RESOURCE_TABLE(stainResources);

}  // namespace

// Stands after the closing brace, so the unnamed namespace does not make the names it declares
// local.
SUB_MODULE_HEADER("STAIN", "Graphics Module Library", 1024);
