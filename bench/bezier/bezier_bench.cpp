// Bezier steps per second at 1920 x 1080 with the heaviest settings:
// Beziers 20 (ten curves a copy), Symmetry 32 and a pen 200 pixels wide,
// with Trail Length 1 (the tail draws as much again) and 100 (no tail),
// narrower pens for comparison, and the defaults (Beziers 1, Symmetry 10,
// pen 12, Trail Length 100).
// The saver makes one step per timer message, so a display whose timer
// messages come every 10 ms needs 100 steps per second. The virtual clock
// stands still: the palette's own steps (benchmarked apart) stay out of it,
// and the picture never ends. Built twice: bezier_bench draws with
// PolyBezier, bezier16_bench with the 16-bit build's rasteriser.
#include <benchmark/benchmark.h>

#include "effects/bezier/bezier.h"
#include "substitute.h"
#include "tests/bezier/bezier_setup.h"

namespace {

void BezierStep(benchmark::State& state) {
  SubUseVirtualClock(1000);
  OpenEffectCanvas(BezierSetup{.width = 1920, .height = 1080,
                               .curves = static_cast<int>(state.range(0)),
                               .symmetry = static_cast<int>(state.range(1)),
                               .tail = static_cast<int>(state.range(3)),
                               .penWidth = static_cast<int>(state.range(2))}
                       .canvas());
  EffectAllocate();
  RandomSeed(99);
  EffectStart();
  for (auto _ : state) EffectStep();
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(BezierStep)
    ->Args({20, 32, 200, 1})
    ->Args({20, 32, 200, 100})
    ->Args({20, 32, 12, 1})
    ->Args({20, 32, 0, 1})
    ->Args({1, 10, 12, 100})
    ->ArgNames({"curves", "symmetry", "pen", "tail"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
