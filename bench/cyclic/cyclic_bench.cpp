// Cyclic steps per second at 1920 x 1080 with 99 points and a pen 200
// pixels wide, with the eraser running (TailLength 1) and without it
// (TailLength 100), plain and mirrored: a step draws 99 wide segments for
// the head and as many for the eraser, four times that when mirrored. A
// paced run makes 500 steps per second (five per 10 ms timer message). The
// virtual clock stands still, so the palette's own steps (benchmarked apart)
// and the end of the figure stay out of it.
#include <benchmark/benchmark.h>

#include "effects/cyclic/cyclic.h"
#include "substitute.h"
#include "tests/cyclic/cyclic_setup.h"

namespace {

void CyclicStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  RandomSeed(99);
  cyclicEngine = CyclicEngine{};
  OpenEffectCanvas(CyclicSetup{.width = 1920, .height = 1080, .cyclics = 99, .spasticity = 25,
                               .tailLength = static_cast<int>(state.range(0)), .penWidth = 200}
                       .canvas());
  EffectAllocate();
  EffectStart();
  cyclicEngine.mirrored = static_cast<int16_t>(state.range(1));
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(CyclicStep)->ArgsProduct({{1, 100}, {0, 1}})->ArgNames({"tail", "mirrored"});

}  // namespace

BENCHMARK_MAIN();
