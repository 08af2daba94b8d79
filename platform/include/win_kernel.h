// Kernel services: time, memory blocks, debugger output, profile files, the
// C runtime's random generator.
#pragma once

#include "win_types.h"

// C names, as the platform gives its programming interface.
extern "C" {

// ---- Time -----------------------------------------------------------------
// Milliseconds since the system started, 32 bits, wrapping.
DWORD GetTickCount(void);

// ---- Global and local memory ----------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A global block is a handle; GlobalLock gives its address (NULL for a bad
// handle). GlobalFree returns NULL on success, the handle on failure.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);
// Lock count of a block in the low byte; GMEM_INVALID_HANDLE for a bad one.
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
UINT GlobalFlags(HGLOBAL mem);
DWORD GlobalCompact(DWORD minFree);
DWORD GlobalSize(HGLOBAL mem);

// A fixed local block's handle is its address. LocalFree returns NULL on
// success, the block on failure.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalFree(HLOCAL mem);

// ---- Debugger output ------------------------------------------------------
void OutputDebugString(LPCSTR text);

// ---- Processor flags (16-bit kernel) --------------------------------------
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_80x87 0x0400
DWORD GetWinFlags(void);

// ---- Private profile files ------------------------------------------------
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                              DWORD outSize, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// ---- Procedure instances (16-bit kernel) ----------------------------------
// A procedure instance binds an exported procedure to the data of an
// instance. One data segment here: the instance is the procedure itself
// (NULL for a NULL procedure), and freeing it does nothing.
typedef void(CALLBACK* FARPROC)(void);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// ---- Module handles -------------------------------------------------------
// NULL names the program itself.
HMODULE GetModuleHandle(LPCSTR moduleName);

// ---- Resources of a library ---------------------------------------------
// Raw resources of numeric types, found by MAKEINTRESOURCE id and type in
// the image of the given instance (NULL: the program). LoadResource gives
// the resource's memory, LockResource its address; both NULL for a wrong
// or stale handle. The bytes stay valid while the library is loaded.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);

// ---- 16-bit handle words ----------------------------------------------------
// The 16-bit libraries keep handles in 16-bit words of records they share
// with their host. Handles here are wider, so such a field holds the
// handle's word: HandleToWord16 gives a live handle its word (the same word
// for as long as the handle lives; 0 for NULL or a dead handle),
// HandleFromWord16 the live handle of a word (NULL for 0, an unknown word
// or a handle that has died since).
WORD HandleToWord16(HANDLE handle);
HANDLE HandleFromWord16(WORD word);

// ---- The C runtime's random generator -------------------------------------
// One generator for the whole program: state = state * 214013 + 2531011
// (mod 2^32); each draw returns bits 16..30 of the new state (0..32767).
#define RAND_MAX_15 32767
void RandomSeed(unsigned int seed);
int RandomNext(void);

// The C runtime's time(): seconds since the epoch, 32 bits (follows the
// virtual clock when one is in use).
int32_t RuntimeTime(void);

}  // extern "C"
