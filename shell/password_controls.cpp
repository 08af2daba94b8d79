// The setup dialog's password controls (16-bit build) and the title that
// the 16-bit screen-saver library gives its password prompt.
#include "shell/password_controls.h"

#include "shell/settings.h"
#include "shell/setup_dialog.h"

#if VARIANT_SAVER16

const char* const screenSaverTitle =
    effectSaverData.passwordTitle16 != nullptr ? effectSaverData.passwordTitle16 : "";

void ClickPasswordProtected(HWND dialog) {
  saverOptions.passwordProtected = (SAVER_FLAG_INT)(saverOptions.passwordProtected ^ 1);
  CheckDlgButton(dialog, SETUP_CHECK_PASSWORD, (UINT)saverOptions.passwordProtected);
  EnableWindow(GetDlgItem(dialog, SETUP_BUTTON_SET_PASSWORD),
               saverOptions.passwordProtected != 0);
}

void OpenChangePasswordDialog(HWND dialog, HWND okButton) {
  FARPROC proc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, hMainInstance);
  if (proc == nullptr) {
    return;
  }
  DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), dialog, (DLGPROC)proc);
  FreeProcInstance(proc);
  SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)okButton, TRUE);
}

#endif  // VARIANT_SAVER16
