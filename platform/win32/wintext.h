// Code page conversions: 936 (GBK, also CP_ACP/CP_OEMCP) and UTF-8 to and from UTF-16.
#pragma once
#include "wintypes.h"

// The C library's wide functions come first, so that std:: names only their wchar_t forms.
#include <cwchar>
#include <cwctype>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

// Converts count bytes (-1: up to and including the terminator). An invalid byte becomes U+003F
// (CP_UTF8: U+FFFD); the call fails (0) only on bad arguments, an unknown code page or a short buffer.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR mb, int count, LPWSTR wide, int wideCount);
// Characters code page 936 cannot hold become defaultChar ("?" when null) and set *usedDefault.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int count, LPSTR mb, int mbCount,
                        LPCSTR defaultChar, BOOL* usedDefault);
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);
UINT GetACP();

// char16_t forms of the wide C conversions, C locale. wcstol saturates at the 32-bit range of a
// Windows long; wcstod reads what strtod reads. swscanf knows white space, literal characters,
// %d, %lld (both saturating), %f and %lf (a float saturates at its largest finite value).
// towlower folds ASCII letters only.
LONG wcstol(const char16_t* text, char16_t** end, int base);
double wcstod(const char16_t* text, char16_t** end);
int swscanf(const char16_t* text, const char16_t* format, ...);
char16_t towlower(char16_t c);
