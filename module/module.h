// The graphics-module frame: the one exported entry point MODULE through
// which a host sets up, starts, steps, clears and ends an effect, the host's
// two records as the module uses them, and the library's entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// The host's record behind MODULE's third argument. The module uses two
// 16-bit words of it; the rest is the host's.
#define MODULE_HOST_SETTINGS_HANDLE 0x20   // WORD: handle of the ModuleSettings block
#define MODULE_HOST_PALETTE_RELEASED 0x2a  // WORD: written by the palette engine
struct ModuleHostRecord {
  BYTE hostBytes[MODULE_HOST_SETTINGS_HANDLE];
  WORD settingsHandle;
  BYTE hostBytes2[MODULE_HOST_PALETTE_RELEASED - MODULE_HOST_SETTINGS_HANDLE - 2];
  WORD paletteReleased;
};
static_assert(offsetof(ModuleHostRecord, settingsHandle) == 0x20);
static_assert(offsetof(ModuleHostRecord, paletteReleased) == 0x2a);

// The host's settings block behind settingsHandle; every field is 16 bits.
// width .. value4 are the module's EffectSettings.
// width, height and value1 .. value4 (signed) are the module build's
// EffectSettings, which the effect reads in place through currentSettings.
struct ModuleSettings {
  WORD hostReserved;        // neither read nor written here
  EffectSettings settings;  // width, height, value1 .. value4
  WORD controlIds[4];       // ids of the four control descriptions
  WORD moduleInstance;      // the library's instance
};
static_assert(sizeof(VARIANT_INT) == 2, "the module's settings are 16 bits wide");
static_assert(offsetof(ModuleSettings, settings) + offsetof(EffectSettings, width) == 0x02);
static_assert(offsetof(ModuleSettings, settings) + offsetof(EffectSettings, height) == 0x04);
static_assert(offsetof(ModuleSettings, settings) + offsetof(EffectSettings, value1) == 0x06);
static_assert(offsetof(ModuleSettings, settings) + offsetof(EffectSettings, value4) == 0x0c);
static_assert(offsetof(ModuleSettings, controlIds) == 0x0e);
static_assert(offsetof(ModuleSettings, moduleInstance) == 0x16);

enum ModuleMessage {
  MODULE_START = 0,
  MODULE_CLEAR = 1,
  MODULE_STEP = 2,
  MODULE_END = 3,
  MODULE_DESCRIBE = 5,
  MODULE_IDLE = 6,
  MODULE_CONTROL_CHANGED = 7,  // 7 .. 10: control 0 .. 3
  MODULE_CONTROL_CHANGED_LAST = 10,
  MODULE_ALLOCATE = 12
};

// The host's nine-item "Color" list.
enum ColorChoice {
  COLOR_SMOOTH = 0,
  COLOR_COARSE = 1,
  COLOR_FADE = 2,
  COLOR_FULL_SMOOTH = 3,
  COLOR_FULL_COARSE = 4,
  COLOR_FULL_FADE = 5,
  COLOR_TRAILS = 6,
  COLOR_COARSE_TRAILS = 7,
  COLOR_RANDOM = 8  // and every value above 7
};

// The device context of the current call; all drawing and ClearScreen use it.
extern HDC moduleDC;
// Saved by LibMain, handed to the host on MODULE_DESCRIBE.
extern HINSTANCE moduleInstance;
// Valid from the locks at the start of a call to the unlocks at its end.
extern HGLOBAL moduleHostData;
extern ModuleHostRecord* moduleHostRecord;
extern ModuleSettings* moduleSettings;

// The exports. MODULE takes three 16-bit words (the message, the device
// context and the host record's memory handle) and answers a 16-bit 0.
extern "C" {
EXPORT WORD MODULE(WORD message, WORD dc, WORD hostData);
// The initialisation entry: 0 (loading fails) for a heap size of 0.
EXPORT int LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
EXPORT int WEP(int parameter);
}

// PatBlt of BLACKNESS over width x height of moduleDC; returns 0.
int ClearScreen(void);
int ModuleDescribe(void);
int ModuleIdle(void);

// Sets the animator's palette mode flags from a ColorChoice.
void PaletteApplyColorChoice(PaletteAnimator* animator, WORD choice);
