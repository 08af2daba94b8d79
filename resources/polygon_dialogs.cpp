// Dialog resources and icon of the Polygon savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a filled polygon.
static const char* const polygonIcon[SAVER_ICON_SIZE] = {
    "KKKKKKKKKKKKKKKK",
    "KKKKKKKKOKKKKKKK",
    "KKKKKKKKOKKKKKKK",
    "KKKKKKKOOOKKKKKK",
    "KKKKKKKOOOKKKKKK",
    "KKKKKKOOOOOKKKKK",
    "KKKKKKOOOOOKKKKK",
    "KKKKKOOOOOOOKKKK",
    "KKKKKOOOOOOOKKKK",
    "KKKKOOOOOOOOOKKK",
    "KKKKOOOOOOOOOKKK",
    "KKKOOOOOOOOOOOKK",
    "KKKOOOOOOOOOOOOK",
    "KKOOOOOOKKKKKKKK",
    "KOKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKK",
};

SAVER_DIALOG_RESOURCES(0, polygonIcon);
