// The EffectEnd shared by the Vortex and Polygon effects.
#include "effects/vortex/vortex_end.h"

#include "effects/effect_frame.h"

int EffectEnd(void) {
  ClearScreen();
  PaletteDestroy(*effectEndState.animator);
#if !VARIANT_MODULE
  // The module's device context belongs to its host.
  ReleaseDC(saverWindow, saverDC);
#endif
  *effectEndState.firstImageFlag = 0;
#if VARIANT_SAVER16
  return -1;  // nobody reads it
#else
  return 0;
#endif
}
