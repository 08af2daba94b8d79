// The setup dialog (dialog 2003) and its presets: the ids of its controls,
// which its templates in resources/ use too, and the routines of the
// dialog procedure.
#pragma once

#include "effects/saver_data.h"
#include "scrnsave.h"

// Controls of dialog 2003 beyond the sliders and value boxes of
// effects/saver_data.h.
#define SETUP_CHECK_PASSWORD 108
#define SETUP_BUTTON_SET_PASSWORD 109
#define SETUP_RADIO_RAMP 1012
#define SETUP_RADIO_FADE 1013
#define SETUP_RADIO_RANDOM 1014
#define SETUP_RADIO_SMOOTH 1016
#define SETUP_RADIO_COARSE 1017
#define SETUP_CHECK_SHIFTED 1018
#define SETUP_COMBO_PRESETS 1019
#define SETUP_BUTTON_SAVE_PRESET 1021
#define SETUP_EDIT_NOTICE 1022
#define SETUP_BUTTON_DELETE_PRESET 1023

// The radio button of each PaletteMode, 0 (Ramp) to 4 (Random).
extern const int paletteModeButtons[5];

// The slider of each of the five slider slots (value1..value4, palette
// duration) and the setting that it sets, from the effect's table.
const SaverSetting* SliderSetting(int slot);

// The mode the radio buttons show: 4, then the mode of each checked button
// in the order Ramp, Fade, Smooth, Coarse, Random, so that the last checked
// one wins; 4 with none checked.
int CheckedPaletteMode(HWND dialog);

// Writes the dialog's eight settings in the effect's order; FALSE as soon
// as one cannot be written (the settings file keeps what it had).
BOOL WriteDialogSettings(void);

// Tells the user that the settings file cannot be written.
void ReportUnwritableSettings(HWND dialog);

void ShowColorDepthNotice(HWND notice);

// ---- Presets ------------------------------------------------------------------
#define PRESET_TEXT_LEN 256

extern int presetCount;

void LoadPresetList(HWND comboBox);
void AddBuiltInPresets(HWND comboBox);
void SavePreset(HWND dialog);
void DeletePreset(HWND dialog);
// Writes the list to the "SAVED_" keys; FALSE at the first key that cannot
// be written.
BOOL StorePresetList(HWND dialog);
BOOL DeleteStalePresetKey(void);
void ApplyPreset(HWND dialog);
