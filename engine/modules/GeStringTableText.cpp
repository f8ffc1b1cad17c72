/*
 * Asks a Lua function for a text by key and can format arguments into it through a fixed stack
 * buffer. GeLuaCall hands the result to ReadStringTableResult, which fills the caller's string.
 */
#include "engine/modules/GeStringTableText.h"

#include "engine/modules/GeLuaCall.h"
#include "lua.h"

namespace {
constexpr const char* kLookupFunction = "GetStringTableString";
constexpr size_t kFormatBufferSize = 4096;

// A string is the text; nil means the table has no text for the key.
bool ReadStringTableResult(lua_State* L, void* out) {
  auto* text = static_cast<std::string*>(out);
  const int type = lua_type(L, -1);
  if (type == LUA_TSTRING) {
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    text->assign(s, length);
    return true;
  }
  if (type == LUA_TNIL) {
    *text = "(null string)";
    return true;
  }
  // A number is refused too, since the type is checked before lua_tolstring could convert it; the
  // caller's text stays empty.
  return false;
}
}  // namespace

std::string GetStringTableText(const char* key) {
  std::string text;
  GeLuaCall(kLookupFunction).Invoke(ReadStringTableResult, &text, key ? key : "");
  return text;
}

std::string FormatStringTableTextArgs(const char* key, const GeFormatArg* args, size_t count) {
  const std::string format = GetStringTableText(key);
  char buffer[kFormatBufferSize];
  GeFormatToBuffer(buffer, sizeof buffer, format, args, count);
  return std::string(buffer);
}
