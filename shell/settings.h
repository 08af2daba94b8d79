// The saver's settings: the options beside EffectSettings, the string
// buffers loaded from the program's resources, reading and writing.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "effects/saver_data.h"

#if VARIANT_16BIT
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

// String buffers filled by LoadSaverStrings (sizes count the terminating
// zero). The shell reads 1000, 1001 and 1007; the 16-bit library reads them
// all for its password and help dialogs.
extern char passwordKeyName[22];       // 1000 "PWProtected"
extern char iniFileName[13];           // 1001 "control.ini"
extern char screenSaverKeyName[22];    // 1002 "ScreenSaver"
extern char passwordValueName[16];     // 1003 "Password"
extern char passwordMismatchText[255]; // 1004
extern char changePasswordTitle[30];   // 1005 "Change Password"
extern char badOldPasswordText[255];   // 1006
extern char iniSection[40];            // 1007 the effect's section
extern char noHelpMemoryText[255];     // 1008
extern char helpFileName[13];          // 1009 "control.hlp"

void LoadSaverStrings(void);
// Reads the eight settings of the effect's section in the effect's order.
// Each value is cut to its field's width and then kept within its range
// (the slider's range, 0..4 for the palette mode, 0..1 for the flags): a
// value below the range becomes the minimum, one above it the maximum.
void ReadSettings(void);
// Returns WritePrivateProfileString's result, so that the setup dialog can
// tell its user when the settings file cannot be written.
BOOL WriteProfileInt(LPCSTR fileName, LPCSTR section, LPCSTR key, VARIANT_INT value);
