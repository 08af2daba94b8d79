// The build variant, and every width and flag that differs between the
// variants. It sits below everything that depends on the variant: the
// system's code and the screen-saver library both read it. One source tree
// builds three:
//   the 32-bit saver (no flag),
//   the 16-bit saver (BUILD_16BIT),
//   the graphics module, a 16-bit library driven by a host (BUILD_MODULE).
// Code tests the VARIANT_ macros below (always 0 or 1), never the build
// flags themselves.
#pragma once

#include <cstdint>

#if defined(BUILD_MODULE)
#define VARIANT_MODULE 1
#define VARIANT_SAVER16 0
#elif defined(BUILD_16BIT)
#define VARIANT_MODULE 0
#define VARIANT_SAVER16 1
#else
#define VARIANT_MODULE 0
#define VARIANT_SAVER16 0
#endif

// 16-bit widths and the 16-bit machine's arithmetic: the 16-bit savers and
// the modules.
#define VARIANT_16BIT (VARIANT_SAVER16 || VARIANT_MODULE)

// The platform's "int" of the variant.
#if VARIANT_16BIT
typedef int16_t VARIANT_INT;
#else
typedef int32_t VARIANT_INT;
#endif
