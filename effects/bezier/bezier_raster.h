// The curve rasteriser of the 16-bit Bezier saver, whose graphics interface
// has no curve primitive: each cubic is drawn as BEZIER_STEPS straight
// segments through the points of the curve at t = 0, 1/24, ..., 1, found by
// repeated linear interpolation of the control points (de Casteljau).
#pragma once

#include <cstdint>

#include "winapi.h"

// Straight segments per curve.
#define BEZIER_STEPS 24
// The weights are applied through this single-precision 1/24. Times 24 it
// exceeds 1 by less than half a unit in the last place of any float, so the
// points at t = 0 and t = 1 come out as the end points themselves.
#define BEZIER_STEP_SCALE 0.041666668f

// A control point: 16-bit coordinates, as the 16-bit saver keeps them.
struct BezierControlPoint {
  int16_t x;
  int16_t y;
};

// One point of the working buffer.
struct BezierFloatPoint {
  float x;
  float y;
};

// The cubic curve(s) of count control points (1 when drawn, 0 when the
// count is refused).
int BezierDrawCubic(HDC dc, const BezierControlPoint* points, uint32_t count);
// Curves of the given degree through count control points laid out as
// PolyBezier's: degree x k + 1 points for k curves, each sharing its first
// point with the end of the one before. Other counts, and degree 0, are
// refused: nothing is drawn and nothing allocated. The current position is
// left at the last curve's end point.
int BezierRasterise(HDC dc, const BezierControlPoint* points, uint32_t count, uint16_t degree);
// Replaces the first m points of the buffer by the interpolations between
// neighbours with the weights a and b (each divided by 24), and repeats with
// m - 1 down to 1: called with m = the degree it leaves in buffer[0] the
// point of the curve at t = b / 24.
void BezierInterpolate(BezierFloatPoint* buffer, float a, float b, uint16_t m);
