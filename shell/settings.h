// The saver's settings: the options beside EffectSettings, the string
// buffers loaded from the program's resources, reading and writing.
#pragma once

#include <cstdint>

#include "effects/effect.h"

#ifdef BUILD_16BIT
typedef int16_t SAVER_MODE_INT;
typedef int16_t SAVER_FLAG_INT;
#else
typedef uint16_t SAVER_MODE_INT;
typedef int32_t SAVER_FLAG_INT;
#endif

struct SaverOptions {
  uint16_t paletteDurationSec;      // seconds per palette scheme
  SAVER_MODE_INT paletteMode;       // the PaletteMode
  SAVER_FLAG_INT shifted;           // random per-channel scroll steps
  SAVER_FLAG_INT passwordProtected; // the password flag
};
extern SaverOptions saverOptions;

// The settings block of the savers; currentSettings points at it.
extern EffectSettings effectSettings;

// String buffers filled by LoadSaverStrings (sizes count the terminating zero).
extern char passwordKeyName[22];  // 1000
extern char iniFileName[13];      // 1001
extern char iniSection[40];       // 1007

void LoadSaverStrings(void);
void ReadSettings(void);
void WriteProfileInt(LPCSTR fileName, LPCSTR section, LPCSTR key, EFFECT_INT value);
