// The EffectEnd shared by the Vortex and Polygon effects.
#include "effects/vortex/vortex_end.h"

#include "shell/saver.h"

int EffectEnd(void) {
  ClearScreen();
  PaletteDestroy(*effectEndState.animator);
#if !VARIANT_MODULE
  ReleaseDC(saverWindow, saverDC);  // a module's device context is its host's
#endif
  *effectEndState.firstImageFlag = 0;
#if VARIANT_SAVER16
  return -1;  // nobody reads it
#else
  return 0;
#endif
}
