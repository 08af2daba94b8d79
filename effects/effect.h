// What the saver shell and an effect share: the settings block of a run,
// the pointer through which effects read it, and the effect hooks.
#pragma once

#include <cstdint>

#include "effects/build_variant.h"
#include "winapi.h"

typedef VARIANT_INT EFFECT_INT;  // the 16-bit savers and the modules keep 16-bit settings

// The settings block of one run: client size and the four slider values.
struct EffectSettings {
  EFFECT_INT width;
  EFFECT_INT height;
  EFFECT_INT value1;
  EFFECT_INT value2;
  EFFECT_INT value3;
  EFFECT_INT value4;
};

// Effects and ClearScreen read the block through this pointer only.
extern EffectSettings* currentSettings;

// The effect hooks. They take no arguments; the shell ignores their results.
int EffectAllocate(void);
int EffectStart(void);
int EffectStep(void);
int EffectEnd(void);
#if VARIANT_MODULE
// The module builds' fifth hook: a host control (index 0..3, ignored by
// every module) has changed.
int EffectControlChanged(int index);
#endif
