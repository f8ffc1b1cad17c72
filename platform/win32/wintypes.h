// Basic Windows integer and handle types, with the widths they have on Windows.
#pragma once
#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int32_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using FLOAT = float;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using DWORDLONG = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = int32_t;
using ATOM = WORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

using HANDLE = void*;
// Each handle is a pointer to its own incomplete struct, so the compiler rejects an HWND where an
// HMENU is wanted. HMODULE and HCURSOR are plain aliases and mix freely with HINSTANCE and HICON.
struct HWND__;   using HWND = HWND__*;
struct HINSTANCE__; using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HICON__;  using HICON = HICON__*;
using HCURSOR = HICON;
struct HBRUSH__; using HBRUSH = HBRUSH__*;
struct HMENU__;  using HMENU = HMENU__*;
struct HDC__;    using HDC = HDC__*;
struct HMONITOR__; using HMONITOR = HMONITOR__*;
using FARPROC = intptr_t (*)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

// Both views share the same eight bytes: on a little-endian machine a QuadPart of 0x100000002
// reads as LowPart 2 and HighPart 1. HighPart is signed because it carries the sign of the whole
// value.
union LARGE_INTEGER {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
};

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
// Right and bottom lie just outside the area, so width is right - left with no 1 added.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using LPRECT = RECT*;
using LPPOINT = POINT*;

// All bits set, not null, so a null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
// The high half is widened to DWORD before the shift, which keeps a set top bit out of int
// arithmetic. MAKELONG(2, 1) is 0x00010002.
#define MAKELONG(a, b) (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The DWORD step zero-extends: a high word of 0x8000 gives 0x80000000, not a value with the upper
// 32 bits filled by the sign.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The SHORT cast restores the sign, so a low word of 0xFFFF is -1 and not 65535. Plain LOWORD
// would lose negative coordinates.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))
// Success is the clear sign bit, so S_FALSE (1) also counts as success; comparing with S_OK is a
// stricter test.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
