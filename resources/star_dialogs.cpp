// Dialog resources and icon of the Star savers (the 32-bit saver).
#include "resources/saver_dialogs.h"

// The icon: stars coming nearer.
static const char* const starIcon[SAVER_ICON_SIZE] = {
    "KKKKKKKKKKKKKKKK",
    "KKKKKKWKKKKKKKKK",
    "KKKKKKKKKKKKWKKK",
    "KKWKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKKKWKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKWYKKKKKKK",
    "KKKKKKKYWKKKKKKK",
    "KWKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKWKK",
    "KKKKWKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKWK",
    "KKKKKKKKKKKKKKKK",
};

SAVER_DIALOG_RESOURCES(0, starIcon);
