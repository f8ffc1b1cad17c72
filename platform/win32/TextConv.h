// C++ forms of the code page conversions (GBK = code page 936).
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::u16string GbkToUtf16(std::string_view gbk);   // invalid byte -> U+003F
std::string Utf16ToGbk(std::u16string_view text);  // unmappable -> '?'
std::u16string Utf8ToUtf16(std::string_view utf8);  // invalid sequence -> U+FFFD
std::string Utf16ToUtf8(std::u16string_view text);  // lone surrogate -> U+FFFD
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace platform
