// Dialog resources and icon of the Sphere savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a shaded sphere.
static const char* const sphereIcon[SAVER_ICON_SIZE] = {
    "                ",
    "     BBBBBB     ",
    "   BCCCCBBBBD   ",
    "  BCCCCCCBBBDD  ",
    "  BCCWWCCBBBDD  ",
    " BBCWWWWCBBBDDD ",
    " BBCCWWCCBBBDDD ",
    " BBCCCCCCBBBDDD ",
    " BBBCCCCBBBBDDD ",
    " BBBBBBBBBBDDDD ",
    " DBBBBBBBBDDDDD ",
    "  DDBBBBDDDDDD  ",
    "  DDDDDDDDDDDD  ",
    "   DDDDDDDDDD   ",
    "     DDDDDD     ",
    "                ",
};

SAVER_DIALOG_RESOURCES(0, sphereIcon);
