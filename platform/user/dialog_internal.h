// What the dialog manager's own files share.
#pragma once

#include "user/dialog_manager.h"

namespace sub {

// The control window classes ("Button", "Edit", "Static", "ScrollBar",
// "ComboBox"), registered when a dialog is made.
void ControlRegisterClasses();
// Creates the control of a template line as a child of the dialog.
HWND ControlCreate(HWND dialog, const SubDialogItem& item, const RECT& pixels);
ControlState* ControlMutable(HWND control);
// Tells the view that a control changed.
void ControlNotifyChanged(HWND control);

}  // namespace sub
