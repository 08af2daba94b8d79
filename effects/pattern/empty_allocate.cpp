// The EffectAllocate of the effects that allocate nothing before their first
// picture (Pattern, Vortex, Polygon, Plasma).
#include "effects/effect.h"

int EffectAllocate(void) {
#if VARIANT_SAVER16
  return -1;  // nobody reads it
#else
  return 0;
#endif
}
