// The screen-saver library: it owns the program entry and the command line,
// creates the saver window and calls the saver's three procedures below.
#pragma once

#include "winapi.h"

// Stored by the library before it calls into the saver.
extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern BOOL fChildPreview;

// Implemented by the saver. C names, so that a 16-bit program can export
// the two procedures under the names SCREENSAVERPROC and
// SCREENSAVERCONFIGUREDIALOG.
extern "C" {
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Implemented by the library: the default handling of the saver window's
// messages (cursor hidden, closing on input, end of the message loop).
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The setup dialog (dialog 2003) and the saver's icon.
#define DLG_SCRNSAVECONFIGURE 2003
#define ID_APP 100

// ---- The 16-bit library's password features ----------------------------------
// The saver's text buffers that the 16-bit library reads (LoadSaverStrings
// fills them): where "PWProtected" is kept, where the password is kept
// (section 1002 and key 1003 of the settings file) and the change-password
// dialog's texts.
extern char passwordKeyName[];       // 1000
extern char iniFileName[];           // 1001
extern char screenSaverKeyName[];    // 1002
extern char passwordValueName[];     // 1003
extern char passwordMismatchText[];  // 1004
extern char changePasswordTitle[];   // 1005
extern char badOldPasswordText[];    // 1006
extern char iniSection[];            // 1007
// The title of the password prompt, a text of the saver program.
extern const char* const screenSaverTitle;

// The library's dialog procedures: dialog 2000 (change the password) and
// dialog 2001 (enter it). Exported by the 16-bit programs under these names.
extern "C" {
BOOL WINAPI DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI DLGENTERPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

#define DLG_CHANGEPASSWORD 2000
#define DLG_ENTERPASSWORD 2001
// The edits of the two dialogs.
#define ID_OLDPASSWORD 100
#define ID_NEWPASSWORD 101
#define ID_RETYPEPASSWORD 102
#define ID_PASSWORD 100
