// The setup dialog's password controls in the 16-bit build: check box 108
// and button 109, which opens the screen-saver library's change-password
// dialog. Built in the 16-bit shell only.
#pragma once

#include "winapi.h"

// Check box 108 was clicked: the lowest bit of passwordProtected flips, the
// box shows the new value and button 109 is enabled exactly when it is set.
void ClickPasswordProtected(HWND dialog);

// Button 109: dialog 2000 with the library's DLGCHANGEPASSWORD, owned by
// the setup dialog; afterwards the focus moves to the OK button.
void OpenChangePasswordDialog(HWND dialog, HWND okButton);
