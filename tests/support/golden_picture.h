// Golden pictures, checked by the hash of their palette indices. A hash that
// differs says nothing of what changed, so a mismatch writes the window as a
// PNG file in the test's working folder and names it in the failure.
//
// A change of the pictures on purpose (a new drawing rule): run the suite
// with UPDATE_GOLDEN_PICTURES=1 in the environment. Every mismatch then
// passes, prints the new hash beside the old one and writes its PNG; look at
// the pictures, then put the printed hashes into the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "winapi.h"

// FNV-1a over the palette index of every pixel of the window's client area,
// row by row from the top: the hardware index less the 10 static colours in
// front of the animated entries (so -10 for the black of a clear), taken as
// one 32-bit value per pixel.
uint32_t PictureHash(HWND window);

// Passes when the window's PictureHash equals golden; otherwise writes the
// client area as <suite>.<test>[.label].png and fails naming the file (or,
// with UPDATE_GOLDEN_PICTURES=1, prints the new hash and passes).
::testing::AssertionResult PictureMatchesGolden(HWND window, uint32_t golden,
                                                const std::string& label = "");
