// The screen-saver library: it owns the program entry and the command line,
// creates the saver window and calls the saver's three procedures below.
#pragma once

#include "winapi.h"

// Stored by the library before it calls into the saver.
extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern BOOL fChildPreview;

// Implemented by the saver.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Implemented by the library: the default handling of the saver window's
// messages (cursor hidden, closing on input, end of the message loop).
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The setup dialog (dialog 2003) and the saver's icon.
#define DLG_SCRNSAVECONFIGURE 2003
#define ID_APP 100
