// The resources of the graphics module poly: its four controls, its texts
// and its module header.
#include "module/module_resources.h"
#include "resource.h"

namespace {

// Describes poly's three sliders, its option list and its texts as compile-time constants, then
// gathers them in one table that is handed to SUB_RESOURCE_TABLE. The unnamed namespace keeps
// names such as notice and help local, so that other modules can use the same names without a
// clash at link time.
constexpr ControlSlider vertices = ControlMakeSlider("Vertices", 3, 2, 100, 1);
constexpr ControlSlider symetry = ControlMakeSlider("Symetry", 27, 1, 32, 1);
constexpr ControlSlider speed = ControlMakeSlider("Speed", 4, 1, 100, 1);
constexpr const char* randomPlayItems[] = {"Plain", "Border", "Mirror", "Mirror & Border",
                                           "Random"};
// The size argument counts the strings of randomPlayItems, five from "Plain" to "Random", and has
// to be kept equal to it when a string is added or removed.
constexpr ControlList<5> randomPlay =
    ControlMakeList(CONTROL_OPTIONS, "Random Play", 0, randomPlayItems);

constexpr auto notice = ModuleMakeText<TEXT_NOTICE_BYTES>(
    "Poly graphics module\r\nCopyright 1995, all rights reserved.");
constexpr auto displayName = ModuleMakeText<TEXT_DISPLAY_NAME_BYTES>("Poly");
// Adjacent literals are joined with nothing between them, so a sentence split over two of them
// carries its own space at the join, as after "high values will ".
constexpr auto help = ModuleMakeText<TEXT_HELP_BYTES>(
    "Poly V1.0\r\n\r\n"
    "Palette animation\r\n\r\n"
    "VERTICES - controls the number of vertices on the polygon .\r\n\r\n"
    "COLOR CHANGE - low values will produce gradual color transitions while high values will "
    "produce jumpy transitions.\r\n\r\n"
    "SPEED - controls how fast each of the vertices will move during each screen update.\r\n\r\n"
    "TYPE - choose the drawing attributes of  the polygons.");

const SubRawResource polyResources[] = {
    CONTROL_RESOURCE(1, vertices),          CONTROL_RESOURCE(2, symetry),
    CONTROL_RESOURCE(3, speed),             CONTROL_RESOURCE(4, randomPlay),
    TEXT_RESOURCE(TEXT_NOTICE, notice),     TEXT_RESOURCE(TEXT_DISPLAY_NAME, displayName),
    TEXT_RESOURCE(TEXT_HELP, help),
};
SUB_RESOURCE_TABLE(polyResources);

}  // namespace

SUB_MODULE_HEADER("POLY", "Graphics Module Library", 1024);
