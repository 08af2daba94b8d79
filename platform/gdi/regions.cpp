// Regions: rectangles, ellipses and polygons as rows of spans, their
// combinations, and the clip region of a device context.
#include <algorithm>
#include <span>
#include <utility>

#include "ellipses.h"
#include "gdi_internal.h"
#include "raster.h"

namespace sub::gdi {

const RegionBand* FirstBandBelow(const RegionData& region, int64_t y) {
  const auto it = std::partition_point(region.bands.begin(), region.bands.end(),
                                       [y](const RegionBand& b) { return b.bottom <= y; });
  return region.bands.data() + (it - region.bands.begin());
}

}  // namespace sub::gdi

using namespace sub;
using namespace sub::gdi;

namespace {

// Rows of shaped regions are kept within this distance of the origin: far
// beyond any surface, and it bounds the memory a region of wild
// coordinates can take (one band per row).
constexpr int64_t kRowLimit = 32768;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Builds regions row by row: rows arrive top to bottom, each with its
// sorted, disjoint spans; equal neighbouring rows share one band.
class RegionBuilder {
 public:
  void Row(int64_t y, std::span<const int32_t> xs) { Band(y, y + 1, xs); }
  // A band of several rows at once (rectangles, combinations).
  void Band(int64_t top, int64_t bottom, std::span<const int32_t> xs) {
    if (xs.empty() || top >= bottom) return;
    RegionBand* last = data_.bands.empty() ? nullptr : &data_.bands.back();
    if (last != nullptr && last->bottom == top) {
      const std::span<const int32_t> lastXs = BandSpans(data_, *last);
      if (std::equal(lastXs.begin(), lastXs.end(), xs.begin(), xs.end())) {
        last->bottom = Clamp32(bottom);
        return;
      }
    }
    const auto first = static_cast<uint32_t>(data_.xs.size());
    data_.xs.insert(data_.xs.end(), xs.begin(), xs.end());
    data_.bands.push_back(
        RegionBand{Clamp32(top), Clamp32(bottom), first, static_cast<uint32_t>(xs.size())});
  }
  RegionData Finish() {
    RECT& b = data_.bounds;
    b = RECT{0, 0, 0, 0};
    if (!data_.bands.empty()) {
      b = RECT{INT32_MAX, data_.bands.front().top, INT32_MIN, data_.bands.back().bottom};
      for (const RegionBand& band : data_.bands) {
        b.left = std::min(b.left, data_.xs[band.first]);
        b.right = std::max(b.right, data_.xs[band.first + band.count - 1]);
      }
    }
    return std::move(data_);
  }

 private:
  RegionData data_;
};

int Complexity(const RegionData& r) {
  if (r.bands.empty()) return NULLREGION;
  return r.bands.size() == 1 && r.bands[0].count == 2 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN MakeRegion(RegionData data) {
  auto region = std::make_unique<Region>();
  region->data = std::move(data);
  return static_cast<HRGN>(HandleCreate(HandleKind::Region, std::move(region)));
}

// The spans where op(inside a, inside b) holds, from two sorted span lists.
template <class Op>
void CombineSpans(std::span<const int32_t> a, std::span<const int32_t> b, Op op,
                  std::vector<int32_t>& out) {
  out.clear();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  while (i < a.size() || j < b.size()) {
    const int32_t x = std::min(i < a.size() ? a[i] : INT32_MAX, j < b.size() ? b[j] : INT32_MAX);
    while (i < a.size() && a[i] == x) inA = (++i % 2) == 1;
    while (j < b.size() && b[j] == x) inB = (++j % 2) == 1;
    const bool now = op(inA, inB);
    if (now != inOut) {
      // A span that ends where the last one began again is one span.
      if (!now || out.empty() || out.back() != x)
        out.push_back(x);
      else
        out.pop_back();
      inOut = now;
    }
  }
}

std::span<const int32_t> SpansAt(const RegionData& r, int64_t y) {
  const RegionBand* band = FirstBandBelow(r, y);
  if (band == r.bands.data() + r.bands.size() || band->top > y) return {};
  return BandSpans(r, *band);
}

// Rows of a region: [top of its first band, bottom of its last).
struct Rows {
  int64_t top = 0;
  int64_t bottom = 0;
};
Rows RowsOf(const RegionData& r) {
  if (r.bands.empty()) return {};
  return {r.bands.front().top, r.bands.back().bottom};
}

// The combination over the rows [rows.top, rows.bottom): outside them the
// result is known to be empty (an intersection outside the overlap, a
// difference outside the first region), so those bands are never visited.
template <class Op>
RegionData Combine(const RegionData& a, const RegionData& b, Op op, Rows rows) {
  std::vector<int64_t> ys;
  if (rows.top >= rows.bottom) return RegionData{};
  ys.push_back(rows.top);
  ys.push_back(rows.bottom);
  for (const RegionData* r : {&a, &b})
    for (const RegionBand* band = FirstBandBelow(*r, rows.top);
         band != r->bands.data() + r->bands.size() && band->top < rows.bottom; ++band) {
      if (band->top > rows.top) ys.push_back(band->top);
      if (band->bottom < rows.bottom) ys.push_back(band->bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionBuilder builder;
  std::vector<int32_t> xs;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    CombineSpans(SpansAt(a, ys[k]), SpansAt(b, ys[k]), op, xs);
    builder.Band(ys[k], ys[k + 1], xs);
  }
  return builder.Finish();
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  RegionBuilder builder;
  const int32_t xs[2] = {left, right};
  if (left < right) builder.Band(top, bottom, xs);
  return MakeRegion(builder.Finish());
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The platform inscribes the region in the box without its right column
  // and bottom row, so it is a pixel smaller each way than Ellipse fills
  // for the same box; a box of less than 2 pixels either way that is left
  // is a rectangle.
  const int64_t l = left, t = top, r = int64_t{right} - 1, b = int64_t{bottom} - 1;
  const int64_t w = r - l, h = b - t;
  RegionBuilder builder;
  std::vector<int32_t> xs(2);
  if (w < 2 || h < 2) {
    xs[0] = left;
    xs[1] = Clamp32(r);
    if (w > 0 && h > 0) builder.Band(t, b, xs);
    return MakeRegion(builder.Finish());
  }
  std::vector<int64_t> insets;
  const bool walked = w <= kLargestWalkedEllipse && h <= kLargestWalkedEllipse;
  if (walked) EllipseInsets(w, h, insets);
  for (int64_t y = std::max(t, -kRowLimit); y < std::min(b, kRowLimit); ++y) {
    int64_t x0, x1;
    if (walked) {
      const int64_t inset = insets[static_cast<size_t>(y - t)];
      x0 = l + inset;
      x1 = r - inset;
      if (inset < 0 || x0 >= x1) continue;
    } else if (!LargeEllipseRow(l, t, r, b, y, x0, x1)) {
      continue;
    }
    xs[0] = Clamp32(x0);
    xs[1] = Clamp32(x1);
    builder.Row(y, xs);
  }
  return MakeRegion(builder.Finish());
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (points == nullptr || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
    return nullptr;
  // The pixels Polygon fills with the same points and fill mode.
  std::vector<Point64> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) p[static_cast<size_t>(i)] = Point64{points[i].x, points[i].y};
  RegionBuilder builder;
  std::vector<int32_t> xs;
  PolygonRows(p.data(), p.size(), fillMode, -kRowLimit, kRowLimit,
              [&](int64_t y, const int64_t* runs, size_t n) {
                // Every crossing lies between the points' own x, so the
                // runs fit 32 bits as they are.
                xs.resize(n);
                for (size_t i = 0; i < n; ++i) xs[i] = Clamp32(runs[i]);
                builder.Row(y, xs);
              });
  return MakeRegion(builder.Finish());
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  Region* d = HandleGet<Region>(destination);
  const Region* a = HandleGet<Region>(source1);
  if (d == nullptr || a == nullptr) return ERROR;
  if (mode == RGN_COPY) {
    d->data = RegionData(a->data);
    return Complexity(d->data);
  }
  const Region* b = HandleGet<Region>(source2);
  if (b == nullptr) return ERROR;
  RegionData result;
  switch (mode) {
    case RGN_AND: {
      const Rows ra = RowsOf(a->data), rb = RowsOf(b->data);
      const Rows overlap{std::max(ra.top, rb.top), std::min(ra.bottom, rb.bottom)};
      result = Combine(a->data, b->data, [](bool x, bool y) { return x && y; }, overlap);
      break;
    }
    case RGN_OR:
    case RGN_XOR: {
      const Rows ra = RowsOf(a->data), rb = RowsOf(b->data);
      Rows all = a->data.bands.empty() ? rb : b->data.bands.empty() ? ra : Rows{std::min(ra.top, rb.top), std::max(ra.bottom, rb.bottom)};
      if (mode == RGN_OR)
        result = Combine(a->data, b->data, [](bool x, bool y) { return x || y; }, all);
      else
        result = Combine(a->data, b->data, [](bool x, bool y) { return x != y; }, all);
      break;
    }
    case RGN_DIFF:
      result = Combine(a->data, b->data, [](bool x, bool y) { return x && !y; }, RowsOf(a->data));
      break;
    default: return ERROR;
  }
  d->data = std::move(result);
  return Complexity(d->data);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return ERROR;
  if (region == nullptr) {
    dc->clip = nullptr;
    return SIMPLEREGION;  // the whole surface
  }
  const Region* r = HandleGet<Region>(region);
  if (r == nullptr) return ERROR;
  // The context keeps a copy: the region may be changed or deleted at once.
  dc->clip = std::make_shared<const RegionData>(r->data);
  return Complexity(r->data);
}
