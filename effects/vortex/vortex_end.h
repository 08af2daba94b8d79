// The EffectEnd of the Vortex effect, which the Polygon effect uses as its
// own. At the end of a run it clears the window, destroys the effect's
// palette animator, releases saverDC (ReleaseDC against saverWindow) and sets
// the effect's first-image flag to 0, so that the next run creates its
// animator again.
//
// The routine works on the state of whichever effect links it: that effect
// defines effectEndState, naming its own animator and first-image flag.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"

struct EffectEndState {
  PaletteAnimator** animator;  // the effect's animator, destroyed
  int32_t* firstImageFlag;     // the effect's first-image flag, set to 0
};

// Defined by the effect that links this EffectEnd.
extern const EffectEndState effectEndState;

// int EffectEnd(void) is declared in effects/effect.h; it returns 0 (-1 in
// the 16-bit build, which nothing reads).
