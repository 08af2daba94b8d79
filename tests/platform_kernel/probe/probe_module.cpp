// A library loaded at run time, as the host loads a graphics module: it
// draws on the device context its host hands it and brings string
// resources of its own.
#include "resource.h"
#include "substitute.h"
#include "winapi.h"

namespace {
// The same ids as the program's own strings, with other texts.
const SubStringResource kProbeStrings[] = {{1000, "Probe key"}, {1001, "probe.ini"}};
SUB_STRING_TABLE(kProbeStrings);
}  // namespace

extern "C" int ProbeDeviceBits(HDC hdc) { return GetDeviceCaps(hdc, BITSPIXEL); }
extern "C" BOOL ProbeWhitePixel(HDC hdc, int x, int y) {
  return SetPixelV(hdc, x, y, RGB(255, 255, 255));
}
extern "C" HINSTANCE ProbeInstance() { return SubInstanceOfAddress(kProbeStrings); }
