// Golden pictures checked by hash. A hash that differs says nothing of what
// changed, so a mismatch writes the window as a PNG file in the test's
// working folder and names it in the failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "winapi.h"

// Passes when hash equals golden; otherwise writes window's client area as
// <suite>.<test>[.label].png and fails naming the file.
::testing::AssertionResult PictureMatchesGolden(HWND window, uint32_t hash, uint32_t golden,
                                                const std::string& label = "");
