// Regions: rectangles, ellipses and polygons as rows of spans, their
// combinations, and the clip region of a device context.
#include <algorithm>

#include "gdi_internal.h"

namespace sub::gdi {

const RegionBand* FirstBandBelow(const RegionData& region, int64_t y) {
  const auto it = std::partition_point(region.bands.begin(), region.bands.end(),
                                       [y](const RegionBand& b) { return b.bottom <= y; });
  return region.bands.data() + (it - region.bands.begin());
}

}  // namespace sub::gdi
