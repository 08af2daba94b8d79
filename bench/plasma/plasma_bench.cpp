// Plasma at 1920 x 1080 and 3840 x 2160: the time to build one whole
// picture, and steps per second while pictures build.
#include <benchmark/benchmark.h>

#include "effects/plasma/plasma.h"
#include "substitute.h"
#include "tests/plasma/plasma_setup.h"

namespace {

void OpenRun(int width, int height) {
  SubUseVirtualClock(1000);
  plasmaEngine = PlasmaEngine{};
  OpenEffectCanvas(PlasmaSetup{width, height}.canvas());
  RandomSeed(1);
  EffectAllocate();
  EffectStart();
}

void CloseRun() {
  EffectEnd();
  CloseEffectCanvas();
}

// One picture from its four corners to its last rectangle, as the steps
// build it (512 rectangles a step). The clock stands still: the finished
// picture waits and the palette does not tick, so only the build is timed.
void BM_PlasmaBuildPicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  OpenRun(width, height);
  while (plasmaEngine.firstImageShown == 0) EffectStep();  // the first one is shown
  int64_t steps = 0;
  for (auto _ : state) {
    EffectStart();
    while (plasmaEngine.stackCount != 0) {
      EffectStep();
      steps++;
    }
  }
  state.counters["steps_per_picture"] =
      benchmark::Counter(static_cast<double>(steps) / static_cast<double>(state.iterations()));
  CloseRun();
}
BENCHMARK(BM_PlasmaBuildPicture)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// Whole steps of a run: 1 ms of virtual time per step, so the palette ticks
// at its period and the growing first picture is shown every 2000 ms; a
// finished picture gives way to the next at once (ImageDuration elapsed).
void BM_PlasmaSteps(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  OpenRun(width, height);
  DWORD tick = 1000;
  for (auto _ : state) {
    SubSetTick(++tick);
    if (plasmaEngine.stackCount == 0) plasmaEngine.imageEndTime = tick - 1;
    EffectStep();
  }
  state.SetItemsProcessed(state.iterations());
  CloseRun();
}
BENCHMARK(BM_PlasmaSteps)->Args({1920, 1080})->Args({3840, 2160});

}  // namespace

BENCHMARK_MAIN();
