// Entry points of the drawing families that are not drawn yet: each one
// refuses, as the platform refuses a call it cannot carry out. They are
// replaced family by family (lines, shapes, regions, memory contexts).
#include "gdi_internal.h"
#include "win_gdi_draw.h"

HRGN CreateRectRgn(int, int, int, int) { return nullptr; }
HRGN CreateEllipticRgn(int, int, int, int) { return nullptr; }
HRGN CreatePolygonRgn(const POINT*, int, int) { return nullptr; }
int CombineRgn(HRGN, HRGN, HRGN, int) { return ERROR; }
int SelectClipRgn(HDC, HRGN) { return ERROR; }
HDC CreateCompatibleDC(HDC) { return nullptr; }
BOOL DeleteDC(HDC) { return FALSE; }
HBITMAP CreateCompatibleBitmap(HDC, int, int) { return nullptr; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
