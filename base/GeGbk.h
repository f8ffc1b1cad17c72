// Code page 936 (GBK) text helpers over the one boundary rule (GeGbkRule.h). Trail bytes can
// equal '\\', '|', '@', '[' and ASCII letters, so text is always walked character by character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/GeGbkRule.h"

// ASCII letters folded to lower/upper case; double-byte characters are left intact.
std::string GbkToLowerAscii(std::string_view text);
std::string GbkToUpperAscii(std::string_view text);
void GbkToLowerAsciiInPlace(std::string& text);

// Case-insensitive comparison on ASCII letters only (<0, 0, >0 like strcmp).
int GbkCompareNoCase(std::string_view a, std::string_view b);
inline bool GbkEqualNoCase(std::string_view a, std::string_view b) { return GbkCompareNoCase(a, b) == 0; }

// Positions of a single-byte character outside double-byte characters; npos when absent.
size_t GbkFindChar(std::string_view text, char ch, size_t from = 0);
size_t GbkFindLastChar(std::string_view text, char ch);
// First position of any of the single-byte characters in set, outside double-byte characters.
size_t GbkFindAnyOf(std::string_view text, std::string_view set, size_t from = 0);
// Character-aligned search of needle (which may hold double-byte characters).
size_t GbkFind(std::string_view text, std::string_view needle, size_t from = 0);
// The same with ASCII letters folded; double-byte characters must match exactly.
size_t GbkFindNoCase(std::string_view text, std::string_view needle, size_t from = 0);

// Splits on a single-byte separator found outside double-byte characters (views into text).
std::vector<std::string_view> GbkSplit(std::string_view text, char sep);

// GbkCutLength (GeGbkRule.h) as a view.
std::string_view GbkCut(std::string_view text, size_t maxBytes);
// The text without a last lead byte that lost its trail byte (a field cut mid-character), so
// text joined after it stays whole.
std::string_view GbkWithoutBrokenTail(std::string_view text);

// Copies src into dst[size], cut to at most size - 1 bytes on a character boundary, always
// terminated. Does nothing when dst is null, size is 0 or src is null.
void CopyStringTruncated(char* dst, size_t size, const char* src);

// A name that can stand as one path component: not empty or ".", no "..", no separator, drive or
// stream ':', control byte or wildcard ('*', '?', '"', '<', '>', '|'); double-byte characters are
// stepped over whole.
bool GbkIsPlainFileName(std::string_view name);
