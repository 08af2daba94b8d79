// Star steps per second at 1920 x 1080 with 495 stars (Stars 99) and a pen
// 200 pixels wide, without rotation and with every rotation bit and the
// moving eye (Type 15): a step moves, projects and draws every star as one
// wide line. A paced run makes 500 steps per second (five per 10 ms timer
// message). The virtual clock stands still, so the palette's own steps
// (benchmarked apart) stay out of it.
#include <benchmark/benchmark.h>

#include "effects/star/star.h"
#include "substitute.h"
#include "tests/support/effect_canvas.h"

namespace {

void StarStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  RandomSeed(99);
  starEngine = StarEngine{};
  OpenEffectCanvas({1920, 1080, 99, 200, 4, static_cast<int>(state.range(0)), 20, 0, 0});
  EffectAllocate();
  EffectStart();
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(StarStep)->Arg(0)->Arg(15)->ArgName("type");

}  // namespace

BENCHMARK_MAIN();
