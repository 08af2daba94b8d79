// The PNG writer: indexed with the hardware palette on the palette device,
// RGB otherwise; read back with the companion reader. What was at the
// target survives a failed write, and only a regular file is replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "display/png.h"
#include "gdi_test_support.h"
#include "tests/support/temp_dir.h"

namespace gdi_test {
namespace {

// Writes small surfaces with WriteSurfacePng into a fresh temporary folder and checks the result
// with ReadPng, with file system queries, or both. One byte per pixel must come back as an indexed
// picture, four bytes as three-byte RGB pixels. The later tests turn to the target path: each
// prepares what lies there, writes once, and then inspects the file, its type and its mode. Size
// checks are ASSERTs because the pixel loops after them index by the expected size.
TEST(Png, PaletteDeviceSurfaceIsAnIndexedPicture) {
  auto surface = sub::SurfaceCreateWithBytes(5, 3, 1);
  // Every pixel gets its own value, from 0 to 4 * 50 + 2 = 202, so swapped rows or columns would
  // show and nothing overflows the byte.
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
  // Must stop the test on a mismatch, since the loop below reads all 256 entries.
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(EntryColor(image.palette[i]), EntryColor(hw[i])) << i;
}

TEST(Png, ColourSurfaceIsAnRgbPicture) {
  auto surface = sub::SurfaceCreateWithBytes(3, 2, 4);
  // One 0xRRGGBB value per pixel, row by row. 0x123456 has three different channels, so an
  // exchange of any two of them would show.
  const uint32_t colours[6] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
  // Copies 3 * 2 * 4 = 24 bytes in one go, which relies on the rows lying in pixels without
  // padding.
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
    // Red comes first in the three bytes of a pixel: for i = 4, bytes 12 to 14 are 0x12, 0x34 and
    // 0x56, which join to 0x123456.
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
  // Closing flushes the text to disk, so the reader meets a file that opens but has no PNG
  // signature, unlike the missing path above.
  std::fclose(f);
  EXPECT_FALSE(sub::ReadPng(path.c_str(), image));
}

// Reads in binary so that contents compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Png, ATargetIsReplacedWholeOrNotAtAll) {
  namespace fs = std::filesystem;
  auto surface = sub::SurfaceCreateWithBytes(4, 4, 1);
  TempDir files("gdi_png");
  const std::string old = "an older picture";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // what is at the target first
    bool fails;                                    // the write fails half-way
    // The expected return value. It is false without `fails` where the kind of target alone must
    // make the writer refuse.
    bool written;
  } cases[] = {
      {"a new file", [](const std::string&) {}, false, true},
      {"an older picture is replaced",
       [&](const std::string& p) { std::ofstream(p, std::ios::binary) << old; }, false, true},
      {"a failed write keeps the older picture",
       [&](const std::string& p) { std::ofstream(p, std::ios::binary) << old; }, true, false},
      {"a failed write leaves no file", [](const std::string&) {}, true, false},
      {"a FIFO is refused", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       false, false},
      {"a folder is refused", [](const std::string& p) { fs::create_directory(p); }, false, false},
      {"a link to a device is refused",
       [](const std::string& p) { fs::create_symlink("/dev/null", p); }, false, false},
      {"a dangling link is refused",
       [&](const std::string& p) { fs::create_symlink(files.file("none"), p); }, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so that the count of entries at the end sees this case's files
    // alone.
    const std::string dir = files.file("case" + std::to_string(n++));
    fs::create_directory(dir);
    const std::string target = dir + "/out.png";
    c.make(target);
    // symlink_status looks at the link itself, so a dangling link counts as existing and a link to
    // a device is not taken for the device.
    const fs::file_type type = fs::symlink_status(target).type();
    const bool existed = type != fs::file_type::not_found;
    // Only a regular file is read: opening a FIFO for reading would block with no writer at the
    // other end.
    const std::string before = type == fs::file_type::regular ? bytesOf(target) : "";
    if (c.fails) sub::PngFailNextWrite();
    EXPECT_EQ(sub::WriteSurfacePng(*surface, target.c_str()), c.written);
    sub::PngImage image;
    if (c.written) {
      EXPECT_TRUE(sub::ReadPng(target.c_str(), image));
    } else {
      // Whatever was there is there still, as it was.
      EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);
      EXPECT_EQ(fs::symlink_status(target).type(), type);
      if (type == fs::file_type::regular) {
        EXPECT_EQ(bytesOf(target), before);
      }
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              existed || c.written ? 1 : 0);
  }
}

TEST(Png, ALinkIsWrittenThroughAndKeepsItsTargetsMode) {
  namespace fs = std::filesystem;
  auto surface = sub::SurfaceCreateWithBytes(2, 2, 1);
  TempDir files("gdi_png");
  const std::string real = files.file("real.png");
  std::ofstream(real) << "old";
  // An owner-only mode, narrower than what a newly created file usually gets, so a replacement
  // that forgot to carry the mode over would show.
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // The relative link text resolves from the link's own folder, not from the working directory.
  fs::create_symlink("real.png", files.file("link.png"));
  ASSERT_TRUE(sub::WriteSurfacePng(*surface, files.file("link.png").c_str()));
  // Replacing the link itself would have left a regular file under this name and the old text in
  // real.png.
  EXPECT_TRUE(fs::is_symlink(files.file("link.png")));
  sub::PngImage image;
  EXPECT_TRUE(sub::ReadPng(real.c_str(), image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace gdi_test
