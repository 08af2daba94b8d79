// A log of the drawing calls an effect makes, for tests of draw orders and
// of the positions an effect computes. The calls still reach the
// substitute, so the pixels are drawn as ever.
//
// Built into a test program with add_gdi_call_log(target) (CMakeLists.txt),
// which routes the program's calls of the logged functions through the log
// with the linker's --wrap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One call: the function's name, its arguments in order (handles as
// numbers, a point list as x0, y0, x1, y1, ... in place of the pointer and
// the count), and its result.
struct GdiCall {
  std::string name;
  std::vector<intptr_t> args;
  intptr_t result;
};

// Logged: BitBlt, SelectClipRgn, CreateEllipticRgn, CreatePolygonRgn,
// CreateRectRgn, CombineRgn, Polygon, Ellipse, CreateSolidBrush,
// SelectObject, DeleteObject, CreateCompatibleBitmap, CreatePen and
// PaletteTick.
void GdiCallLogStart(void);
// Stops logging and gives the calls since GdiCallLogStart.
std::vector<GdiCall> GdiCallLogStop(void);
// The calls of one function in a log.
std::vector<GdiCall> GdiCallsNamed(const std::vector<GdiCall>& log, const std::string& name);
