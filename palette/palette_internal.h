// Routines of the palette engine behind its interface: the wave shapes, the
// component computation, the ramp and the animation step. Declared here so
// that the engine's own tests can reach them; effects use palette.h only.
#pragma once

#include "palette/palette.h"

// The 16-bit savers and modules keep the ramp factor and the fade factor at
// the coprocessor's extended precision; the 32-bit savers round them to
// single precision whenever they are computed.
#define PAL_EXTENDED_FACTORS VARIANT_16BIT

#define PAL_TRIANGLE_STEP 31
#define PAL_PLATEAU_WIDTH 60
#define PAL_PLATEAU_PASSES 110
#define PAL_COMPONENT_SHIFT 6

// Wave shapes of the WaveTable.
void WaveSmoothPass(void);
void WaveFillTriangle(void);
void WaveCopySine(void);
void WaveFillPlateaus(void);
void WaveAddSpikes(PaletteAnimator* animator);

// One component (channel 0..2, entry 0..234) into current, advancing the
// channel's wave position; one entry's three components; the Ramp ramp.
void PaletteComputeComponent(PaletteAnimator* animator, int channel, int entry);
void PaletteComputeEntry(PaletteAnimator* animator, int entry);
void PaletteApplyRamp(PaletteAnimator* animator);

// The animation step and its parts.
void PaletteStep(PaletteAnimator* animator);
void PaletteScrollChannels(PaletteAnimator* animator);
void PaletteScrollChannel(PaletteAnimator* animator, int channel);
void PaletteRandomEvent(PaletteAnimator* animator);

// True once `now` lies after `when` on the wrapping 32-bit tick counter.
bool PaletteTickAfter(DWORD now, DWORD when);

#if VARIANT_MODULE
// Provided by the module frame: writes the paletteReleased word of the host
// record that is locked for the current call.
void ModuleSetPaletteReleased(WORD released);
#endif
