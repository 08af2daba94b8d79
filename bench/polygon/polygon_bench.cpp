// Polygon steps per second at 1920 x 1080 with 99 vertices and Symmetry 50
// (fifty fills of a 99-point figure a step), and with the defaults (3
// vertices, 10 copies) for comparison. The saver makes five steps per timer
// message, so a display whose timer messages come every 10 ms needs 500
// steps per second. The virtual clock stands still: the palette's own steps
// (benchmarked apart) stay out of it, and the figure never ends.
#include <benchmark/benchmark.h>

#include "effects/polygon/polygon.h"
#include "substitute.h"
#include "tests/polygon/polygon_setup.h"

namespace {

void PolygonStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  OpenEffectCanvas(PolygonSetup{.width = 1920, .height = 1080,
                                .vertices = static_cast<int>(state.range(0)),
                                .symmetry = static_cast<int>(state.range(1)), .speed = 4}
                       .canvas());
  EffectAllocate();
  RandomSeed(99);
  EffectStart();
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(PolygonStep)->Args({99, 50})->Args({3, 10})->ArgNames({"vertices", "symmetry"});

}  // namespace

BENCHMARK_MAIN();
