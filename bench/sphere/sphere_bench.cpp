// Sphere steps per second at 1920 x 1080. The heaviest settings: Size 250,
// 128 wedges and Type 7 (wedge clip, second copy, random size), so a step
// makes 256 copies of up to 250 x 250 pixels, each through its circle cut to
// its wedge; the same without the wedge clip (Type 6), which shows what the
// wedge regions cost; and the defaults (Size 100, 8 wedges, Type 0). The
// saver runs one step per timer message, about 100 a second. The virtual
// clock stands still, so the palette's own steps (benchmarked apart) and
// new images stay out of it.
#include <benchmark/benchmark.h>

#include "effects/sphere/sphere.h"
#include "substitute.h"
#include "tests/sphere/sphere_setup.h"

namespace {

void SphereStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  RandomSeed(99);
  OpenEffectCanvas(SphereSetup{.width = 1920,
                               .height = 1080,
                               .size = static_cast<int>(state.range(0)),
                               .symmetry = static_cast<int>(state.range(1)),
                               .type = static_cast<int>(state.range(2))}
                       .canvas());
  EffectAllocate();
  EffectStart();
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(SphereStep)->Args({250, 128, 7})->Args({250, 128, 6})->Args({100, 8, 0})->ArgNames({"size", "symmetry", "type"});

}  // namespace

BENCHMARK_MAIN();
