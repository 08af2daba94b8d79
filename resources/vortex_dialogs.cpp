// Dialog resources and icon of the Vortex savers (both builds).
#include "resources/saver_dialogs.h"

// The icon: a twisted ring of bands.
static const char* const vortexIcon[SAVER_ICON_SIZE] = {
    "KKKKKKKBBKKKKKKK",
    "KKKKMMMMMBBBKKKK",
    "KKKMMMMMMMMBBKKK",
    "KKMMMBBBMMMMBBKK",
    "KMMBBBBBBBMMBBBK",
    "KMBBBBMBBBMMMBBK",
    "KMBBMMMMMBBMMBBK",
    "MBBBMMBBMBMMMBBM",
    "MBBMMMBMBBMMBBBM",
    "KBBMMBBMMMMMBBMK",
    "KBBMMMBBBMBBBBMK",
    "KBBBMMBBBBBBBMMK",
    "KKBBMMMMBBBMMMKK",
    "KKKBBMMMMMMMMKKK",
    "KKKKBBBMMMMMKKKK",
    "KKKKKKKBBKKKKKKK",
};

SAVER_DIALOG_RESOURCES(0, vortexIcon);
