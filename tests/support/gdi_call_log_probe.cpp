// An object that calls the palette engine's PaletteTick, so that the build
// can read the function's linker name from it (linker_name.cmake).
#include "palette/palette.h"

extern decltype(&PaletteTick) const gdiCallLogProbe;
decltype(&PaletteTick) const gdiCallLogProbe = &PaletteTick;
