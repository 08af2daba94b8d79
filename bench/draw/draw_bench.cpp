// Cost of the drawing calls the figure effects make, on a 1920 x 1080
// palette-device surface: lines and curves of pen widths 1 and 200, a
// polygon of 100 points, an ellipse of radius 50, and a 102 x 102 blit from
// a memory context, plain and through a circular clip region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "substitute.h"
#include "gdi/screen.h"
#include "winapi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A screen-sized surface with its own device context and a solid brush.
struct Screen {
  std::shared_ptr<sub::Surface> surface = sub::SurfaceCreateWithBytes(kWidth, kHeight, 1);
  HDC dc = sub::DeviceContextCreate(surface);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  Screen() {
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
  }
  ~Screen() {
    sub::DeviceContextDestroy(dc);
    DeleteObject(brush);
  }
};

// The program's generator, so every run draws the same figures.
struct Lcg {
  uint32_t state = 12345;
  int Next(int range) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF) % range;
  }
};

// Segments as a moving point draws them: from anywhere on the screen to a
// point up to 64 pixels away on each axis.
void BM_LineTo(benchmark::State& state) {
  Screen screen;
  const int width = static_cast<int>(state.range(0));
  HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 255, 0));
  SelectObject(screen.dc, pen);
  Lcg random;
  std::vector<POINT> ends;
  for (int i = 0; i < 1024; ++i) {
    const int x = random.Next(kWidth), y = random.Next(kHeight);
    ends.push_back(POINT{x, y});
    ends.push_back(POINT{x + random.Next(129) - 64, y + random.Next(129) - 64});
  }
  size_t i = 0;
  for (auto _ : state) {
    MoveToEx(screen.dc, ends[i].x, ends[i].y, nullptr);
    LineTo(screen.dc, ends[i + 1].x, ends[i + 1].y);
    i = (i + 2) % ends.size();
  }
  SelectObject(screen.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineTo)->Arg(1)->Arg(200);

// One cubic curve across a quarter of the screen, as the curve effect draws
// them, with pen widths 1 and 200.
void BM_PolyBezier(benchmark::State& state) {
  Screen screen;
  HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(0, 0, 255));
  SelectObject(screen.dc, pen);
  Lcg random;
  std::vector<POINT> points;
  for (int i = 0; i < 4 * 64; ++i) points.push_back(POINT{random.Next(kWidth), random.Next(kHeight)});
  size_t i = 0;
  for (auto _ : state) {
    PolyBezier(screen.dc, &points[i], 4);
    i = (i + 4) % points.size();
  }
  SelectObject(screen.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PolyBezier)->Arg(1)->Arg(200);

// A polygon of 100 points around the centre of the screen, at radii that
// make it cross itself, filled by the default ALTERNATE rule.
void BM_Polygon100(benchmark::State& state) {
  Screen screen;
  Lcg random;
  std::vector<POINT> points;
  for (int i = 0; i < 100; ++i) {
    const double a = i * 2 * 3.14159265358979 / 100 * 7;
    const double r = 100 + random.Next(440);
    points.push_back(POINT{kWidth / 2 + static_cast<int>(r * std::sin(a)),
                           kHeight / 2 + static_cast<int>(r * std::cos(a))});
  }
  for (auto _ : state) Polygon(screen.dc, points.data(), 100);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Polygon100);

void BM_Ellipse50(benchmark::State& state) {
  Screen screen;
  Lcg random;
  for (auto _ : state) {
    const int x = random.Next(kWidth - 100), y = random.Next(kHeight - 100);
    Ellipse(screen.dc, x, y, x + 100, y + 100);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ellipse50);

// A 102 x 102 sprite from a memory context; with range(0) set, through an
// elliptic clip region made, selected and deleted around each blit.
void BM_BitBlt102(benchmark::State& state) {
  Screen screen;
  const bool clipped = state.range(0) != 0;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP sprite = CreateCompatibleBitmap(screen.dc, 102, 102);
  HGDIOBJ old = SelectObject(memory, sprite);
  Lcg random;
  for (auto _ : state) {
    const int x = random.Next(kWidth - 102), y = random.Next(kHeight - 102);
    HRGN circle = nullptr;
    if (clipped) {
      circle = CreateEllipticRgn(x, y, x + 102, y + 102);
      SelectClipRgn(screen.dc, circle);
    }
    BitBlt(screen.dc, x, y, 102, 102, memory, 0, 0, SRCCOPY);
    if (clipped) {
      SelectClipRgn(screen.dc, nullptr);
      DeleteObject(circle);
    }
  }
  SelectObject(memory, old);
  DeleteObject(sprite);
  DeleteDC(memory);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BitBlt102)->Arg(0)->Arg(1);

}  // namespace
