// Graphics device interface, second half: lines, shapes, regions, memory
// device contexts and bitmaps, and the blits between device contexts.
#pragma once

#include "win_types.h"

// C names, as the platform gives its programming interface.
extern "C" {

// ---- Current position and lines -------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
// The 16-bit form: returns the previous position, x in the low word and y
// in the high word.
DWORD MoveTo(HDC hdc, int x, int y);
BOOL LineTo(HDC hdc, int x, int y);

// ---- Shapes ----------------------------------------------------------------
#define ALTERNATE 1
#define WINDING 2
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Cubic Bezier curves: 3k + 1 points.
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);

// ---- Regions ---------------------------------------------------------------
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int SelectClipRgn(HDC hdc, HRGN region);

// ---- Memory device contexts and bitmaps ------------------------------------
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
            int ySource, DWORD rop);

}  // extern "C"
