// Dialog resources and icon of the Cyclic savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a ring of trails round a smaller one.
static const char* const cyclicIcon[SAVER_ICON_SIZE] = {
    "KKKKKKKKKKKKKKKK",
    "KKKKRRRRYYYYKKKK",
    "KKKRRRRRYYYYYKKK",
    "KKRRRKKKKKKYYYKK",
    "KRRRKKKCCKKKYYYK",
    "KRRKKCCCCCCKKYYK",
    "KRRKKCKKKKCKKYYK",
    "KRRKCCKKKKCCKYYK",
    "KRRKCCKKKKCCKYYK",
    "KRRKKCKKKKCKKYYK",
    "KRRKKCCCCCCKKYYK",
    "KRRRKKKCCKKKYYYK",
    "KKRRRKKKKKKYYYKK",
    "KKKRRRRRYYYYYKKK",
    "KKKKRRRRYYYYKKKK",
    "KKKKKKKKKKKKKKKK",
};

SAVER_DIALOG_RESOURCES(0, cyclicIcon);
