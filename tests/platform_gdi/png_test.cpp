// The PNG writer: indexed with the hardware palette on the palette device,
// RGB otherwise; read back with the companion reader.
#include <cstdio>
#include <string>

#include "display/png.h"
#include "gdi_test_support.h"
#include "tests/support/temp_dir.h"

namespace gdi_test {
namespace {

TEST(Png, PaletteDeviceSurfaceIsAnIndexedPicture) {
  auto surface = sub::SurfaceCreateWithBytes(5, 3, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) surface->row(y)[x] = static_cast<uint8_t>(x * 50 + y);
  TempDir files("gdi_png");
  const std::string path = files.file("indexed.png");
  ASSERT_TRUE(sub::WriteSurfacePng(*surface, path.c_str()));

  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(path.c_str(), image));
  EXPECT_TRUE(image.indexed);
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.pixels[y * 5 + x], x * 50 + y);
  PALETTEENTRY hw[256];
  SubGetHardwarePalette(hw);
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(EntryColor(image.palette[i]), EntryColor(hw[i])) << i;
}

TEST(Png, ColourSurfaceIsAnRgbPicture) {
  auto surface = sub::SurfaceCreateWithBytes(3, 2, 4);
  const uint32_t colours[6] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
  std::memcpy(surface->pixels.data(), colours, sizeof colours);
  TempDir files("gdi_png");
  const std::string path = files.file("rgb.png");
  ASSERT_TRUE(sub::WriteSurfacePng(*surface, path.c_str()));

  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(path.c_str(), image));
  EXPECT_FALSE(image.indexed);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  for (int i = 0; i < 6; ++i) {
    const uint32_t rgb = (uint32_t{image.pixels[3 * i]} << 16) | (image.pixels[3 * i + 1] << 8) |
                         image.pixels[3 * i + 2];
    EXPECT_EQ(rgb, colours[i]) << i;
  }
}

TEST(Png, FailuresAreReported) {
  auto surface = sub::SurfaceCreateWithBytes(2, 2, 1);
  EXPECT_FALSE(sub::WriteSurfacePng(*surface, "/nonexistent-folder/x.png"));
  sub::PngImage image;
  EXPECT_FALSE(sub::ReadPng("/nonexistent-folder/x.png", image));
  // Not a PNG at all.
  TempDir files("gdi_png");
  const std::string path = files.file("not.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture", f);
  std::fclose(f);
  EXPECT_FALSE(sub::ReadPng(path.c_str(), image));
}

}  // namespace
}  // namespace gdi_test
