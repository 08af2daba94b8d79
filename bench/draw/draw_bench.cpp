// Cost of the drawing calls the figure effects make, on a 1920 x 1080
// palette-device surface: lines of pen widths 1, 100 (the cyclic figures' default)
// and 200, curves of 1, 12 (the curve figures' default) and 200, a
// polygon of 100 points, an ellipse of radius 50, and a 102 x 102 blit from
// a memory context, plain and through a circular clip region.
// BM_FillPerPixel / BM_MemsetPerPixel: the time per pixel drawn (items are
// pixels) of three large fills, beside memset of as many bytes in one call:
// a self-crossing polygon of 100 points, a chain of ten Bezier curves with
// a pen 200 pixels wide, and a 1000 x 1000 blit through an elliptic clip
// region.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
BENCHMARK(BM_LineTo)->Arg(1)->Arg(100)->Arg(200);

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
BENCHMARK(BM_PolyBezier)->Arg(1)->Arg(12)->Arg(200);

// Seven turns about the centre of the screen at random radii, so the
// outline of these 100 points crosses itself everywhere.
std::vector<POINT> CrossingPolygon() {
  Lcg random;
  std::vector<POINT> points;
  for (int i = 0; i < 100; ++i) {
    const double a = i * 2 * 3.14159265358979 / 100 * 7;
    const double r = 100 + random.Next(440);
    points.push_back(POINT{kWidth / 2 + static_cast<int>(r * std::sin(a)),
                           kHeight / 2 + static_cast<int>(r * std::cos(a))});
  }
  return points;
}

// The crossing polygon, filled by the default ALTERNATE rule.
void BM_Polygon100(benchmark::State& state) {
  Screen screen;
  const std::vector<POINT> points = CrossingPolygon();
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

// Ten curves through points spread over the screen.
std::vector<POINT> BezierChain() {
  Lcg random;
  std::vector<POINT> points;
  for (int i = 0; i < 31; ++i) points.push_back(POINT{100 + random.Next(kWidth - 200), 100 + random.Next(kHeight - 200)});
  return points;
}

enum FillCase { kPolygon, kBezier, kClippedBlit };

// A fill case drawn on a screen: draw() paints it once.
struct Fill {
  Screen screen;
  std::vector<POINT> points;
  HPEN pen = nullptr;
  HDC memory = nullptr;
  HBITMAP sprite = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HRGN clip = nullptr;
  FillCase kind;

  explicit Fill(FillCase k) : kind(k) {
    if (kind == kPolygon) points = CrossingPolygon();
    if (kind == kBezier) {
      points = BezierChain();
      pen = CreatePen(PS_SOLID, 200, RGB(0, 0, 255));
      SelectObject(screen.dc, pen);
    }
    if (kind == kClippedBlit) {
      memory = CreateCompatibleDC(nullptr);
      sprite = CreateCompatibleBitmap(screen.dc, 1000, 1000);
      oldBitmap = SelectObject(memory, sprite);
      PatBlt(memory, 0, 0, 1000, 1000, WHITENESS);
      clip = CreateEllipticRgn(400, 40, 1400, 1040);
      SelectClipRgn(screen.dc, clip);
    }
  }
  ~Fill() {
    SelectObject(screen.dc, GetStockObject(NULL_PEN));
    if (pen) DeleteObject(pen);
    if (memory) {
      SelectClipRgn(screen.dc, nullptr);
      DeleteObject(clip);
      SelectObject(memory, oldBitmap);
      DeleteObject(sprite);
      DeleteDC(memory);
    }
  }
  void Draw() {
    switch (kind) {
      case kPolygon: Polygon(screen.dc, points.data(), static_cast<int>(points.size())); break;
      case kBezier: PolyBezier(screen.dc, points.data(), static_cast<DWORD>(points.size())); break;
      case kClippedBlit: BitBlt(screen.dc, 400, 40, 1000, 1000, memory, 0, 0, SRCCOPY); break;
    }
  }
  // The pixels one Draw paints, counted on a black screen.
  int64_t Pixels() {
    std::fill(screen.surface->pixels.begin(), screen.surface->pixels.end(), 0);
    Draw();
    int64_t n = 0;
    for (uint8_t p : screen.surface->pixels) n += p != 0;
    return n;
  }
};

void BM_FillPerPixel(benchmark::State& state) {
  Fill fill(static_cast<FillCase>(state.range(0)));
  const int64_t pixels = fill.Pixels();
  for (auto _ : state) fill.Draw();
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_FillPerPixel)->ArgName("case")->DenseRange(kPolygon, kClippedBlit);

void BM_MemsetPerPixel(benchmark::State& state) {
  Fill fill(static_cast<FillCase>(state.range(0)));
  const int64_t pixels = fill.Pixels();
  std::vector<uint8_t>& bytes = fill.screen.surface->pixels;
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(bytes.data(), ++value, static_cast<size_t>(pixels));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_MemsetPerPixel)->ArgName("case")->DenseRange(kPolygon, kClippedBlit);

}  // namespace
