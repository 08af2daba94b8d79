// The colour table of a device-independent bitmap drawn with DIB_PAL_COLORS:
// the palette indices 0..234, so that every pixel byte is an index into the
// animated palette. Shared by the Stain, Pattern and Plasma effects.
#pragma once

#include "winapi.h"

// Writes the indices 0..234 as 16-bit entries into the colour table that
// follows the bitmap's header (biSize bytes after its start).
void FillDibPaletteIndices(BITMAPINFO* info);
