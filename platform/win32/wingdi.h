// GDI: the font-resource registry.
#pragma once
#include "wintypes.h"

// Adds a font file to the registry (a name added again counts once more); the number of fonts
// added, 0 for a null or empty name. The file itself is not read yet.
int WINAPI AddFontResourceA(LPCSTR fileName);
// Takes one count of the name off the registry; FALSE when it is not registered.
BOOL WINAPI RemoveFontResourceA(LPCSTR fileName);

// ---- device contexts and bitmaps: window DCs read the window's pixels (see WindowPixels.h),
// memory DCs draw into the bitmap selected into them; bitmaps are 32-bit.
struct HGDIOBJ__; using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;

#define SRCCOPY 0x00CC0020u
#define DIB_RGB_COLORS 0
#define BI_RGB 0

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
struct BITMAPV5HEADER {
  DWORD bV5Size;
  LONG bV5Width;
  LONG bV5Height;
  WORD bV5Planes;
  WORD bV5BitCount;
  DWORD bV5Compression;
  DWORD bV5SizeImage;
  LONG bV5XPelsPerMeter;
  LONG bV5YPelsPerMeter;
  DWORD bV5ClrUsed;
  DWORD bV5ClrImportant;
  DWORD bV5RedMask;
  DWORD bV5GreenMask;
  DWORD bV5BlueMask;
  DWORD bV5AlphaMask;
  DWORD bV5CSType;
  BYTE bV5Endpoints[36];
  DWORD bV5GammaRed;
  DWORD bV5GammaGreen;
  DWORD bV5GammaBlue;
  DWORD bV5Intent;
  DWORD bV5ProfileData;
  DWORD bV5ProfileSize;
  DWORD bV5Reserved;
};
#define BI_BITFIELDS 3

// A 32-bit (or 24-bit) section of the header's size; *bits points at its zeroed pixels. Null for a
// bad header (no size, other depths, more than 4096 x 4096).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap keeping a copy of the pixels (rows padded to 16 bits, as Windows reads them).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// Null for a window that does not exist; null window: the screen (black).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Null for a size of 0 or below, or past 16384 on a side.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The object selected before (null the first time), null for an unknown DC or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for a bitmap still selected into a DC.
BOOL DeleteObject(HGDIOBJ object);
// SRCCOPY only; the parts outside either surface are skipped.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// 32-bit BI_RGB only: copies lines [start, start + lines) of the bitmap (top-down for a negative
// height) as 0x00RRGGBB words; the number of lines copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
