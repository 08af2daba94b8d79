// The EffectEnd shared by the Vortex and Polygon effects.
#include "effects/vortex/vortex_end.h"

#include "shell/saver.h"

int EffectEnd(void) {
  ClearScreen();
  PaletteDestroy(*effectEndState.animator);
  ReleaseDC(saverWindow, saverDC);
  *effectEndState.firstImageFlag = 0;
#ifdef BUILD_16BIT
  return -1;  // nobody reads it
#else
  return 0;
#endif
}
