// The dialog resources every saver program carries: the setup dialog 2003,
// built from the effect's saver data (caption and slider labels), the
// password dialogs 2000 and 2001, the invalid-password notice 110, and the
// saver's icon. A saver's resources/<effect>_dialogs.cpp draws its icon and
// registers them all with SAVER_DIALOG_RESOURCES.
#pragma once

#include "resource.h"
#include "scrnsave.h"

// Notice 110 beside the screen-saver library's dialogs 2000 and 2001
// (scrnsave.h).
#define DLG_INVALIDPASSWORD 110

#define SAVER_ICON_SIZE 16

// The icons' colours: a character of the legend is drawn in its colour,
// a blank is transparent.
extern const char saverIconLegend[];
extern const COLORREF saverIconColours[];

// Registers the four dialogs and the icon. sliderShift moves the sliders
// and the value boxes of dialog 2003 right by that many dialog units.
int RegisterSaverDialogResources(int sliderShift, const char* const* iconRows);

#define SAVER_DIALOG_RESOURCES(sliderShift, iconRows)                      \
  [[maybe_unused]] static const int saverDialogResourcesRegistered_ =       \
      RegisterSaverDialogResources(sliderShift, iconRows)
