// The setup dialog's procedure: the five sliders with their value boxes,
// the palette-mode buttons, the two check boxes, the preset buttons and
// the colour-depth notice; OK writes the eight settings.
#include "shell/setup_dialog.h"

#include <cstdio>

#include "shell/password_controls.h"
#include "shell/settings.h"

// Connects the setup dialog's controls to the settings globals and, through them, to the settings
// file. Opening the dialog loads the strings, reads the settings and fills the controls; scrolling
// changes only the controls; OK copies the controls into effectSettings and saverOptions, then
// writes from those globals. The effect's table, effectSaverData.settings, tells which slider,
// value box, range and key belong to a slot. The array here is indexed by palette mode, not by
// control id: SETUP_RADIO_RANDOM is 1014, among the other ids, yet stands at index 4.
const int paletteModeButtons[5] = {SETUP_RADIO_RAMP, SETUP_RADIO_FADE, SETUP_RADIO_SMOOTH,
                                   SETUP_RADIO_COARSE, SETUP_RADIO_RANDOM};

// The OK button, kept at initialisation.
static HWND setupOkButton;

// Searches by slot, so the table's order does not matter. The callers use the result without a
// null check: the table must hold an entry for each slider slot and for each slot in writeOrder.
static const SaverSetting* SettingOf(SaverSlot slot) {
  for (const SaverSetting& setting : effectSaverData.settings) {
    if (setting.slot == slot) {
      return &setting;
    }
  }
  return nullptr;
}

const SaverSetting* SliderSetting(int slot) {
  return SettingOf((SaverSlot)slot);
}

// The field of a slot, as the settings hold it.
static VARIANT_INT SlotValue(SaverSlot slot) {
  switch (slot) {
    case SAVER_SLOT_VALUE1:
      return effectSettings.value1;
    case SAVER_SLOT_VALUE2:
      return effectSettings.value2;
    case SAVER_SLOT_VALUE3:
      return effectSettings.value3;
    case SAVER_SLOT_VALUE4:
      return effectSettings.value4;
    case SAVER_SLOT_PALETTE_DURATION:
      return (VARIANT_INT)saverOptions.paletteDurationSec;
    case SAVER_SLOT_PALETTE_MODE:
      return (VARIANT_INT)saverOptions.paletteMode;
    case SAVER_SLOT_PASSWORD:
      return (VARIANT_INT)saverOptions.passwordProtected;
    case SAVER_SLOT_SHIFTED:
      return (VARIANT_INT)saverOptions.shifted;
    case SAVER_SLOT_COUNT:
      break;
  }
  return 0;
}

// Refreshes all the slider boxes rather than finding the slot of the bar that moved. The loop
// relies on the slider slots being consecutive and ending just before SAVER_SLIDER_COUNT.
static void RefreshValueBoxes(HWND dialog) {
  for (int slot = SAVER_SLOT_VALUE1; slot < SAVER_SLIDER_COUNT; slot++) {
    const SaverSetting* setting = SliderSetting(slot);
    int position = GetScrollPos(GetDlgItem(dialog, setting->sliderId), SB_CTL);
    SetDlgItemInt(dialog, setting->valueBoxId, (UINT)position, FALSE);
  }
}

int CheckedPaletteMode(HWND dialog) {
  int mode = 4;
  for (int m = 0; m < 5; m++) {
    if (IsDlgButtonChecked(dialog, paletteModeButtons[m])) {
      mode = m;
    }
  }
  return mode;
}

BOOL WriteDialogSettings(void) {
  for (SaverSlot slot : effectSaverData.writeOrder) {
    const SaverSetting* setting = SettingOf(slot);
    // A table entry without a key takes the password key name, a buffer that LoadSaverStrings must
    // have filled first.
    LPCSTR key = setting->key != nullptr ? setting->key : passwordKeyName;
    // The value comes from the globals, not from the controls, so OkSetupDialog must copy the
    // controls before this runs.
    if (!WriteProfileInt(iniFileName, iniSection, key, SlotValue(slot))) {
      return FALSE;
    }
  }
  return TRUE;
}

void ReportUnwritableSettings(HWND dialog) {
  char text[PRESET_TEXT_LEN];
  snprintf(text, sizeof(text),
           "The settings could not be written to %s. What the file held before is kept.",
           iniFileName);
  MessageBox(dialog, text, effectSaverData.dialogCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ShowColorDepthNotice(HWND notice) {
  HDC screenDC = GetDC(nullptr);
  // Depth is planes times bits per plane: 4 planes of 1 bit give 4, 1 plane of 24 bits gives 24.
  int bits = GetDeviceCaps(screenDC, PLANES) * GetDeviceCaps(screenDC, BITSPIXEL);
  // 2 to the power of bits in 64 bits: 4294967296 colours at 32 bits.
  static_assert(sizeof(unsigned long) >= 8, "the colour count of 32 bits needs 64 bits");
  // Shifting a 64-bit value by 64 or more is undefined, so such depths give 0. A depth of 8 gives
  // 256, the full-feature case; 24 gives 16777216.
  unsigned long colours = bits >= 0 && bits < 64 ? 1ul << bits : 0;
  if (colours == 256) {
    SetWindowText(notice, "All screen saver features are fully functional in this video mode.");
  } else {
    char text[256];
    snprintf(text, sizeof(text),
             "You are running in a %lu color video mode.  Some animation features are "
             "available only in 256 color video modes.  Please consult the docs for more info.",
             colours);
    SetWindowText(notice, text);
  }
  ReleaseDC(nullptr, screenDC);
}

static void InitSetupDialog(HWND dialog) {
  // The strings come first because they hold the file, section and key names; the settings must be
  // read before the controls below are filled from them.
  LoadSaverStrings();
  ReadSettings();
  LoadPresetList(GetDlgItem(dialog, SETUP_COMBO_PRESETS));
  ShowColorDepthNotice(GetDlgItem(dialog, SETUP_EDIT_NOTICE));
  for (int slot = SAVER_SLOT_VALUE1; slot < SAVER_SLIDER_COUNT; slot++) {
    const SaverSetting* setting = SliderSetting(slot);
    HWND slider = GetDlgItem(dialog, setting->sliderId);
    VARIANT_INT value = SlotValue((SaverSlot)slot);
    // The range is set before the position, since Windows keeps a position within the current
    // range. FALSE leaves the redraw to SetScrollPos.
    SetScrollRange(slider, SB_CTL, setting->minimum, setting->maximum, FALSE);
    SetScrollPos(slider, SB_CTL, value, TRUE);
    SetDlgItemInt(dialog, setting->valueBoxId, (UINT)value, FALSE);
  }
  for (int m = 0; m < 5; m++) {
    SendDlgItemMessage(dialog, paletteModeButtons[m], BM_SETCHECK,
                       saverOptions.paletteMode == m ? 1 : 0, 0);
  }
  SendDlgItemMessage(dialog, SETUP_CHECK_SHIFTED, BM_SETCHECK, (WPARAM)saverOptions.shifted, 0);
  SendDlgItemMessage(dialog, SETUP_CHECK_PASSWORD, BM_SETCHECK,
                     (WPARAM)saverOptions.passwordProtected, 0);
  EnableWindow(GetDlgItem(dialog, SETUP_BUTTON_SET_PASSWORD),
               saverOptions.passwordProtected != 0);
  setupOkButton = GetDlgItem(dialog, IDOK);
}

// A scroll bar control does not move its own thumb: it only notifies the dialog, which has to work
// out and set the new position here.
static void ScrollSlider(HWND dialog, HWND slider, int code, int thumb) {
  int position = GetScrollPos(slider, SB_CTL);
  int minimum = 0;
  int maximum = 0;
  GetScrollRange(slider, SB_CTL, &minimum, &maximum);
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
      position = position - 1;
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
      position = position + 1;  // a page moves one unit, like a line
      break;
    case SB_THUMBPOSITION:
      // Windows passes a position only with the thumb codes, so the argument is not used for the
      // others.
      position = thumb;
      break;
    case SB_LEFT:
      position = minimum;
      break;
    case SB_RIGHT:
      position = maximum;
      break;
    default:
      break;  // SB_THUMBTRACK, SB_ENDSCROLL: the position stays
  }
  // Stepping can leave the range by one: with a maximum of 20, a line right at 20 gives 21, which
  // is cut back to 20.
  if (position < minimum) {
    position = minimum;
  }
  if (position > maximum) {
    position = maximum;
  }
  SetScrollPos(slider, SB_CTL, position, TRUE);
  RefreshValueBoxes(dialog);
}

static BOOL OkSetupDialog(HWND dialog) {
  effectSettings.value1 = (VARIANT_INT)GetScrollPos(GetDlgItem(dialog, SAVER_SLIDER_VALUE1), SB_CTL);
  effectSettings.value2 = (VARIANT_INT)GetScrollPos(GetDlgItem(dialog, SAVER_SLIDER_VALUE2), SB_CTL);
  effectSettings.value3 = (VARIANT_INT)GetScrollPos(GetDlgItem(dialog, SAVER_SLIDER_VALUE3), SB_CTL);
  effectSettings.value4 = (VARIANT_INT)GetScrollPos(GetDlgItem(dialog, SAVER_SLIDER_VALUE4), SB_CTL);
  saverOptions.paletteDurationSec =
      (uint16_t)GetScrollPos(GetDlgItem(dialog, SAVER_SLIDER_PALETTE_DURATION), SB_CTL);
  saverOptions.passwordProtected = (SAVER_FLAG_INT)IsDlgButtonChecked(dialog, SETUP_CHECK_PASSWORD);
  saverOptions.shifted = (SAVER_FLAG_INT)IsDlgButtonChecked(dialog, SETUP_CHECK_SHIFTED);
  saverOptions.paletteMode = (SAVER_MODE_INT)CheckedPaletteMode(dialog);
  if (!WriteDialogSettings()) {
    // OK that did not save would pass for success: the dialog stays open,
    // so the user can try again or leave with Cancel.
    ReportUnwritableSettings(dialog);
    return TRUE;
  }
  // The caller of the dialog gets IDOK here and 0 after Cancel.
  EndDialog(dialog, IDOK);
  return TRUE;
}

// TRUE tells Windows that the message was handled, FALSE leaves it to the default dialog
// processing. For WM_INITDIALOG, TRUE lets Windows set the initial keyboard focus.
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitSetupDialog(dialog);
      return TRUE;
    case WM_HSCROLL:
      ScrollSlider(dialog, (HWND)lParam, LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case SETUP_COMBO_PRESETS:
          // A combo box also notifies when it drops down, closes or gains focus; only a changed
          // selection may overwrite the controls with a preset.
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            ApplyPreset(dialog);
          }
          return FALSE;
        case IDOK:
          return OkSetupDialog(dialog);
        case IDCANCEL:
          // Leaves without copying the controls or writing the settings; preset changes were
          // already stored when their buttons were clicked.
          EndDialog(dialog, 0);
          return TRUE;
#if VARIANT_SAVER16
        // Only this build reacts to the two password controls at once; in others the clicks reach
        // the default case, and OK still reads the check box.
        case SETUP_CHECK_PASSWORD:
          ClickPasswordProtected(dialog);
          return FALSE;
        case SETUP_BUTTON_SET_PASSWORD:
          OpenChangePasswordDialog(dialog, setupOkButton);
          return FALSE;
#endif
        case SETUP_BUTTON_SAVE_PRESET:
          SavePreset(dialog);
          // The list is stored right after the change, without waiting for OK. A failure is
          // reported and the dialog stays open.
          if (!StorePresetList(dialog)) {
            ReportUnwritableSettings(dialog);
          }
          return FALSE;
        case SETUP_BUTTON_DELETE_PRESET:
          DeletePreset(dialog);
          if (!StorePresetList(dialog)) {
            ReportUnwritableSettings(dialog);
          }
          return FALSE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
