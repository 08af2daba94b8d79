// The settings of a run: the string buffers, the settings block and the
// options, read from the effect's section of the settings file.
#include "shell/settings.h"

#include <cstdio>

#include "scrnsave.h"

EffectSettings effectSettings;
EffectSettings* currentSettings = &effectSettings;
SaverOptions saverOptions;

char passwordKeyName[22];
char iniFileName[13];
char screenSaverKeyName[22];
char passwordValueName[16];
char passwordMismatchText[255];
char changePasswordTitle[30];
char badOldPasswordText[255];
char iniSection[40];
char noHelpMemoryText[255];
char helpFileName[13];

void LoadSaverStrings(void) {
  LoadString(hMainInstance, 1000, passwordKeyName, sizeof(passwordKeyName));
  LoadString(hMainInstance, 1001, iniFileName, sizeof(iniFileName));
  LoadString(hMainInstance, 1002, screenSaverKeyName, sizeof(screenSaverKeyName));
  LoadString(hMainInstance, 1003, passwordValueName, sizeof(passwordValueName));
  LoadString(hMainInstance, 1004, passwordMismatchText, sizeof(passwordMismatchText));
  LoadString(hMainInstance, 1005, changePasswordTitle, sizeof(changePasswordTitle));
  LoadString(hMainInstance, 1006, badOldPasswordText, sizeof(badOldPasswordText));
  LoadString(hMainInstance, 1007, iniSection, sizeof(iniSection));
  LoadString(hMainInstance, 1008, noHelpMemoryText, sizeof(noHelpMemoryText));
  LoadString(hMainInstance, 1009, helpFileName, sizeof(helpFileName));
}

// The effects are made for values within the ranges only; a hand-edited file
// can hold anything, so the nearest bound stands in for a value outside.
static int32_t KeepInRange(int32_t value, const SaverSetting* setting) {
  if (value < setting->minimum) {
    return setting->minimum;
  }
  if (value > setting->maximum) {
    return setting->maximum;
  }
  return value;
}

// The field is cut to its width first (a palette duration of 65541 is 5),
// so that the range check sees the value the field would hold.
template <typename Field>
static void StoreInField(Field* field, UINT value, const SaverSetting* setting) {
  *field = (Field)KeepInRange((int32_t)(Field)value, setting);
}

static void StoreSetting(const SaverSetting* setting, UINT value) {
  switch (setting->slot) {
    case SAVER_SLOT_VALUE1:
      StoreInField(&effectSettings.value1, value, setting);
      break;
    case SAVER_SLOT_VALUE2:
      StoreInField(&effectSettings.value2, value, setting);
      break;
    case SAVER_SLOT_VALUE3:
      StoreInField(&effectSettings.value3, value, setting);
      break;
    case SAVER_SLOT_VALUE4:
      StoreInField(&effectSettings.value4, value, setting);
      break;
    case SAVER_SLOT_PALETTE_DURATION:
      StoreInField(&saverOptions.paletteDurationSec, value, setting);
      break;
    case SAVER_SLOT_PALETTE_MODE:
      StoreInField(&saverOptions.paletteMode, value, setting);
      break;
    case SAVER_SLOT_PASSWORD:
      StoreInField(&saverOptions.passwordProtected, value, setting);
      break;
    case SAVER_SLOT_SHIFTED:
      StoreInField(&saverOptions.shifted, value, setting);
      break;
    case SAVER_SLOT_COUNT:
      break;
  }
}

void ReadSettings(void) {
  for (const SaverSetting& setting : effectSaverData.settings) {
    // The password key is not built in: it is the text of string 1000.
    LPCSTR key = setting.key != nullptr ? setting.key : passwordKeyName;
    UINT value = GetPrivateProfileInt(iniSection, key, setting.defaultValue, iniFileName);
    StoreSetting(&setting, value);
  }
}

BOOL WriteProfileInt(LPCSTR fileName, LPCSTR section, LPCSTR key, VARIANT_INT value) {
  char text[40];
#if VARIANT_16BIT
  snprintf(text, sizeof(text), "%u", (unsigned int)(uint16_t)value);  // 0..65535
#else
  snprintf(text, sizeof(text), "%u", (unsigned int)(uint32_t)value);
#endif
  return WritePrivateProfileString(section, key, text, fileName);
}
