// Dialog resources and icon of the Stain savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: colour rings spreading from two nodes.
static const char* const stainIcon[SAVER_ICON_SIZE] = {
    "ORBDDDDBMRRYYYRM",
    "RBDDBMRRRRRYYYYR",
    "BDDMROYORRROYYYY",
    "DDMRYYYYRMMMRYYY",
    "DBRYYYYYRBDBMROO",
    "DBOYYOORRBDDMRRR",
    "DMOYYORRMBDBRRRM",
    "DMOYYORRMMMROORM",
    "BMROORMMMRROYYOM",
    "MMRRRBDBMRROYYOM",
    "RRRRMDDBRROOYYOB",
    "ROORMBDBRYYYYYRB",
    "RYYYRMMMRYYYYRMD",
    "RYYYYORRROYORMDD",
    "MRYYYYRRRRRMBDDB",
    "DMRYYYRRMBDDDDBR",
};

SAVER_DIALOG_RESOURCES(0, stainIcon);
