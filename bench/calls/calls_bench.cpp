// What a drawing call costs beyond its pixels, on a 1920 x 1080
// palette-device surface with an animated palette realised: one step of a
// star field as Star draws it (a new pen in the step's palette index,
// selected, 400 short lines of one to eight pixels drawn with MoveToEx and
// LineTo, the stock pen selected back and the pen deleted, the palette
// animated), and 400 points of SetPixelV in changing palette indices.
// Items are lines (points).
#include <benchmark/benchmark.h>

#include <vector>

#include "substitute.h"
#include "gdi/screen.h"
#include "winapi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kPerStep = 400;

struct Field {
  std::shared_ptr<sub::Surface> surface = sub::SurfaceCreateWithBytes(kWidth, kHeight, 1);
  HDC dc = sub::DeviceContextCreate(surface);
  HPALETTE palette = nullptr;
  HPALETTE previous = nullptr;
  std::vector<PALETTEENTRY> entries;
  struct Line {
    int x0, y0, x1, y1;
  };
  std::vector<Line> lines;

  Field() {
    entries.resize(235);
    for (int i = 0; i < 235; ++i)
      entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, PC_RESERVED};
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 235 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 235;
    for (int i = 0; i < 235; ++i) lp->palPalEntry[i] = entries[i];
    palette = CreatePalette(lp);
    previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    uint32_t state = 12345;
    auto next = [&](int range) {
      state = state * 214013u + 2531011u;
      return static_cast<int>((state >> 16) & 0x7FFF) % range;
    };
    for (int i = 0; i < kPerStep; ++i) {
      const int x = next(kWidth), y = next(kHeight);
      lines.push_back(Line{x, y, x + next(9) - 4, y + next(9) - 4});
    }
  }
  ~Field() {
    SelectPalette(dc, previous, FALSE);
    sub::DeviceContextDestroy(dc);
    DeleteObject(palette);
  }
  // The palette moves on, as it does between two steps.
  void Animate(int step) {
    entries[step % 235].peBlue = static_cast<BYTE>(step);
    AnimatePalette(palette, 0, 235, entries.data());
  }
};

void BM_StarStepLines(benchmark::State& state) {
  Field field;
  int step = 0;
  for (auto _ : state) {
    field.Animate(step);
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(step % 235));
    SelectObject(field.dc, pen);
    for (const Field::Line& l : field.lines) {
      MoveToEx(field.dc, l.x0, l.y0, nullptr);
      LineTo(field.dc, l.x1, l.y1);
    }
    SelectObject(field.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    ++step;
  }
  state.SetItemsProcessed(state.iterations() * kPerStep);
}
BENCHMARK(BM_StarStepLines);

void BM_StarStepPoints(benchmark::State& state) {
  Field field;
  int step = 0;
  for (auto _ : state) {
    field.Animate(step);
    int k = 0;
    for (const Field::Line& l : field.lines)
      SetPixelV(field.dc, l.x0, l.y0, PALETTEINDEX((step + k++) % 235));
    ++step;
  }
  state.SetItemsProcessed(state.iterations() * kPerStep);
}
BENCHMARK(BM_StarStepPoints);

}  // namespace
