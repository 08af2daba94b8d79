// Dialog resources and icon of the Bezier savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a curve.
static const char* const bezierIcon[SAVER_ICON_SIZE] = {
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKGGGGKKKKK",
    "KKKKKGGGGGGGKKKK",
    "KKKKGGKKKKKGGKKK",
    "KKKGGKKKKKKKGGKK",
    "KKKGKKKKKKKKGGKK",
    "KKGGKKKKKKKKKGGK",
    "KKGKKKKKKKKKKGGK",
    "KGGKKKKKKKKKKGGK",
    "KGGKKKKKKKKKKKGK",
    "KGGKKKKKKKKKKKGK",
    "KGKKKKKKKKKKKKGK",
    "KGKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
};

SAVER_DIALOG_RESOURCES(0, bezierIcon);
