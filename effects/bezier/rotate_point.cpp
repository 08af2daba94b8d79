// RotatePoint: turns an integer point about the origin, for the Bezier and
// Polygon effects.
#include <cmath>

#include "effects/bezier/bezier.h"

// x' = x cos a + y sin a, y' = y cos a - x sin a, truncated toward zero; on
// the screen, whose y axis points down, a positive angle turns the point
// counter-clockwise. Both are computed in double precision from the float
// angle; the conversion to an integer truncates.
void RotatePoint(BezierPoint* point, float angle) {
  const double x = point->x;
  const double y = point->y;
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
#if VARIANT_16BIT
  // The 16-bit saver takes the cosine in single precision, and the sine at
  // full precision for x' but in single precision for y'.
  const double cf = static_cast<float>(c);
  const double sf = static_cast<float>(s);
  point->x = static_cast<VARIANT_INT>(static_cast<int32_t>(x * cf + y * s));
  point->y = static_cast<VARIANT_INT>(static_cast<int32_t>(y * cf - x * sf));
#else
  point->x = static_cast<VARIANT_INT>(static_cast<int32_t>(x * c + y * s));
  point->y = static_cast<VARIANT_INT>(static_cast<int32_t>(y * c - x * s));
#endif
}
