/*
 * Writes a surface to a PNG file and reads one back into a PngImage, through libpng on stdio
 * streams. In each direction an outer function opens the file, allocates the state object and
 * turns std::bad_alloc into false, and an inner one makes the libpng calls and returns false when
 * libpng jumps out. The writer takes its state already filled for the surface's pixel size, while
 * the reader sizes its buffers from the file's header.
 */
#include "png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "gdi/screen.h"
#include "temp_files.h"

namespace sub {
namespace {

// Cleared by the first WriteSurfacePng that gets as far as writing; a call refused earlier leaves
// it set.
bool failNextWrite = false;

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

// Expects 256 palette entries for a 1-byte surface, or 3 * width bytes of row buffer otherwise.
// True means libpng accepted everything, but bytes may still sit in stdio's buffer, so the caller
// has to flush and check.
bool Write(FILE* file, const Surface& surface, WriteState* state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error in any call below lands here with a nonzero value. png and info are not
  // reassigned after this point, so they are still valid to destroy.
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
      // The pixel is one 32-bit value in host order, and the shifts pick out its colours:
      // 0x00FF8040 becomes the bytes 255, 128, 64. The top byte is dropped.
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

// Fills image as it goes, so after false it may hold a partial result.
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
    // Unpacks 1, 2 or 4-bit indices to a byte each without scaling them, so they still index the
    // palette.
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
  // Has to follow the transformations chosen above: only then does png_get_rowbytes describe the
  // converted rows.
  png_read_update_info(png, info);
  const size_t channels = image.indexed ? 1 : 3;
  // The row pointers below are spaced width * channels apart, so a row of another size is refused
  // before libpng writes through them. Ten RGB pixels need 30 bytes; a leftover fourth channel
  // would make it 40.
  if (png_get_rowbytes(png, info) != width * channels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(size_t{width} * height * channels, 0);
  // Pointers are taken only after pixels has its final size, since resizing could move the buffer.
  state->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    state->rows[y] = image.pixels.data() + size_t{y} * width * channels;
  png_read_image(png, state->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// A new picture replaces the old one only once it is whole: it is written
// to a temporary file beside the target, flushed and renamed over it, so a
// full disk or a crash leaves the old picture, and nothing that was there
// is ever deleted. A target that exists and is no regular file (a device,
// a FIFO, a folder) is refused; a link is written through to its target.
bool WriteSurfacePng(const Surface& surface, const char* path) {
  if (path == nullptr || *path == '\0' || surface.width <= 0 || surface.height <= 0) return false;
  try {
    std::string target = path;
    struct stat st {};
    // The link is resolved first because rename would replace the link itself, not the file it
    // points to.
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char* real = realpath(target.c_str(), nullptr);
      if (real == nullptr) return false;  // a dangling link: no picture to replace
      target = real;
      std::free(real);
    }
    const bool hadFile = stat(target.c_str(), &st) == 0;
    if (hadFile && !S_ISREG(st.st_mode)) return false;

    auto state = std::make_unique<WriteState>();
    if (surface.bytesPerPixel == 1) {
      const PALETTEENTRY* hw = screen().hardware;
      for (int i = 0; i < 256; ++i)
        state->palette.push_back(png_color{hw[i].peRed, hw[i].peGreen, hw[i].peBlue});
    } else {
      state->rowBuffer.resize(static_cast<size_t>(surface.width) * 3);
    }
    RemoveStaleTemporaries(target);
    std::string temp;
    int fd = -1;
    // O_EXCL never opens an existing file: a taken name gives EEXIST and the next attempt, and any
    // other error ends the search.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = TempFileName(target, attempt);
      // 0666 through the umask, as any newly created file.
      fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (hadFile) {
      // The new picture keeps the old one's permissions (best effort).
      [[maybe_unused]] int ignored = fchmod(fd, st.st_mode & 07777);
    }
    File file(fdopen(fd, "wb"));
    // The stream owns the descriptor only once fdopen succeeds, so here it is closed by hand.
    if (file == nullptr) {
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    bool ok = Write(file.get(), surface, state.get());
    if (failNextWrite) {
      failNextWrite = false;
      ok = false;
    }
    // The flush and the close run even after a failure, while fsync and rename need everything
    // before them to have succeeded. Syncing before the rename keeps the target's name from
    // pointing at data not yet on disk.
    ok = std::fflush(file.get()) == 0 && ok;
    ok = ok && fsync(fileno(file.get())) == 0;
    // Released from its owner so that the file is closed once and the result of fclose, which can
    // report a late write error, is seen.
    ok = std::fclose(file.release()) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void PngFailNextWrite() { failNextWrite = true; }

bool ReadPng(const char* path, PngImage& image) {
  if (path == nullptr) return false;
  File file(std::fopen(path, "rb"));
  if (file == nullptr) return false;
  try {
    auto state = std::make_unique<ReadState>();
    return Read(file.get(), image, state.get());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace sub
