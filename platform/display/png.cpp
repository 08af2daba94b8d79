#include "png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace sub {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp: everything a function with setjmp
// changes lives behind a pointer that was set before the jump point.
struct WriteState {
  std::vector<uint8_t> rowBuffer;
  std::vector<png_color> palette;
};

bool Write(FILE* file, const Surface& surface, WriteState* state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  const bool indexed = surface.bytesPerPixel == 1;
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
               static_cast<png_uint_32>(surface.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) png_set_PLTE(png, info, state->palette.data(), 256);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    const uint8_t* src = surface.row(y);
    if (indexed) {
      png_write_row(png, const_cast<png_bytep>(src));
      continue;
    }
    uint8_t* out = state->rowBuffer.data();
    for (int x = 0; x < surface.width; ++x) {
      uint32_t v;
      std::memcpy(&v, src + 4 * x, 4);
      out[3 * x + 0] = static_cast<uint8_t>(v >> 16);
      out[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      out[3 * x + 2] = static_cast<uint8_t>(v);
    }
    png_write_row(png, out);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct ReadState {
  std::vector<png_bytep> rows;
};

bool Read(FILE* file, PngImage& image, ReadState* state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  image.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
  if (image.indexed) {
    if (depth < 8) png_set_packing(png);
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &plte, &count);
    image.palette.clear();
    for (int i = 0; i < count; ++i)
      image.palette.push_back(PALETTEENTRY{plte[i].red, plte[i].green, plte[i].blue, 0});
  } else {
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    if (depth < 8) png_set_expand(png);
    if (colorType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  }
  png_read_update_info(png, info);
  const size_t channels = image.indexed ? 1 : 3;
  if (png_get_rowbytes(png, info) != width * channels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(size_t{width} * height * channels, 0);
  state->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    state->rows[y] = image.pixels.data() + size_t{y} * width * channels;
  png_read_image(png, state->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool WriteSurfacePng(const Surface& surface, const char* path) {
  if (path == nullptr || surface.width <= 0 || surface.height <= 0) return false;
  auto state = std::make_unique<WriteState>();
  if (surface.bytesPerPixel == 1) {
    const PALETTEENTRY* hw = screen().hardware;
    for (int i = 0; i < 256; ++i)
      state->palette.push_back(png_color{hw[i].peRed, hw[i].peGreen, hw[i].peBlue});
  } else {
    state->rowBuffer.resize(static_cast<size_t>(surface.width) * 3);
  }
  File file(std::fopen(path, "wb"));
  if (file == nullptr) return false;
  const bool written = Write(file.get(), surface, state.get());
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return true;
  std::remove(path);  // no half-written picture left behind
  return false;
}

bool ReadPng(const char* path, PngImage& image) {
  if (path == nullptr) return false;
  File file(std::fopen(path, "rb"));
  if (file == nullptr) return false;
  auto state = std::make_unique<ReadState>();
  return Read(file.get(), image, state.get());
}

}  // namespace sub
