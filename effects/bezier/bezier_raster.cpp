// The 16-bit Bezier saver's own curve drawing: 24 straight segments per
// cubic through points computed by de Casteljau's construction.
#include "effects/bezier/bezier_raster.h"

#include "build_variant.h"

int BezierDrawCubic(HDC dc, const BezierControlPoint* points, uint32_t count) {
  return BezierRasterise(dc, points, count, 3);
}

// A count fits when it is degree x k + 1 with k >= 1, the layout of
// PolyBezier: the segment loop then reads exactly the points it is given.
static bool BezierCountFits(uint32_t count, uint16_t degree) {
  if (degree == 0) return false;  // the interpolation would never end
  return count > degree && (count - 1) % degree == 0;
}

int BezierRasterise(HDC dc, const BezierControlPoint* points, uint32_t count, uint16_t degree) {
  if (!BezierCountFits(count, degree)) return 0;

  const uint32_t bufferBytes = (static_cast<uint32_t>(degree) + 1u) * sizeof(BezierFloatPoint);
  HGLOBAL handle = GlobalAlloc(GMEM_ZEROINIT, bufferBytes);
  BezierFloatPoint* buffer = static_cast<BezierFloatPoint*>(GlobalLock(handle));
  if (buffer == NULL) {  // no working buffer: nothing is drawn
    if (handle != NULL) GlobalFree(handle);
    return 0;
  }

#if VARIANT_16BIT
  MoveTo(dc, points[0].x, points[0].y);
#else
  MoveToEx(dc, points[0].x, points[0].y, NULL);
#endif
  const uint32_t segments = count / degree;
  for (uint32_t i = 0; i < segments; i++) {
    const BezierControlPoint* segment = points + i * degree;
    for (int j = 0; j <= BEZIER_STEPS; j++) {
      for (uint16_t k = 0; k <= degree; k++) {
        buffer[k].x = static_cast<float>(segment[k].x);
        buffer[k].y = static_cast<float>(segment[k].y);
      }
      BezierInterpolate(buffer, static_cast<float>(BEZIER_STEPS - j), static_cast<float>(j), degree);
      // Truncated toward zero, negative coordinates too. The first line of
      // a segment (j = 0) goes to where the pen already is.
      LineTo(dc, static_cast<int>(buffer[0].x), static_cast<int>(buffer[0].y));
    }
  }

  GlobalUnlock(handle);
  GlobalFree(handle);
  return 1;
}

void BezierInterpolate(BezierFloatPoint* buffer, float a, float b, uint16_t m) {
  // Each value is computed in extended precision and stored as a float.
  const long double scale = BEZIER_STEP_SCALE;
  for (uint16_t level = m; level >= 1; level--) {
    for (uint16_t k = 0; k < level; k++) {
      buffer[k].x = static_cast<float>(
          scale * (static_cast<long double>(a) * buffer[k].x + static_cast<long double>(b) * buffer[k + 1].x));
      buffer[k].y = static_cast<float>(
          scale * (static_cast<long double>(a) * buffer[k].y + static_cast<long double>(b) * buffer[k + 1].y));
    }
  }
}
