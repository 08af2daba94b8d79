// The dialog manager's side that a view of dialogs and the tests see: the
// state of a dialog and its controls, the view interface, and the user's
// input, which the manager turns into the platform's messages.
//
// The manager calls its view (to show a dialog, to report a changed
// control, to show a message box); the view never calls the dialog
// procedure: it reports what the user did with the Dialog* input functions
// below, and reads the controls' state back. Nothing here knows a toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource.h"
#include "winapi.h"

namespace sub {

enum class ControlKind {
  PushButton,
  CheckBox,     // BS_CHECKBOX, BS_AUTOCHECKBOX
  RadioButton,  // BS_RADIOBUTTON, BS_AUTORADIOBUTTON
  GroupBox,
  Edit,
  Static,
  ScrollBar,
  ComboBox,
};

struct ControlState {
  ControlKind kind = ControlKind::Static;
  HWND dialog = nullptr;
  const SubDialogItem* item = nullptr;  // the template's line
  int check = BST_UNCHECKED;
  // A scroll bar control starts with the range 0..100 at 0.
  int scrollMin = 0;
  int scrollMax = 100;
  int scrollPos = 0;
  std::vector<std::string> items;  // a combo box's list
  int selection = CB_ERR;
};

// What shows a dialog to its user. One view serves the program; without
// one, DialogBox fails (-1) and MessageBox writes to the error output.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // Horizontal and vertical dialog base units in pixels: the average
  // character width and the character height of the dialog's font.
  virtual SIZE baseUnits(const SubDialogTemplate& dialogTemplate) = 0;
  // Shows the dialog and returns once DialogEnded(dialog) holds; false,
  // with the dialog not ended, when it cannot be shown.
  virtual bool runModal(HWND dialog) = 0;
  // A control's text, check, enabled state, scroll range or position, list
  // or selection changed, or it got the focus.
  virtual void controlChanged(HWND control) = 0;
  // A modal message box owned by the dialog; returns IDOK.
  virtual int messageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
};

// Installs the view (null: none) and returns the one it replaces.
std::unique_ptr<DialogView> DialogSetView(std::unique_ptr<DialogView> view);
DialogView* DialogGetView();

// ---- What a view reads ------------------------------------------------------
bool DialogIsDialog(HWND dialog);
const SubDialogTemplate* DialogTemplateOf(HWND dialog);
SIZE DialogBaseUnits(HWND dialog);
// A rectangle of dialog units in pixels of the dialog's base units.
RECT DialogUnitsToPixels(HWND dialog, int x, int y, int cx, int cy);
// The controls in the order of the template.
std::vector<HWND> DialogControls(HWND dialog);
const ControlState* ControlGet(HWND control);
std::string ControlText(HWND control);
bool DialogEnded(HWND dialog);
INT_PTR DialogResult(HWND dialog);
// The button that Enter presses: the focused push button, else the default
// push button; NULL when there is none.
HWND DialogDefaultButton(HWND dialog);
// The next (or previous) enabled control with WS_TABSTOP after the given
// one, in the order of the template, wrapping; NULL when there is none.
HWND DialogNextTabStop(HWND dialog, HWND from, bool backwards);

// ---- A dialog over a window of the program ----------------------------------
// The window that owns the dialog when it is not a dialog itself (the
// saver window under its password prompt); NULL otherwise.
HWND DialogOwnerWindow(HWND dialog);
// While such a dialog is up, its view calls this every few milliseconds:
// the program's messages that are due (the owner's timers, what was
// posted) are delivered and the display's input and presentation served,
// as the message loop does them. When the owner has gone, the dialog ends
// with 0.
void DialogServeOwner(HWND dialog);

// ---- An end asked from outside -----------------------------------------------
// The program is asked to end (a termination signal): requested, set by the
// screen-saver library, says so. The view of a modal dialog calls
// DialogServeEndRequest every few milliseconds; once the end is requested
// it closes the dialog as Cancel does (with 0 when the procedure leaves it
// open), though never while one of its commands is being handled: what
// that command writes is put in place first. A message box closes too.
void DialogSetEndRequest(bool (*requested)());
bool DialogEndRequested();
void DialogServeEndRequest(HWND dialog);

// ---- The user's input -------------------------------------------------------
// A click on a button: an automatic check box toggles, an automatic radio
// button is checked and the other automatic radio buttons of its group
// unchecked; then WM_COMMAND BN_CLICKED. Disabled controls ignore it.
void DialogUserClick(HWND control);
// A scroll bar action: WM_HSCROLL with the code and, for SB_THUMBTRACK and
// SB_THUMBPOSITION, the thumb position. The bar itself does not move: the
// dialog procedure sets its position.
void DialogUserScroll(HWND scrollBar, int code, int position);
// Text typed into an edit or a combo box's edit field: the text, then
// EN_CHANGE or CBN_EDITCHANGE.
void DialogUserEditText(HWND control, const char* text);
// An item picked from a combo box's list: the selection and the edit
// field's text, then CBN_SELCHANGE.
void DialogUserSelect(HWND comboBox, int index);
// Enter (the default button's command), Escape (IDCANCEL).
void DialogUserKey(HWND dialog, int virtualKey);
// Tab and Shift+Tab: the focus to the next or previous tab stop.
void DialogUserTab(HWND dialog, bool backwards);
// The user closed the window: IDCANCEL, as Escape.
void DialogUserClose(HWND dialog);
void DialogUserFocus(HWND control);

}  // namespace sub
