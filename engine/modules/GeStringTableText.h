// Display texts of the script string table, fetched by key from the Lua global
// "GetStringTableString", plain or with arguments formatted into them.
#pragma once
#include <cstddef>
#include <string>

#include "engine/util/GeFormat.h"

// The key's text. A key the table does not hold (the function returns nil) gives
// "(null string)"; no script state, no such function, a failed call (reported) or a result
// that is not a string give the empty text.
std::string GetStringTableText(const char* key);

// The key's text with the arguments formatted into it by the checked formatter (conversions
// that do not match their argument stay literal), at most 4095 bytes, cut on a character
// boundary.
std::string FormatStringTableTextArgs(const char* key, const GeFormatArg* args, size_t count);

template <class... A>
std::string FormatStringTableText(const char* key, const A&... args) {
  GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  return FormatStringTableTextArgs(key, list, sizeof...(A));
}
