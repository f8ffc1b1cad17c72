// Conversions between multibyte text of a code page (936 for all game text), UTF-16 and UTF-8.
// Each returns a new string. An invalid multibyte byte becomes U+003F; a character the code
// page cannot hold becomes '?'.
#pragma once
#include <string>
#include <string_view>

constexpr unsigned GE_CP_GBK = 936;
constexpr unsigned GE_CP_UTF8 = 65001;

std::u16string ToWide(std::string_view text, unsigned codePage);
std::string ToNarrow(std::u16string_view text, unsigned codePage);
// Zero-terminated forms; null gives the empty string.
std::u16string ToWideString(const char* text, unsigned codePage);
std::string WideToString(const char16_t* text, unsigned codePage);
std::string CodePageToUtf8(std::string_view text, unsigned codePage);
std::string Utf8ToCodePage(std::string_view text, unsigned codePage);
