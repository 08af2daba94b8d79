// The resources of the graphics module cyclic: its four controls, its texts
// and its module header.
#include "module/module_resources.h"
#include "resource.h"

namespace {

constexpr ControlSlider cyclics = ControlMakeSlider("Cyclics", 2, 1, 99, 1);

// "Spasticity" names five positions. Label 0 takes the place of auxTriple
// (an empty text), the range follows at its usual place, where it reads as
// label 1 (the one-character text of code 1); labels 2 to 4 and the five
// position values come after it.
struct SpasticitySlider {
  ControlDescription common;
  char positionLabel0[CONTROL_ITEM_BYTES];
  WORD minimum;
  WORD maximum;
  WORD step;
  BYTE filler[10];
  char positionLabels[3][CONTROL_ITEM_BYTES];  // labels 2, 3 and 4
  WORD positionValues[5];
  BYTE filler2[6];
};
static_assert(offsetof(SpasticitySlider, minimum) == 0x30);
static_assert(offsetof(SpasticitySlider, positionLabels) == 0x40);
static_assert(offsetof(SpasticitySlider, positionValues) == 0x70);
static_assert(sizeof(SpasticitySlider) == 128);
constexpr SpasticitySlider spasticity = [] {
  SpasticitySlider s{};
  s.common = ControlCommon(CONTROL_SLIDER, "Spasticity", 5, 55);
  s.minimum = 1;
  s.maximum = 50;
  s.step = 1;
  ControlText(s.positionLabels[0], "Average");
  ControlText(s.positionLabels[1], "Slow");
  ControlText(s.positionLabels[2], "Snail");
  const WORD values[5] = {20, 40, 60, 80, 100};
  for (int i = 0; i < 5; i++) s.positionValues[i] = values[i];
  return s;
}();
constexpr ControlSlider trailLength = ControlMakeSlider("Trail Length", 100, 1, 100, 1);
constexpr ControlSlider width = ControlMakeSlider("Width", 50, 0, 200, 1);

constexpr auto notice = ModuleMakeText<TEXT_NOTICE_BYTES>(
    "Cyclic graphics module\r\nCopyright 1995, all rights reserved.");
constexpr auto displayName = ModuleMakeText<TEXT_DISPLAY_NAME_BYTES>("Cyclic");
constexpr auto help = ModuleMakeText<TEXT_HELP_BYTES>(
    "Cyclic V2.0\r\n\r\n"
    "Palette animation\r\n\r\n"
    "CYCLICS - Controls the number of lines that will be drawn.\r\n\r\n"
    "SPASTICITY - Controls how fast the lines move.  High values make the lines move faster "
    "while low values slow things down.\r\n\r\n"
    "TRAIL LENGTH - Controls how long each line will be before being erased.  A value of 100 "
    "makes the line infinitely long.\r\n\r\n"
    "WIDTH - Determines how wide each cyclic will be. A value of zero yields an ossilating "
    "width.\r\n");

const SubRawResource cyclicResources[] = {
    CONTROL_RESOURCE(1, cyclics),           CONTROL_RESOURCE(2, spasticity),
    CONTROL_RESOURCE(3, trailLength),       CONTROL_RESOURCE(4, width),
    TEXT_RESOURCE(TEXT_NOTICE, notice),     TEXT_RESOURCE(TEXT_DISPLAY_NAME, displayName),
    TEXT_RESOURCE(TEXT_HELP, help),
};
SUB_RESOURCE_TABLE(cyclicResources);

}  // namespace

SUB_MODULE_HEADER("CYCLIC", "Graphics Module Library", 1024);
