// The 16-bit library's password features: the prompt (dialog 2001) when a
// protected saver closes, and the change-password dialog (dialog 2000)
// that the setup dialog opens.
//
// The password is kept only as an Argon2id hash (libsodium's
// crypto_pwhash_str) in the settings file that the saver names, under
// section 1002 ("ScreenSaver") and key 1003 ("Password"): one password for
// every 16-bit saver, beside the settings the savers keep there. The
// platform's own stored form could be turned back into the password; this
// one cannot, and a typed password lives only in buffers that are wiped
// once it has been checked. Nothing here writes a password anywhere else.
#include "build_variant.h"

#if VARIANT_SAVER16

#include <sodium.h>

#include <cstdio>
#include <cstring>

#include "diagnostics.h"
#include "dialog/gtk_view.h"
#include "display/backend.h"
#include "scrnsave.h"
#include "scrnsave/library.h"

namespace sub::scrnsave {
namespace {

// Longer typed text is cut to this many characters, when it is set and
// when it is checked alike.
constexpr int kMaxPasswordChars = 127;
// A stored value longer than a hash of this kind can be is damaged.
constexpr DWORD kStoredBufferBytes = 256;

enum class Stored {
  None,     // no password was set (no value, or an empty one)
  Hash,     // an Argon2id hash that libsodium can check against
  Damaged,  // anything else: edited by hand, cut short, another kind
};

enum class Verdict { Right, Wrong, Damaged };

// A typed password, wiped when it goes out of scope.
struct Secret {
  char text[kMaxPasswordChars + 1] = {};
  ~Secret() { sodium_memzero(text, sizeof(text)); }
  void readFrom(HWND dialog, int id) { GetDlgItemText(dialog, id, text, sizeof(text)); }
};

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

Stored readStored(char (&value)[kStoredBufferBytes]) {
  GetPrivateProfileString(screenSaverKeyName, passwordValueName, "", value, sizeof(value),
                          iniFileName);
  const size_t length = std::strlen(value);
  if (length == 0) return Stored::None;
  if (length >= crypto_pwhash_STRBYTES) return Stored::Damaged;
  // -1: not a hash that this kind of check can read (the strength of a
  // readable one is no concern of the check).
  if (!sodiumReady() || std::strncmp(value, crypto_pwhash_STRPREFIX,
                                     std::strlen(crypto_pwhash_STRPREFIX)) != 0 ||
      crypto_pwhash_str_needs_rehash(value, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
    return Stored::Damaged;
  return Stored::Hash;
}

// With no password set, only the empty password is right.
Verdict check(const char* typed) {
  char stored[kStoredBufferBytes];
  switch (readStored(stored)) {
    case Stored::None:
      return typed[0] == '\0' ? Verdict::Right : Verdict::Wrong;
    case Stored::Damaged:
      return Verdict::Damaged;
    case Stored::Hash:
      break;
  }
  return crypto_pwhash_str_verify(stored, typed, std::strlen(typed)) == 0 ? Verdict::Right
                                                                          : Verdict::Wrong;
}

bool store(const char* typed) {
  if (!sodiumReady()) return false;
  char hashed[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hashed, typed, std::strlen(typed), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  return WritePrivateProfileString(screenSaverKeyName, passwordValueName, hashed, iniFileName) !=
         FALSE;
}

void tellDamaged(HWND owner, const char* caption) {
  char text[512];
  std::snprintf(text, sizeof(text),
                "The stored screen-saver password (key \"%s\" in section [%s] of %s) is "
                "damaged, so no password can be accepted. Remove that line of the file to "
                "set a new password.",
                passwordValueName, screenSaverKeyName, iniFileName);
  MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// Clears an edit and puts the focus in it, for the user to type again.
void retype(HWND dialog, int id) {
  SetDlgItemText(dialog, id, "");
  SetFocus(GetDlgItem(dialog, id));
}

void changePassword(HWND dialog) {
  Secret old, fresh, again;
  old.readFrom(dialog, ID_OLDPASSWORD);
  fresh.readFrom(dialog, ID_NEWPASSWORD);
  again.readFrom(dialog, ID_RETYPEPASSWORD);
  switch (check(old.text)) {
    case Verdict::Damaged:
      tellDamaged(dialog, changePasswordTitle);
      retype(dialog, ID_OLDPASSWORD);
      return;
    case Verdict::Wrong:
      MessageBox(dialog, badOldPasswordText, changePasswordTitle, MB_OK | MB_ICONEXCLAMATION);
      retype(dialog, ID_OLDPASSWORD);
      return;
    case Verdict::Right:
      break;
  }
  if (std::strcmp(fresh.text, again.text) != 0) {
    MessageBox(dialog, passwordMismatchText, changePasswordTitle, MB_OK | MB_ICONEXCLAMATION);
    SetDlgItemText(dialog, ID_RETYPEPASSWORD, "");
    retype(dialog, ID_NEWPASSWORD);
    return;
  }
  if (!store(fresh.text)) {
    char text[256];
    std::snprintf(text, sizeof(text),
                  "The new password could not be stored in %s. The old one stays.", iniFileName);
    MessageBox(dialog, text, changePasswordTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(dialog, IDOK);
}

void enterPassword(HWND dialog) {
  Secret typed;
  typed.readFrom(dialog, ID_PASSWORD);
  switch (check(typed.text)) {
    case Verdict::Right:
      EndDialog(dialog, TRUE);
      return;
    case Verdict::Damaged:
      tellDamaged(dialog, screenSaverTitle);
      break;
    case Verdict::Wrong:
      break;
  }
  EndDialog(dialog, FALSE);  // the saver goes on
}

// The view this file installed for the prompt of a run on the display.
bool madeView = false;

// A run on the display gets its view of dialogs when it first asks.
void haveView() {
  if (DialogGetView() || !display().real()) return;
  std::string error;
  std::unique_ptr<DialogView> view = DialogCreateGtkView(&error, SubFindIcon(hMainInstance, ID_APP));
  if (!view) {
    sub::Report("cannot show the password prompt: %s\n", error.c_str());
    return;
  }
  DialogSetView(std::move(view));
  madeView = true;
}

}  // namespace

void PasswordEndRun() {
  if (madeView) DialogSetView(nullptr);
  madeView = false;
}

bool PasswordProtected() {
  return GetPrivateProfileInt(iniSection, passwordKeyName, 0, iniFileName) != 0;
}

bool PasswordLetsSaverClose(HWND window) {
  if (!PasswordProtected()) return true;
  haveView();
  ShowCursor(TRUE);  // for the prompt; hidden again when the saver goes on
  const INT_PTR result =
      DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_ENTERPASSWORD), window, DLGENTERPASSWORD);
  ShowCursor(FALSE);
  if (result == -1)
    sub::Report("the password prompt cannot be shown; the saver goes on\n");
  const bool right = result == TRUE && IsWindow(window);
  if (right) HoldSaverInput(window, false);  // the saver closes: the input is free
  return right;
}

}  // namespace sub::scrnsave

namespace {

// The two dialogs differ in their title and in what OK does; Cancel ends
// either with FALSE.
BOOL passwordDialog(HWND dialog, UINT message, WPARAM wParam, const char* title,
                    void (*ok)(HWND)) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowText(dialog, title);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          ok(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, FALSE);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

BOOL WINAPI DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return passwordDialog(dialog, message, wParam, changePasswordTitle,
                        sub::scrnsave::changePassword);
}

BOOL WINAPI DLGENTERPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return passwordDialog(dialog, message, wParam, screenSaverTitle, sub::scrnsave::enterPassword);
}

#endif  // VARIANT_SAVER16
