// One effect's data for the saver shell: its names, its eight settings with
// their keys, defaults, ranges and slider labels, its built-in presets and
// its pace. Each effect keeps it in one table (effects/<effect>/saver_data.cpp)
// from which the shell reads the settings and the setup dialog builds its
// sliders, its writes on OK and its preset list, so nothing about a key is
// written twice. A saver program links exactly one effect's table.
#pragma once

#include <cstdint>

#include "build_variant.h"
#include "winapi.h"

// The field that a setting fills.
enum SaverSlot {
  SAVER_SLOT_VALUE1 = 0,            // EffectSettings value1, slider 1010
  SAVER_SLOT_VALUE2 = 1,            // value2, slider 1007
  SAVER_SLOT_VALUE3 = 2,            // value3, slider 1008
  SAVER_SLOT_VALUE4 = 3,            // value4, slider 1009
  SAVER_SLOT_PALETTE_DURATION = 4,  // SaverOptions paletteDurationSec, slider 1011
  SAVER_SLOT_PALETTE_MODE = 5,      // paletteMode ("Effect"), the five radio buttons
  SAVER_SLOT_PASSWORD = 6,          // passwordProtected, check box 108
  SAVER_SLOT_SHIFTED = 7,           // shifted ("Shifted"), check box 1018
  SAVER_SLOT_COUNT = 8
};

// The five sliders of the setup dialog and their value boxes.
#define SAVER_SLIDER_COUNT 5
#define SAVER_SLIDER_VALUE1 1010
#define SAVER_SLIDER_VALUE2 1007
#define SAVER_SLIDER_VALUE3 1008
#define SAVER_SLIDER_VALUE4 1009
#define SAVER_SLIDER_PALETTE_DURATION 1011
#define SAVER_BOX_VALUE1 104
#define SAVER_BOX_VALUE2 102
#define SAVER_BOX_VALUE3 103
#define SAVER_BOX_VALUE4 1005
#define SAVER_BOX_PALETTE_DURATION 1006

// One setting of the section.
struct SaverSetting {
  SaverSlot slot;
  // The key in the section. NULL for the password flag, whose key is the
  // text of string resource 1000, loaded into passwordKeyName.
  const char* key;
  int32_t defaultValue;  // given to GetPrivateProfileInt for a missing key
  int32_t minimum;       // the valid range: the slider's range, 0..4 for the
  int32_t maximum;       // palette mode, 0..1 for the two flags
  const char* label;     // the slider's label; NULL for radio buttons and check boxes
  int sliderId;          // 0 for radio buttons and check boxes
  int valueBoxId;        // 0 for radio buttons and check boxes
};

struct EffectSaverData {
  const char* displayName;    // string resource 1
  const char* sectionName;    // string resource 1007
  const char* dialogCaption;  // caption of setup dialog 2003
  // Module description of the 16-bit saver; NULL when the effect has none.
  const char* moduleDescription16;
  // Title of the 16-bit library's password and help dialogs ("" in most).
  const char* passwordTitle16;
  SaverSetting settings[SAVER_SLOT_COUNT];  // in the order ReadSettings reads them
  SaverSlot writeOrder[SAVER_SLOT_COUNT];   // the order of the eight writes on OK
  const char* const* builtInPresets;        // PresetTexts in the order of adding
  int builtInPresetCount;
  int stepsPerTimer;  // EffectStep calls per WM_TIMER, in both builds
};

// The program's effect.
extern const EffectSaverData effectSaverData;

// The names, also the string resources 1 and 1007 of the program.
extern const char effectDisplayName[];
extern const char effectSectionName[];

// The module description of the 16-bit saver, defined with
// SAVER_MODULE_DESCRIPTION_DATA: the 16-bit program file carries it in its
// section "module_description", where a list of the installed savers reads
// it without running the program.
extern const char effectModuleDescription[];
#if VARIANT_SAVER16
#define SAVER_MODULE_DESCRIPTION_DATA __attribute__((used, section("module_description")))
#else
#define SAVER_MODULE_DESCRIPTION_DATA
#endif

// Rows shared by every effect: the palette mode, the password flag and the
// shift flag differ between effects only in their defaults.
#define SAVER_SETTING_VALUE1(key, def, lo, hi, label) \
  {SAVER_SLOT_VALUE1, key, def, lo, hi, label, SAVER_SLIDER_VALUE1, SAVER_BOX_VALUE1}
#define SAVER_SETTING_VALUE2(key, def, lo, hi, label) \
  {SAVER_SLOT_VALUE2, key, def, lo, hi, label, SAVER_SLIDER_VALUE2, SAVER_BOX_VALUE2}
#define SAVER_SETTING_VALUE3(key, def, lo, hi, label) \
  {SAVER_SLOT_VALUE3, key, def, lo, hi, label, SAVER_SLIDER_VALUE3, SAVER_BOX_VALUE3}
#define SAVER_SETTING_VALUE4(key, def, lo, hi, label) \
  {SAVER_SLOT_VALUE4, key, def, lo, hi, label, SAVER_SLIDER_VALUE4, SAVER_BOX_VALUE4}
#define SAVER_SETTING_PALETTE_DURATION(key, def, lo, hi)                        \
  {SAVER_SLOT_PALETTE_DURATION, key, def, lo, hi, "Palette Duration",          \
   SAVER_SLIDER_PALETTE_DURATION, SAVER_BOX_PALETTE_DURATION}
#define SAVER_SETTING_PALETTE_MODE(def) \
  {SAVER_SLOT_PALETTE_MODE, "Effect", def, 0, 4, nullptr, 0, 0}
#define SAVER_SETTING_PASSWORD {SAVER_SLOT_PASSWORD, nullptr, 0, 0, 1, nullptr, 0, 0}
#define SAVER_SETTING_SHIFTED(def) \
  {SAVER_SLOT_SHIFTED, "Shifted", def, 0, 1, nullptr, 0, 0}

// The writes on OK in the shell's order: the four values, "Effect", the
// palette duration, the password flag, "Shifted".
#define SAVER_WRITE_ORDER                                                        \
  {SAVER_SLOT_VALUE1, SAVER_SLOT_VALUE2, SAVER_SLOT_VALUE3, SAVER_SLOT_VALUE4,   \
   SAVER_SLOT_PALETTE_MODE, SAVER_SLOT_PALETTE_DURATION, SAVER_SLOT_PASSWORD,    \
   SAVER_SLOT_SHIFTED}
