// The wrappers' failure paths, the overload dispatcher and the field stores; all off the hot path.
#include <cstring>
#include <string>

#include "engine/scriptbind/ScriptBinder.h"
#include "base/GeGbk.h"
#include "lua.h"

// A wrapper that Lua calls directly may pass null, and its entry is then the closure's first
// upvalue. Under a dispatcher that upvalue is the dispatcher's entry, so a candidate must be given
// explicitly for errors to name it.
const ScriptBindEntry* ScriptBindCurrentEntry(lua_State* L, const ScriptBindEntry* self) {
  if (self) return self;
  return static_cast<const ScriptBindEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
}

namespace {

// Takes a pointer so that a missing entry still gives a printable name.
const char* NameOr(const std::string* s) { return s ? s->c_str() : "?"; }

// lua_error never returns but is declared to return int; the builtin tells the compiler that
// control ends here.
[[noreturn]] void Raise(lua_State* L) {
  lua_error(L);
  __builtin_unreachable();
}

}  // namespace

void ScriptBindCountError(lua_State* L, const ScriptBindEntry* self, int expected, int given) {
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  // The count is exact, so it fills both ends of the range: "Error in Length expected 1..1 args,
  // got 0".
  lua_pushfstring(L, "Error in %s expected %d..%d args, got %d", NameOr(e ? &e->countName : nullptr), expected, expected,
                  given);
  Raise(L);
}

void ScriptBindTestError(lua_State* L, const ScriptBindEntry* self, int position) {
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  const char* expected = "?";
  // Positions count from 1. A trailing ignored parameter may have no declared text, and the
  // message then keeps "?".
  if (e && position >= 1 && static_cast<size_t>(position) <= e->paramTexts.size())
    expected = e->paramTexts[static_cast<size_t>(position) - 1].c_str();
  lua_pushfstring(L, "Error in %s (arg %d), expected '%s' got '%s'", NameOr(e ? &e->countName : nullptr), position,
                  expected, ScriptBindTypeName(L, position));
  Raise(L);
}

// Unlike ScriptBindTestError, this names the function by convName and quotes the binding type's
// own text, not the declared parameter.
void ScriptBindConvertError(lua_State* L, const ScriptBindEntry* self, int position, const ScriptBindType* wanted) {
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  const char* expected = wanted && wanted->str ? wanted->str : "void*";
  lua_pushfstring(L, "Error in %s (arg %d), expected '%s' got '%s'", NameOr(e ? &e->convName : nullptr), position,
                  expected, ScriptBindTypeName(L, position));
  Raise(L);
}

void ScriptBindSignError(lua_State* L) {
  lua_pushliteral(L, "number must not be negative");
  Raise(L);
}

void ScriptBindOutOfRange(lua_State* L, const ScriptBindEntry* self, const char* what) {
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  // AddEntry sets this flag for "__getitem" and "__setitem"; other entries report the exception as
  // an ordinary native error.
  if (e && (e->flags & kScriptBindIndexErrors)) {
    lua_pushfstring(L, "%s:%s", "SWIG_IndexError", what ? what : "");
    Raise(L);
  }
  ScriptBindNativeError(L, self, what);
}

void ScriptBindNativeError(lua_State* L, const ScriptBindEntry* self, const char* what) {
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  lua_pushfstring(L, "Error in %s: %s", NameOr(e ? &e->countName : nullptr), what ? what : "");
  Raise(L);
}

// Runs the first candidate whose count and arguments fit, so the order of the list settles
// ambiguous calls. A result of 0 or more is the number of values pushed; -1 moves on to the next
// candidate.
int ScriptBindDispatch(lua_State* L) {
  const auto* self = static_cast<const ScriptBindEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int argc = lua_gettop(L);
  for (const ScriptBindEntry* c : self->candidates) {
    if (c->arity != argc) continue;
    const int pushed = c->match(L, c);
    if (pushed >= 0) return pushed;
  }
  lua_pushlstring(L, self->overloadMessage.data(), self->overloadMessage.size());
  return lua_error(L);
}

// On false, name and params may already hold part of the result.
bool ScriptBindParsePrototype(const std::string& proto, std::string& name, std::vector<std::string>& params) {
  name.clear();
  params.clear();
  if (proto.empty() || proto.back() != ')') return false;
  // The '(' that matches the final ')'.
  int depth = 0;
  size_t open = std::string::npos;
  // Searching from the back lets the name contain parentheses itself: "operator()(int)" gives the
  // name "operator()".
  for (size_t i = proto.size(); i-- > 0;) {
    if (proto[i] == ')') ++depth;
    else if (proto[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  if (open == std::string::npos || open == 0) return false;
  name = proto.substr(0, open);
  const std::string inner = proto.substr(open + 1, proto.size() - open - 2);
  auto trim = [](std::string s) {
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  if (trim(inner).empty()) return true;
  depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= inner.size(); ++i) {
    // A comma is assumed past the end so that the last parameter is stored by the same branch.
    // "int,std::map<int,int>" gives two texts, as the inner comma is met at depth 1.
    const char c = i < inner.size() ? inner[i] : ',';
    if (c == '<' || c == '(' || c == '[') ++depth;
    else if (c == '>' || c == ')' || c == ']') --depth;
    else if (c == ',' && depth == 0) {
      std::string p = trim(inner.substr(start, i - start));
      if (p.empty()) return false;
      params.push_back(std::move(p));
      start = i + 1;
    }
  }
  return depth == 0;
}

namespace scriptbind_detail {

// Bytes after the text are zeroed too, so nothing of a longer earlier value remains. The limit of
// size - 1 leaves room for the terminator.
void ScriptBindStoreCharArray(char* dst, size_t size, const char* text) {
  if (!dst || size == 0) return;
  if (!text) {
    dst[0] = '\0';
    return;
  }
  const std::string_view s(text);
  const size_t n = GbkCutLength(s, size - 1);
  std::memcpy(dst, s.data(), n);
  std::memset(dst + n, 0, size - n);
}

// The field must be null or own memory from new[]. The copy is made before the old text is freed,
// so text may point into the field's own buffer.
void ScriptBindStoreOwnedText(char*& field, const char* text) {
  char* copy = nullptr;
  if (text) {
    const size_t n = std::strlen(text);
    copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
  }
  delete[] field;
  field = copy;
}

}  // namespace scriptbind_detail
