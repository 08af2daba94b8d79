// Libraries that look like graphics modules but are not whole ones: built
// as one without its MODULE export (BROKEN_NO_ENTRY) and one whose header
// asks for no local heap (BROKEN_NO_HEAP), so its LibMain refuses to load.
#include "resource.h"
#include "winapi.h"

extern "C" {
#ifndef BROKEN_NO_ENTRY
EXPORT WORD MODULE(WORD, WORD, WORD) { return 0; }
#endif
EXPORT int LibMain(HINSTANCE, WORD, WORD heapSize, LPSTR) { return heapSize == 0 ? 0 : 1; }
EXPORT int WEP(int) { return 1; }
}

#ifdef BROKEN_NO_HEAP
SUB_MODULE_HEADER("BROKEN", "Graphics Module Library", 0);
#else
SUB_MODULE_HEADER("BROKEN", "Graphics Module Library", 1024);
#endif
