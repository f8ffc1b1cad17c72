// GDI: the font-resource registry, device contexts and bitmaps, fonts and text.
#pragma once
#include "wintypes.h"

// Reads the file's faces through FreeType (the name goes through the path layer) and registers
// their family names (a name added again counts once more); the number of faces added, 0 for a
// null or empty name or a file that is missing or not a font (nothing is registered then).
int WINAPI AddFontResourceA(LPCSTR fileName);
// Takes one count of the name off the registry (its faces go with the last); FALSE when it is not
// registered.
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

// ---- fonts and text. A font is the registered face whose family matches the name (letter case
// aside; a bold or italic face of the family is preferred when asked for), else DejaVu Sans;
// weights from FW_SEMIBOLD embolden a face that is not bold, italic shears one that is not
// italic, and underline and strike-out are drawn as lines. A positive height is the cell
// (ascent + descent), a negative one the em, 0 is 16.
using HFONT = HGDIOBJ;
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16; }

#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define VARIABLE_PITCH 2
#define MM_TEXT 1
#define TA_LEFT 0
#define TA_TOP 0
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_SINGLELINE 0x00000020
#define DT_NOPREFIX 0x00000800
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// The previous value; 0 (CLR_INVALID, GDI_ERROR for the alignment) for an unknown DC.
int SetMapMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
UINT SetTextAlign(HDC dc, UINT align);
// The summed advances of the characters and the font's cell height; FALSE for an unknown DC, a
// font without a face, or a character the face cannot load.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// One line from the rectangle's top left corner in the selected font (DT_SINGLELINE, DT_NOPREFIX;
// other flags are ignored), clipped to the rectangle: the line's cells in the background colour
// and the glyphs' coverage blended to the text colour, into the bitmap of a memory DC (32 or
// 24 bits). count -1: up to the terminating 0. The line's height, 0 when nothing could be drawn.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
