// What the saver shell and an effect share: the settings block of a run,
// the pointer through which effects read it, and the effect hooks.
#pragma once

#include <cstdint>

#include "build_variant.h"
#include "winapi.h"

// The settings block of one run: client size and the four slider values
// (VARIANT_INT: 16 bits in the 16-bit savers and the modules).
struct EffectSettings {
  VARIANT_INT width;
  VARIANT_INT height;
  VARIANT_INT value1;
  VARIANT_INT value2;
  VARIANT_INT value3;
  VARIANT_INT value4;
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
