// Pattern steps per second at 1920 x 1080: each step computes one full row
// of 1920 pixels with the picture's formula and draws it, stretched in the
// two coarse passes, at its place in the last. "Delay" 0, so the set-up of
// every new picture (its profiles) is part of the cost. The distortion of a
// picture is drawn at random; the benchmarks fix it, so that a formula is
// measured with it or without it. The virtual clock stands still, so the
// palette's own steps (benchmarked apart) stay out of it.
#include <benchmark/benchmark.h>

#include "effects/pattern/pattern.h"
#include "substitute.h"
#include "tests/pattern/pattern_setup.h"

namespace {

// Arguments: the formula, the wave count, the distortion (-1 none, else
// its mode).
void PatternStep(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int waves = static_cast<int>(state.range(1));
  const int distort = static_cast<int>(state.range(2));
  SubUseVirtualClock(1000);
  RandomSeed(99);
  OpenEffectCanvas(
      PatternSetup{.width = 1920, .height = 1080, .waves = waves, .type = type, .delay = 0}.canvas());
  EffectAllocate();
  EffectStart();
  for (auto _ : state) {
    if (patternEngine.blockSize == PATTERN_FIRST_BLOCK && patternEngine.currentRow == 0) {
      patternEngine.distortOn = distort >= 0 ? 1 : 0;
      if (distort >= 0) patternEngine.distortMode = distort;
    }
    EffectStep();
  }
  state.SetItemsProcessed(state.iterations());
  EffectEnd();
  CloseEffectCanvas();
}
BENCHMARK(PatternStep)
    ->ArgNames({"type", "waves", "distort"})
    ->Args({0, 2, -1})
    ->Args({0, 2, PATTERN_DISTORT_RADIAL_SINE})
    ->Args({6, 2, -1})
    ->Args({7, 30, -1})
    ->Args({7, 30, PATTERN_DISTORT_SPLIT_SINE})
    ->Args({14, 2, -1})
    ->Args({16, 2, -1})
    ->Args({19, 2, PATTERN_DISTORT_RADIAL_SCALE})
    ->Args({20, 30, -1});

}  // namespace

BENCHMARK_MAIN();
