// Cost of presenting an 8-bit surface: every index through the 256-entry
// table into 32-bit pixels, beside a plain copy of the same output size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "surface.h"

namespace {

struct Frame {
  std::shared_ptr<sub::Surface> surface;
  std::vector<uint32_t> out;
  uint32_t lut[256];

  Frame(int width, int height) : surface(sub::SurfaceCreateWithBytes(width, height, 1)) {
    // A picture with varied indices, so no run of equal bytes helps.
    for (size_t i = 0; i < surface->pixels.size(); ++i)
      surface->pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    out.resize(static_cast<size_t>(width) * height);
    sub::HardwarePaletteXrgb(lut);
  }
};

void BM_SurfaceToXrgb(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    sub::SurfaceToXrgb(*frame.surface, frame.lut, frame.out.data(), frame.surface->width);
    benchmark::DoNotOptimize(frame.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.out.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.out.size() * 4));
}

// As every frame of a running saver: the palette moved since the last one.
void BM_SurfaceToXrgbNewPalette(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  uint32_t step = 0;
  for (auto _ : state) {
    frame.lut[10 + step % 235] ^= 0x010101;
    ++step;
    sub::SurfaceToXrgb(*frame.surface, frame.lut, frame.out.data(), frame.surface->width);
    benchmark::DoNotOptimize(frame.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.out.size()));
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
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels * 4));
}

BENCHMARK(BM_SurfaceToXrgb)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceToXrgbNewPalette)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOutputSize)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace
