// The dialog templates every saver carries. Dialog 2003 takes its caption
// and its slider labels from the effect's saver data, so that they are
// written once, in the effect's table.
#include "resources/saver_dialogs.h"

#include "effects/saver_data.h"
#include "shell/setup_dialog.h"

// Legend: K black, W white, R red, O orange, Y yellow, G green, C cyan,
// B blue, M magenta, D dark blue.
extern const char saverIconLegend[] = "KWROYGCBMD";
// Runs parallel to saverIconLegend: entry i is the colour of legend character i, so the two must
// grow and be reordered together. A COLORREF is 0x00BBGGRR, with red in the lowest byte. 'R' is
// character 2 and gives 0x0000FF, pure red; 'D' is character 9 and gives 0x800000, a half-bright
// blue.
extern const COLORREF saverIconColours[] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x0080FF, 0x00FFFF,
    0x00C000, 0xFFFF00, 0xFF4000, 0xFF00FF, 0x800000,
};

// WS_DISABLED keeps the user from typing into a value box. The program can still write to it, as
// ApplyPreset does with SetDlgItemInt.
#define SETUP_EDIT_BOX (WS_DISABLED | WS_BORDER)
#define SETUP_SLIDER SBS_HORZ
// Right-aligned text ends beside its slider: a label spans 6 to 66, and an unshifted slider starts
// at 70.
#define SETUP_LABEL SS_RIGHT

// Dialog 2003 in the order of its template, which is also the tab order.
// The label texts and the sliders' places are filled in at registration.
static SubDialogItem setupItems[] = {
    {"EDIT", "", SAVER_BOX_VALUE2, 152, 32, 26, 12, SETUP_EDIT_BOX},
    {"EDIT", "", SAVER_BOX_VALUE3, 152, 48, 26, 12, SETUP_EDIT_BOX},
    {"EDIT", "", SAVER_BOX_VALUE4, 152, 64, 26, 12, SETUP_EDIT_BOX | ES_AUTOHSCROLL},
    {"BUTTON", "OK", IDOK, 239, 6, 46, 26, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 239, 36, 46, 26, BS_PUSHBUTTON | WS_TABSTOP},
    {"SCROLLBAR", "", SAVER_SLIDER_VALUE2, 70, 32, 78, 12, SETUP_SLIDER},
    {"SCROLLBAR", "", SAVER_SLIDER_VALUE3, 70, 48, 78, 12, SETUP_SLIDER},
    {"SCROLLBAR", "", SAVER_SLIDER_VALUE4, 70, 64, 78, 12, SETUP_SLIDER},
    {"BUTTON", "Control Settings", -1, 4, 2, 180, 96, BS_GROUPBOX},
    {"BUTTON", "Password Options", -1, 188, 136, 97, 47, BS_GROUPBOX},
    {"BUTTON", "&Set Password...", SETUP_BUTTON_SET_PASSWORD, 193, 163, 86, 15,
     BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", "&Password Protected", SETUP_CHECK_PASSWORD, 195, 145, 77, 16,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {"EDIT", "", SAVER_BOX_VALUE1, 152, 16, 26, 12, SETUP_EDIT_BOX},
    {"SCROLLBAR", "", SAVER_SLIDER_VALUE1, 70, 16, 78, 12, SETUP_SLIDER},
    {"EDIT", "", SAVER_BOX_PALETTE_DURATION, 152, 80, 26, 12, SETUP_EDIT_BOX | ES_AUTOHSCROLL},
    {"SCROLLBAR", "", SAVER_SLIDER_PALETTE_DURATION, 70, 80, 78, 12, SETUP_SLIDER},
    {"BUTTON", "Effects", -1, 188, 2, 48, 130, BS_GROUPBOX},
    {"BUTTON", "Ramp", SETUP_RADIO_RAMP, 194, 15, 40, 16, BS_AUTORADIOBUTTON},
    {"BUTTON", "Fade", SETUP_RADIO_FADE, 194, 34, 40, 16, BS_AUTORADIOBUTTON},
    {"BUTTON", "Random", SETUP_RADIO_RANDOM, 194, 91, 40, 16, BS_AUTORADIOBUTTON},
    {"BUTTON", "Smooth", SETUP_RADIO_SMOOTH, 194, 53, 40, 16, BS_AUTORADIOBUTTON},
    {"BUTTON", "Coarse", SETUP_RADIO_COARSE, 194, 72, 40, 16, BS_AUTORADIOBUTTON},
    {"BUTTON", "Shifted", SETUP_CHECK_SHIFTED, 194, 110, 38, 13, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"COMBOBOX", "", SETUP_COMBO_PRESETS, 9, 111, 170, 132,
     CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {"BUTTON", "Save/Restore Control Settings", -1, 4, 98, 180, 49, BS_GROUPBOX},
    {"BUTTON", "Save Selection", SETUP_BUTTON_SAVE_PRESET, 9, 129, 84, 12,
     BS_PUSHBUTTON | WS_TABSTOP},
    {"EDIT", "", SETUP_EDIT_NOTICE, 3, 152, 180, 31, ES_MULTILINE | ES_READONLY | WS_BORDER},
    {"BUTTON", "Delete Selection", SETUP_BUTTON_DELETE_PRESET, 96, 129, 84, 12,
     BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", nullptr, SAVER_SLIDER_VALUE1, 6, 17, 60, 12, SETUP_LABEL},
    {"STATIC", nullptr, SAVER_SLIDER_VALUE2, 6, 33, 60, 12, SETUP_LABEL},
    {"STATIC", nullptr, SAVER_SLIDER_VALUE3, 6, 49, 60, 12, SETUP_LABEL},
    {"STATIC", nullptr, SAVER_SLIDER_VALUE4, 6, 65, 60, 12, SETUP_LABEL | WS_GROUP},
    {"STATIC", nullptr, SAVER_SLIDER_PALETTE_DURATION, 6, 81, 60, 12, SETUP_LABEL | WS_GROUP},
};

// Not const, because the caption stays null until RegisterSaverDialogResources fills it in. The
// item count is taken from the array, so a control added to setupItems is counted without a change
// here.
static SubDialogTemplate setupTemplate = {
    DLG_SCRNSAVECONFIGURE, nullptr, "Helv", 8, 34, 32, 289, 187,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    setupItems, sizeof(setupItems) / sizeof(setupItems[0]),
};

// The library's password dialogs. Their titles are the library's to set.
// What is typed into their edits is never shown.
#define PASSWORD_EDIT (WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP)
// Each label stands directly before its edit, because a static control cannot take the focus and
// its mnemonic passes it to the next control that can. Alt+N thus reaches the new-password edit
// only while this order is kept.
static const SubDialogItem changePasswordItems[] = {
    {"STATIC", "&Old Password:", -1, 6, 8, 80, 10, SS_LEFT},
    {"EDIT", "", ID_OLDPASSWORD, 90, 6, 80, 12, PASSWORD_EDIT},
    {"STATIC", "&New Password:", -1, 6, 26, 80, 10, SS_LEFT},
    {"EDIT", "", ID_NEWPASSWORD, 90, 24, 80, 12, PASSWORD_EDIT},
    {"STATIC", "&Retype New Password:", -1, 6, 44, 80, 10, SS_LEFT},
    {"EDIT", "", ID_RETYPEPASSWORD, 90, 42, 80, 12, PASSWORD_EDIT},
    {"BUTTON", "OK", IDOK, 180, 6, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 180, 24, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
static const SubDialogTemplate changePasswordTemplate = {
    DLG_CHANGEPASSWORD, "Change Password", "Helv", 8, 40, 40, 232, 62,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    changePasswordItems, sizeof(changePasswordItems) / sizeof(changePasswordItems[0]),
};

static const SubDialogItem enterPasswordItems[] = {
    {"STATIC", "&Password:", -1, 6, 8, 50, 10, SS_LEFT},
    {"EDIT", "", ID_PASSWORD, 58, 6, 90, 12, PASSWORD_EDIT},
    {"BUTTON", "OK", IDOK, 156, 6, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 156, 24, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
// Without WS_SYSMENU the caption has no close box, unlike the change-password dialog.
static const SubDialogTemplate enterPasswordTemplate = {
    DLG_ENTERPASSWORD, "", "Helv", 8, 40, 40, 208, 44,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    enterPasswordItems, sizeof(enterPasswordItems) / sizeof(enterPasswordItems[0]),
};

// The button is centred by hand: 46 units lie on its left, it is 46 wide, and 46 remain of the
// dialog's 138. A new dialog width needs a new x here.
static const SubDialogItem invalidPasswordItems[] = {
    {"STATIC", "The password is not correct.", -1, 6, 8, 120, 10, SS_LEFT},
    {"BUTTON", "OK", IDOK, 46, 24, 46, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
static const SubDialogTemplate invalidPasswordTemplate = {
    DLG_INVALIDPASSWORD, "", "Helv", 8, 40, 40, 138, 44,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    invalidPasswordItems, sizeof(invalidPasswordItems) / sizeof(invalidPasswordItems[0]),
};

// The rows differ from saver to saver and stay null until registration; the legend and the colours
// are shared by all icons.
static SubIconResource saverIcon = {
    ID_APP, SAVER_ICON_SIZE, SAVER_ICON_SIZE, nullptr, saverIconLegend, saverIconColours,
};

// Completes the shared tables with the effect's texts and the saver's icon, then registers them.
// SAVER_DIALOG_RESOURCES calls it from the initialiser of a static, so effectSaverData must
// already hold its values at that stage, and C++ sets no order between the dynamic initialisers of
// different source files. It must run once per program: the tables are changed in place, and a
// second call would add sliderShift again.
int RegisterSaverDialogResources(int sliderShift, const char* const* iconRows) {
  setupTemplate.caption = effectSaverData.dialogCaption;
  for (SubDialogItem& item : setupItems) {
    bool isSliderOrBox = false;
    for (const SaverSetting& setting : effectSaverData.settings) {
      // Slider id 0 marks a setting that has no slider, and so no label to fill in or control to
      // move.
      if (setting.sliderId == 0) {
        continue;
      }
      // A label stands under its slider's id in the table above.
      if (item.text == nullptr && item.id == setting.sliderId) {
        item.text = setting.label;
        // Once its text is set, the label gives up the borrowed id, leaving the slider as the
        // control that GetDlgItem finds under it. This has to come before the next test, which
        // would otherwise take the label for a slider and shift it too.
        item.id = -1;
      }
      if (item.id == setting.sliderId || item.id == setting.valueBoxId) {
        isSliderOrBox = true;
      }
    }
    // The shift waits until all settings have been compared, so an item moves once however many
    // settings match it. With a shift of 4 a slider goes from 70 to 74 and its box from 152 to
    // 156, while the label stays at 6. The boxes end at 178 and the group frame at 184, so a shift
    // above 6 would push them over the frame.
    if (isSliderOrBox) {
      item.x += sliderShift;
    }
  }
  // Registration comes after the loop, so that the caption, labels, ids and positions are final
  // when the template is handed over.
  SubRegisterDialogTemplate(&setupTemplate);
  SubRegisterDialogTemplate(&changePasswordTemplate);
  SubRegisterDialogTemplate(&enterPasswordTemplate);
  SubRegisterDialogTemplate(&invalidPasswordTemplate);
  // The rows have to be in place before the icon is registered in the next call.
  saverIcon.rows = iconRows;
  SubRegisterIcon(&saverIcon);
  // The result carries no status; it gives the static in SAVER_DIALOG_RESOURCES a value to be
  // initialised with.
  return 1;
}
