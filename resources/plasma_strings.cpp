// String resources of the Plasma savers (both builds): the display name, the
// section and the texts every saver carries.
#include "effects/saver_data.h"
#include "resource.h"
#include "shell/saver_strings.h"

static const SubStringResource plasmaStrings[] = {
    {1, effectDisplayName},
    SAVER_SHARED_STRINGS,
    {1007, effectSectionName},
};
SUB_STRING_TABLE(plasmaStrings);
