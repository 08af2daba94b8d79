// Basic types, handles and records of the platform programming interface.
// Our own declarations: only what the savers use, with the platform's names,
// widths and layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL
// An exported entry point of a library: seen by the loader and the host.
#define EXPORT __attribute__((visibility("default")))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// An int, not a C++ bool: test for nonzero, since a true answer need not equal TRUE.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Fixed at 32 bits, because a plain long is 64 bits on many 64-bit systems and would break the
// record layouts below.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;

// As wide as a pointer, so a message can carry an address or a handle without cutting it.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;

typedef DWORD COLORREF;

// Handles are opaque values drawn from the substitute's handle table; a
// distinct pointer type per kind keeps them apart at compile time.
#define SUB_DECLARE_HANDLE(name) \
  struct name##__;               \
  typedef struct name##__* name

// Typed handles convert to this without a cast, but C++ needs a cast to go back.
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
typedef void* HLOCAL;
SUB_DECLARE_HANDLE(HWND);
SUB_DECLARE_HANDLE(HDC);
SUB_DECLARE_HANDLE(HPALETTE);
SUB_DECLARE_HANDLE(HBRUSH);
SUB_DECLARE_HANDLE(HPEN);
SUB_DECLARE_HANDLE(HBITMAP);
SUB_DECLARE_HANDLE(HRGN);
SUB_DECLARE_HANDLE(HINSTANCE);
SUB_DECLARE_HANDLE(HMENU);
SUB_DECLARE_HANDLE(HICON);
SUB_DECLARE_HANDLE(HCURSOR);
SUB_DECLARE_HANDLE(HFONT);
SUB_DECLARE_HANDLE(HRSRC);
typedef HINSTANCE HMODULE;

// Right and bottom lie just outside the area, so the width is right - left.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // Really palNumEntries entries long: allocate 4 + 4 * n bytes, so 1028 for 256 colours.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

// Blue comes first, the reverse of PALETTEENTRY, so copy between the two field by field.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Positive means the bottom row is stored first, negative the top row.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Zero means the full table for the depth, such as 256 colours at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

// Callers' bitmap data relies on this layout: 3 * 4 + 2 * 2 + 6 * 4 = 40, with no padding.
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is 40 bytes");
static_assert(sizeof(PALETTEENTRY) == 4, "a palette entry is 4 bytes");

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((uintptr_t)(w)) & 0xff))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// Going through DWORD prevents sign extension: a high word of 0x8000 gives 0x80000000, with the
// upper half of a 64-bit LPARAM zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The pointer is only a number in disguise and must not be read as text.
#define MAKEINTRESOURCE(i) ((LPSTR)((uintptr_t)((WORD)(i))))
