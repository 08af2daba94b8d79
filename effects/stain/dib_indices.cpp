// The palette-index colour table shared by the image effects.
#include "effects/stain/dib_indices.h"

#include "palette/palette.h"

void FillDibPaletteIndices(BITMAPINFO* info) {
  // The table starts right after the header, whose size the header gives;
  // only its low 16 bits count (40 for every header we build).
  WORD* table = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(info) +
                                        static_cast<WORD>(info->bmiHeader.biSize));
  for (WORD i = 0; i < PAL_ENTRY_COUNT; i++) table[i] = i;
}
