// The frame an effect runs in, for the effect's own sources: the saver
// shell's run (saverDC, saverWindow, SaverOptions) or, in the module build,
// the current MODULE call (moduleDC; no window, no saver options).
// EFFECT_DC is the device context an effect draws on in its build.
#pragma once

#include "build_variant.h"

#if VARIANT_MODULE
#include "module/module.h"
#define EFFECT_DC moduleDC
#else
#include "shell/saver.h"
#include "shell/settings.h"
#define EFFECT_DC saverDC
#endif
