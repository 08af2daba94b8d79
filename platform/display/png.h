// PNG files of surfaces: the headless backend's frame writer, and a small
// reader for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "surface.h"

namespace sub {

// Writes a surface: a 1-byte surface as an indexed 8-bit PNG whose pixels
// are the hardware indices and whose PLTE is the 256-entry hardware palette
// as it stands; a 4-byte surface as 8-bit RGB. False on failure, with what
// was at path as it was; a path that holds something other than a regular
// file is refused.
bool WriteSurfacePng(const Surface& surface, const char* path);
// For tests: the next WriteSurfacePng fails after writing its temporary
// file, as on a full disk.
void PngFailNextWrite();

struct PngImage {
  int width = 0;
  int height = 0;
  bool indexed = false;
  // indexed: one palette index per pixel; otherwise red, green, blue bytes.
  std::vector<uint8_t> pixels;
  std::vector<PALETTEENTRY> palette;  // the PLTE of an indexed image
};

// Reads an 8-bit indexed or RGB(A) PNG (alpha dropped). False on failure.
bool ReadPng(const char* path, PngImage& image);

}  // namespace sub
