// A library loaded at run time, as the host loads a graphics module: it
// draws on the device context its host hands it and brings string
// resources, a dialog template and an icon of its own.
#include "resource.h"
#include "substitute.h"
#include "winapi.h"

namespace {
// The same ids as the program's own strings, with other texts.
const SubStringResource kProbeStrings[] = {{1000, "Probe key"}, {1001, "probe.ini"}};
SUB_STRING_TABLE(kProbeStrings);

// A dialog template and an icon with the ids of the program's own.
const SubDialogTemplate kProbeDialog = {2003, "Probe Setup", "MS Sans Serif", 8, 0, 0, 40, 20,
                                        0, nullptr, 0};
const char* const kProbeIconRows[] = {"#"};
const COLORREF kProbeIconColours[] = {RGB(255, 0, 0)};
const SubIconResource kProbeIcon = {100, 1, 1, kProbeIconRows, "#", kProbeIconColours};
[[maybe_unused]] const int kProbeDialogResources = [] {
  SubRegisterDialogTemplate(&kProbeDialog);
  SubRegisterIcon(&kProbeIcon);
  return 0;
}();
}  // namespace

extern "C" int ProbeDeviceBits(HDC hdc) { return GetDeviceCaps(hdc, BITSPIXEL); }
extern "C" BOOL ProbeWhitePixel(HDC hdc, int x, int y) {
  return SetPixelV(hdc, x, y, RGB(255, 255, 255));
}
extern "C" HINSTANCE ProbeInstance() { return SubInstanceOfAddress(kProbeStrings); }
