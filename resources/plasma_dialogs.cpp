// Dialog resources and icon of the Plasma savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a plasma cloud.
static const char* const plasmaIcon[SAVER_ICON_SIZE] = {
    "ROYYYORMMBBBBMRR",
    "YYYYYORMBDDDBMMR",
    "YCCCYYRMBBBBBMRR",
    "CCCCYORMMBBMMRRR",
    "CCCYYORMMMRROOOO",
    "YYYYORRMMROOYYYY",
    "YYORRMMMROYYYYYY",
    "OORMBBBMROYYYCYY",
    "RMBBDDBBROYYYYYY",
    "RMBDDDDBROYYYYYO",
    "RBDDDDBMROYYYOOR",
    "RMBDBBMROOOOORMM",
    "RMBBMRROYYOORMBB",
    "RMMRROYYYYYORMBD",
    "MMROYYYCCYYORMBB",
    "MMROYYCCCYYORMBB",
};

SAVER_DIALOG_RESOURCES(0, plasmaIcon);
