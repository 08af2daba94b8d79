// The resources of the graphics module pattern: its four controls, its
// texts and its module header.
#include "module/module_resources.h"
#include "resource.h"

namespace {

constexpr const char* colorItems[] = CONTROL_COLOR_ITEMS("Full Fade ");
constexpr ControlList<9> color = ControlMakeList(CONTROL_LIST, "Color", 3, colorItems);
constexpr ControlSlider animationRate = ControlMakeSlider("Animation Rate", 36, 1, 100, 1);
constexpr const char* typeItems[] = {
    "Captain Coconut", "Voodoo Chile",  "Red House",     "Television Man", "Oye Como Va",
    "Telegraph Road",  "Echos",         "The Narrow Way", "After Midnight", "Psalm 69",
    "Rusty Cage",      "Down In A Hole", "Worlock",      "Black Dog",      "Light My Fire",
    "Five To One",     "Have A Cigar",  "In The Neck",   "Burning Inside", "The End",
    "Random"};
constexpr ControlList<21> type = ControlMakeList(CONTROL_LIST, "Type", 20, typeItems);

// "Delay" has three named positions laid over an ordinary slider record:
// labels 0 and 1 fall on auxTriple and the range (both read as empty
// texts), label 2 follows the record; the record ends where the position
// values would begin, so it holds none.
struct DelaySlider {
  ControlSlider slider;
  char positionLabel2[CONTROL_ITEM_BYTES];
};
static_assert(sizeof(DelaySlider) == 80);
constexpr DelaySlider delay = [] {
  DelaySlider d{};
  d.slider = ControlMakeSlider("Delay", 30, 0, 100, 5);
  d.slider.common.count = 3;
  ControlText(d.positionLabel2, "Tweaked");
  return d;
}();

constexpr auto notice = ModuleMakeText<TEXT_NOTICE_BYTES>(
    "Pattern graphics module\r\nCopyright 1995, all rights reserved.");
constexpr auto displayName = ModuleMakeText<TEXT_DISPLAY_NAME_BYTES>("Pattern");
constexpr auto help = ModuleMakeText<TEXT_HELP_BYTES>(
    "Pattern V2.0\r\n\r\n"
    "Palette animation\r\n\r\n"
    "COLOR - Determines what type of color palette animation will be used. \r\n\r\n"
    "ANIMATION RATE - Low values will cause the color to change slowly while higher values will "
    "cause the palette to be animated faster.\r\n\r\n"
    "TYPE - Determines which type of pattern will be generated.\r\n\r\n"
    "DELAY - The number of seconds that the completed pattern will be displayed before the "
    "screen is regenerated.\r\n");

const SubRawResource patternResources[] = {
    CONTROL_RESOURCE(1, color),             CONTROL_RESOURCE(2, animationRate),
    CONTROL_RESOURCE(3, type),              CONTROL_RESOURCE(4, delay),
    TEXT_RESOURCE(TEXT_NOTICE, notice),     TEXT_RESOURCE(TEXT_DISPLAY_NAME, displayName),
    TEXT_RESOURCE(TEXT_HELP, help),
};
SUB_RESOURCE_TABLE(patternResources);

}  // namespace

SUB_MODULE_HEADER("PATTERN", "Graphics Module Library", 16384);
