// The EffectAllocate of the effects that allocate nothing before their first
// picture (Pattern, Vortex, Polygon, Plasma).
#include "effects/effect.h"

int EffectAllocate(void) {
#ifdef BUILD_16BIT
  return -1;  // nobody reads it
#else
  return 0;
#endif
}
