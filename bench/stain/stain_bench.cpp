// Stain steps per second at 1920 x 1080, one benchmark per StainType: each
// step computes one row of 1919 pixels and draws it (twice while the
// mirrored preview grows). "Delay" 0, so a new picture starts after every
// 1079 steps and its set-up is part of the cost. The virtual clock stands
// still, so the palette's own steps (benchmarked apart) stay out of it.
#include <benchmark/benchmark.h>

#include "effects/stain/stain.h"
#include "substitute.h"
#include "tests/stain/stain_setup.h"

namespace {

void StainStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  RandomSeed(99);
  OpenEffectCanvas(StainSetup{.width = 1920, .height = 1080, .nodes = 4, .density = 27,
                              .type = static_cast<int>(state.range(0)), .delay = 0}
                       .canvas());
  EffectAllocate();
  EffectStart();
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(StainStep)->DenseRange(STAIN_FLAT, STAIN_RANDOM)->ArgName("type");

}  // namespace

BENCHMARK_MAIN();
