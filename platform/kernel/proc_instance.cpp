// Procedure instances of the 16-bit kernel: with one data segment for the
// whole program, an exported procedure needs no binding to its instance.
#include "winapi.h"

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void FreeProcInstance(FARPROC) {}
