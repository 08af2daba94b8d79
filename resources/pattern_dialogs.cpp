// Dialog resources and icon of the Pattern savers (both builds).
#include "resources/saver_dialogs.h"

// Its sliders and value boxes sit one dialog unit further right.
// The icon: crossed wave profiles.
static const char* const patternIcon[SAVER_ICON_SIZE] = {
    "GOOOGCBCYOOYGCBC",
    "ORRROGGGORRRYGGY",
    "ORRROYGYORRROYGY",
    "ORRRYGGGORRRYGGY",
    "GOOYGCBCGOOYGCBC",
    "CGYGCDDBCGYGCDDB",
    "BGGGBDDDCGGGBDDD",
    "CGYGCBDBCYYGCBDB",
    "YOOOGCCCYOOOGCCG",
    "ORRROGGYORRRYGGY",
    "ORRROYGYORRROYGY",
    "YRRRYGGGORRRYGGG",
    "GYOYGCBCGYOYGBBC",
    "CGYGCDDBCGYGBDDB",
    "BGGGBDDDCGGGBDDD",
    "CYYYCBDBGYYGCBDB",
};

SAVER_DIALOG_RESOURCES(1, patternIcon);
