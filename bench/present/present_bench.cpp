// Cost of presenting an 8-bit surface.
// BM_ConvertRows / BM_MemcpyOutputSize: the conversion of every index
// through the 256-entry table into 32-bit pixels, beside a plain copy of
// the same output size.
// BM_PresentFrame: the CPU time of the whole process (driver threads
// included) per presented frame of a window, on each path, after a palette
// change and after drawing. Needs an X display as large
// as the frame, e.g. xvfb-run -s "-screen 0 3840x2160x24"; skipped without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "display/sdl_backend.h"
#include "display/convert.h"
#include "substitute.h"
#include "gdi/screen.h"
#include "user/window_manager.h"
#include "winapi.h"

namespace {

// A picture with varied indices, so no run of equal bytes helps.
void FillPicture(sub::Surface& surface) {
  for (size_t i = 0; i < surface.pixels.size(); ++i)
    surface.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
}

// Black but for a dot in an animated slot at about one pixel in 1024, as a
// field of stars early in its run.
void FillSparseDots(sub::Surface& surface) {
  std::fill(surface.pixels.begin(), surface.pixels.end(), 0);
  uint32_t r = 12345;
  const size_t dots = surface.pixels.size() / 1024;
  for (size_t i = 0; i < dots; ++i) {
    r = r * 1103515245u + 12345u;
    const size_t at = (static_cast<size_t>(r) * 2654435761u) % surface.pixels.size();
    surface.pixels[at] = static_cast<uint8_t>(10 + (r >> 16) % 235);
  }
}

struct Frame {
  std::shared_ptr<sub::Surface> surface;
  std::vector<uint32_t> out;
  uint32_t lut[256];

  Frame(int width, int height) : surface(sub::SurfaceCreateWithBytes(width, height, 1)) {
    FillPicture(*surface);
    out.resize(static_cast<size_t>(width) * height);
    sub::HardwarePaletteXrgb(lut);
  }
};

// As every frame of a running saver: the palette moved since the last one.
void BM_ConvertRows(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  uint32_t step = 0;
  for (auto _ : state) {
    frame.lut[10 + step % 235] ^= 0x010101;
    ++step;
    sub::ConvertRows(*frame.surface, frame.lut, 0, frame.surface->height, frame.surface->width,
                     frame.out.data(), frame.surface->width);
    benchmark::DoNotOptimize(frame.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.out.size() * 4));
}

void BM_MemcpyOutputSize(benchmark::State& state) {
  const size_t pixels = static_cast<size_t>(state.range(0)) * state.range(1);
  std::vector<uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels * 4));
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// range(0), range(1): the size; range(2): 1 gl, 0 framebuffer; range(3),
// what changes each frame:
//   0 one drawn row;
//   1 the colour of one slot (of the 256 the picture holds in equal parts);
//   2 two small rectangles, 16 x 16 pixels near the top left and the
//     bottom right corners (a symmetric figure's pieces far apart);
//   3 the colour of every animated slot (as a running palette animation);
//   4 the same over a black picture with sparse dots (a field of stars).
void BM_PresentFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool gl = state.range(2) != 0;
  const int64_t what = state.range(3);
  sub::UserReset();
  SubUseRealClock();
  SubSetDisplayBits(8);
  sub::SdlOptions options;
  options.windowed = true;
  options.present = gl ? sub::PresentPath::Gl : sub::PresentPath::Framebuffer;
  std::string error;
  auto backend = sub::DisplayCreateSdl(options, &error);
  // The server may still be taking down the connection of the case before.
  for (int tries = 0; !backend && tries < 20; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    backend = sub::DisplayCreateSdl(options, &error);
  }
  if (!backend) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  sub::DisplaySet(std::move(backend));
  if (sub::screen().width < width || sub::screen().height < height) {
    sub::DisplaySet(nullptr);
    state.SkipWithError("the display is smaller than the frame");
    return;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "BenchWindow";
  RegisterClass(&wc);
  HWND h = CreateWindowEx(0, "BenchWindow", "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                          nullptr, nullptr, nullptr, nullptr);
  auto surface = sub::WindowSurface(h);
  if (!h || !surface || sub::SdlStatistics().path != (gl ? "gl" : "framebuffer")) {
    sub::UserReset();
    sub::DisplaySet(nullptr);
    state.SkipWithError("the path is not available");
    return;
  }
  if (what == 4)
    FillSparseDots(*surface);
  else
    FillPicture(*surface);
  ++surface->version;
  auto settle = [] {
    // Presentation happens at most once per display refresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  settle();
  sub::display().present();
  int y = 0;
  uint8_t value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    state.ResumeTiming();
    if (what == 1) {
      sub::screen().hardware[10 + value % 235].peRed ^= 1;
      ++sub::screen().paletteVersion;
    } else if (what == 3 || what == 4) {
      for (int i = 10; i < 245; ++i) sub::screen().hardware[i].peRed ^= 1;
      ++sub::screen().paletteVersion;
    } else if (what == 2) {
      const POINT corners[] = {{40, 40}, {width - 56, height - 56}};
      for (const POINT& c : corners)
        for (int r = 0; r < 16; ++r) {
          std::memset(surface->row(c.y + r) + c.x, value, 16);
          sub::SurfaceNoteSpan(*surface, c.y + r, c.x, c.x + 16);
        }
      sub::SurfaceMarkDrawn(*surface);
    } else {
      std::memset(surface->row(y), value, static_cast<size_t>(width));
      sub::SurfaceMarkRows(*surface, y, y + 1);
      y = (y + 1) % height;
    }
    ++value;
    sub::display().present();
  }
  state.counters["rows"] = sub::SdlStatistics().rowsSent;
  state.counters["converted"] = static_cast<double>(sub::SdlStatistics().pixelsConverted);
  sub::UserReset();
  sub::DisplaySet(nullptr);
}

BENCHMARK(BM_ConvertRows)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOutputSize)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFrame)
    ->ArgNames({"w", "h", "gl", "palette"})
    ->ArgsProduct({{1920}, {1080}, {0, 1}, {1, 0, 2, 3, 4}})
    ->ArgsProduct({{3840}, {2160}, {0, 1}, {1, 0, 2, 3, 4}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
