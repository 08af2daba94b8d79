// Graphics device interface: device contexts, palettes, brushes, pens,
// bitmaps and the drawing calls the savers make.
#pragma once

#include "win_types.h"

// C names, as the platform gives its programming interface.
extern "C" {

// ---- Colours --------------------------------------------------------------
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
// The top byte 0x01 marks the low word as an index into the logical palette, so PALETTEINDEX(5) is
// 0x01000005; the WORD cast keeps a larger index out of that byte.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
// The top byte 0x02 asks for the closest entry of the selected logical palette; the low three
// bytes are the same as from RGB.
#define PALETTERGB(r, g, b) ((COLORREF)(0x02000000 | RGB(r, g, b)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
// The BYTE cast drops the top byte, so a PALETTERGB colour yields the same blue as a plain RGB
// one.
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFu

// ---- Device capabilities --------------------------------------------------
#define HORZRES 8
#define VERTRES 10
// Colour depth is this times PLANES; neither value alone gives it on a planar device.
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
// SIZEPALETTE, NUMRESERVED and COLORRES are meaningful only when RASTERCAPS has this bit.
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000
int GetDeviceCaps(HDC hdc, int index);

// ---- Stock objects and objects in general ---------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define DEFAULT_PALETTE 15
HGDIOBJ GetStockObject(int object);
// Returns the object that was replaced; keep it and select it back before deleting your own.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);

// ---- Palettes -------------------------------------------------------------
#define PC_RESERVED 0x01
// The entry's low word is then a hardware palette index, not a red and green value.
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Works on the palette last put in by SelectPalette, so it must follow that call; the result
// counts the entries mapped anew.
UINT RealizePalette(HDC hdc);
// Changes only entries created with PC_RESERVED; others in the range keep their colours.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);

// ---- Brushes and pens -----------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);

// ---- Raster operations ----------------------------------------------------
#define SRCCOPY 0x00CC0020
// The third byte is a truth table over pattern 0xF0, source 0xCC and destination 0xAA: 0xCC | 0xAA
// = 0xEE, an OR of source and destination.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
// 0xCC ^ 0xAA = 0x66: drawing the same source twice restores the destination.
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define DSTINVERT 0x00550009
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);

// ---- Pixels ---------------------------------------------------------------
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// ---- Device-independent bitmaps -------------------------------------------
#define BI_RGB 0
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the selected logical palette in place of
// RGBQUADs.
#define DIB_PAL_COLORS 1
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_DELETESCANS COLORONCOLOR
// Returns the number of scan lines drawn (0 on failure).
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                      int ySrc, UINT startScan, UINT scanLines, const void* bits,
                      const BITMAPINFO* info, UINT colorUse);
// Returns the number of scan lines drawn (0 on failure).
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT colorUse, DWORD rop);
// The mode stays with the device context and governs later StretchDIBits calls; the return value
// is the previous mode, or 0 on failure.
int SetStretchBltMode(HDC hdc, int mode);

// ---- Batching -------------------------------------------------------------
BOOL GdiFlush(void);
// A limit of 1 turns batching off and 0 restores the default; the previous limit comes back.
DWORD GdiSetBatchLimit(DWORD limit);

// Lines, shapes, regions, memory device contexts and bitmaps: win_gdi_draw.h.

}  // extern "C"
