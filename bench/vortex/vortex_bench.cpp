// Vortex steps per second at 1920 x 1080 with 100 vertices (and the default
// 60): each step twists the ring and fills one band of that many
// four-point polygons. "Duration" 0, so a new vortex starts as soon as one
// reaches the centre and its set-up is part of the cost. The saver runs five
// steps per timer message, about 500 a second. The virtual clock moves 1 ms
// per step, so the palette ticks every 30 to 49 steps, as in a run.
#include <benchmark/benchmark.h>

#include "effects/vortex/vortex.h"
#include "substitute.h"
#include "tests/vortex/vortex_setup.h"

namespace {

void VortexStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  RandomSeed(99);
  OpenEffectCanvas(VortexSetup{.width = 1920,
                               .height = 1080,
                               .vertices = static_cast<int>(state.range(0)),
                               .duration = 0}
                       .canvas());
  EffectAllocate();
  EffectStart();
  for (auto _ : state) {
    SubAdvanceTick(1);
    EffectStep();
  }
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(VortexStep)->Arg(100)->Arg(60)->ArgName("vertices");

}  // namespace

BENCHMARK_MAIN();
