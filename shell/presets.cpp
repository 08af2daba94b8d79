// Presets: named sets of the setup dialog's values, kept as PresetTexts
// under the keys "SAVED_0", "SAVED_1", ... of the saver's section, listed in
// the dialog's sorted combo box.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/settings.h"
#include "shell/setup_dialog.h"

int presetCount;

// "SAVED_" and any int.
#define PRESET_KEY_LEN 24

static void PresetKeyName(char* key, int index) {
  snprintf(key, PRESET_KEY_LEN, "SAVED_%d", index);
}

// An item's text into a buffer of PRESET_TEXT_LEN bytes. The list's texts
// come from the file (cut to 255 by the read), the built-in presets and
// SavePreset (at most 255), but CB_GETLBTEXT knows no buffer size, so a
// longer one is refused rather than copied.
static BOOL GetPresetItem(HWND comboBox, int index, char* text) {
  LRESULT length = SendMessage(comboBox, CB_GETLBTEXTLEN, (WPARAM)index, 0);
  if (length == CB_ERR || length >= PRESET_TEXT_LEN) {
    return FALSE;
  }
  return SendMessage(comboBox, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text) != CB_ERR;
}

void LoadPresetList(HWND comboBox) {
  char key[PRESET_KEY_LEN];
  char text[PRESET_TEXT_LEN];
  presetCount = 0;
  for (;;) {
    PresetKeyName(key, presetCount);
    presetCount += 1;
    GetPrivateProfileString(iniSection, key, "", text, sizeof(text), iniFileName);
    if (text[0] == '\0') {
      if (presetCount == 1) {
        AddBuiltInPresets(comboBox);
      }
      break;
    }
    SendMessage(comboBox, CB_ADDSTRING, 0, (LPARAM)text);
  }
}

void AddBuiltInPresets(HWND comboBox) {
  for (int i = 0; i < effectSaverData.builtInPresetCount; i++) {
    SendMessage(comboBox, CB_ADDSTRING, 0, (LPARAM)effectSaverData.builtInPresets[i]);
  }
  presetCount = effectSaverData.builtInPresetCount;
}

void SavePreset(HWND dialog) {
  char text[PRESET_TEXT_LEN];
  char numbers[PRESET_TEXT_LEN];
  HWND comboBox = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  GetWindowText(comboBox, text, PRESET_TEXT_LEN);
  int length = snprintf(numbers, sizeof(numbers), " ..... [");
  for (int slot = SAVER_SLOT_VALUE1; slot < SAVER_SLIDER_COUNT; slot++) {
    int position = GetScrollPos(GetDlgItem(dialog, SliderSetting(slot)->sliderId), SB_CTL);
    length += snprintf(numbers + length, sizeof(numbers) - (size_t)length, "%d,", position);
  }
  snprintf(numbers + length, sizeof(numbers) - (size_t)length, "%u,%d]",
           IsDlgButtonChecked(dialog, SETUP_CHECK_SHIFTED), CheckedPaletteMode(dialog));
  // A name too long for the whole text to fit in 255 characters is
  // shortened, so that the separator and the seven numbers stay whole.
  size_t room = PRESET_TEXT_LEN - 1 - strlen(numbers);
  if (strlen(text) > room) {
    text[room] = '\0';
  }
  strcat(text, numbers);
  SendMessage(comboBox, CB_ADDSTRING, 0, (LPARAM)text);
}

void DeletePreset(HWND dialog) {
  char name[PRESET_TEXT_LEN];
  HWND comboBox = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  GetWindowText(comboBox, name, PRESET_TEXT_LEN);
  LRESULT index = SendMessage(comboBox, CB_FINDSTRING, (WPARAM)-1, (LPARAM)name);
  if (index != CB_ERR) {
    SendMessage(comboBox, CB_DELETESTRING, (WPARAM)index, 0);
  }
}

BOOL DeleteStalePresetKey(void) {
  char key[PRESET_KEY_LEN];
  PresetKeyName(key, presetCount);
  return WritePrivateProfileString(iniSection, key, nullptr, iniFileName);
}

BOOL StorePresetList(HWND dialog) {
  char key[PRESET_KEY_LEN];
  char text[PRESET_TEXT_LEN];
  HWND comboBox = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  presetCount = (int)SendMessage(comboBox, CB_GETCOUNT, 0, 0);
  if (!DeleteStalePresetKey()) {
    return FALSE;
  }
  for (int i = 0; i < presetCount; i++) {
    if (GetPresetItem(comboBox, i, text)) {
      PresetKeyName(key, i);
      if (!WritePrivateProfileString(iniSection, key, text, iniFileName)) {
        return FALSE;
      }
    }
  }
  return TRUE;
}

void ApplyPreset(HWND dialog) {
  static const char* const delimiters[7] = {",", ",", ",", ",", ",", ",", "]"};
  char text[PRESET_TEXT_LEN];
  int numbers[7];
  HWND comboBox = GetDlgItem(dialog, SETUP_COMBO_PRESETS);
  LRESULT selection = SendMessage(comboBox, CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR || !GetPresetItem(comboBox, (int)selection, text)) {
    return;
  }
  // The name and the separator, up to the first "[", are skipped. A text
  // with fewer than seven numbers after it (only a hand-edited file holds
  // one) sets nothing.
  if (strtok(text, "[") == nullptr) {
    return;
  }
  for (int k = 0; k < 7; k++) {
    const char* token = strtok(nullptr, delimiters[k]);
    if (token == nullptr) {
      return;
    }
    numbers[k] = atoi(token);
  }
  for (int slot = SAVER_SLOT_VALUE1; slot < SAVER_SLIDER_COUNT; slot++) {
    const SaverSetting* setting = SliderSetting(slot);
    SetScrollPos(GetDlgItem(dialog, setting->sliderId), SB_CTL, numbers[slot], TRUE);
    SetDlgItemInt(dialog, setting->valueBoxId, (UINT)numbers[slot], FALSE);
  }
  SendDlgItemMessage(dialog, SETUP_CHECK_SHIFTED, BM_SETCHECK, (WPARAM)numbers[5], 0);
  for (int m = 0; m < 5; m++) {
    SendDlgItemMessage(dialog, paletteModeButtons[m], BM_SETCHECK, numbers[6] == m ? 1 : 0, 0);
  }
}
