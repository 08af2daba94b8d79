// The platform programming interface as the savers see it.
#pragma once

#include "win_types.h"
#include "win_kernel.h"
#include "win_gdi.h"
#include "win_gdi_draw.h"
#include "win_user.h"
