// PaletteTick on the palette device: a plain step (scroll or rotation and one
// AnimatePalette), a cross-fade step, and the step that changes the scheme
// (new wave shape, 705 components, the start of the cross-fade).
#include <benchmark/benchmark.h>

#include "palette/palette_internal.h"
#include "substitute.h"
#include "gdi/screen.h"

namespace {

struct Run {
  explicit Run(int mode, int shifted) {
    SubUseVirtualClock(1000);
    dc = sub::DeviceContextCreate(sub::SurfaceCreate(64, 64));
    RandomSeed(7);
    a = PaletteCreate(dc);
    a->randomEvents = 1;
    PaletteSetMode(a, mode, shifted);
    PaletteSetFrequencyRange(a, 12);
    PaletteGenerate(a);
  }
  ~Run() {
    PaletteDestroy(a);
    sub::DeviceContextDestroy(dc);
  }
  void Tick() {
    tick++;
    SubSetTick(tick);
    PaletteTick(a, 0);
  }
  HDC dc;
  PaletteAnimator* a;
  DWORD tick = 1000;
};

void PlainStep(benchmark::State& state) {
  Run run(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    run.a->nextChangeTime = run.tick + 0x40000000u;  // no change of scheme
    run.Tick();
  }
}
BENCHMARK(PlainStep)->Arg(PAL_MODE_SMOOTH)->Arg(PAL_MODE_RAMP)->ArgName("mode");

void CrossFadeStep(benchmark::State& state) {
  Run run(PAL_MODE_SMOOTH, 1);
  for (auto _ : state) {
    run.a->nextChangeTime = run.tick + 0x40000000u;
    run.a->crossFading = 1;
    run.a->crossFadeProgress = 128;
    run.Tick();
  }
}
BENCHMARK(CrossFadeStep);

void ChangeOfSchemeStep(benchmark::State& state) {
  // Coarse mode: the triangle and sine shapes get their spikes and up to 95
  // smoothing passes; one scheme in five is the plateau shape with 110.
  Run run(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    run.a->nextChangeTime = run.tick;  // the next tick changes the scheme
    run.Tick();
  }
}
BENCHMARK(ChangeOfSchemeStep)->Arg(PAL_MODE_SMOOTH)->Arg(PAL_MODE_COARSE)->ArgName("mode");

}  // namespace
