// Conformance sweep over a binding module's declarations: every wrapper is called with a wrong
// count, a wrong Lua type at each position, -1 at each unsigned position and an unrelated object
// at each object position, and must raise exactly the text its declaration implies.
#pragma once
#include <string>
#include <vector>

#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lauxlib.h"
#include "lua.h"

namespace sweep {

inline int CallEntry(lua_State* L) {
  const auto* e = static_cast<const ScriptBindEntry*>(lua_touserdata(L, lua_upvalueindex(1)));
  return e->impl(L, e);
}

// A type no module knows.
inline ScriptBindType& StrangerType() {
  static ScriptBindType t = [] {
    ScriptBindType x;
    x.name = "_p_SweepStranger";
    x.str = "SweepStranger *";
    return x;
  }();
  return t;
}

// Large enough for any bound record; only its address is used.
alignas(16) inline unsigned char g_fakeObject[1 << 16];

enum class Fill { PassTest, PassConversion };

inline void PushValid(lua_State* L, const ScriptBindParam& p, Fill fill) {
  switch (p.kind) {
    case ScriptBindKind::Number:
    case ScriptBindKind::Unsigned:
      lua_pushnumber(L, 1);
      break;
    case ScriptBindKind::Bool:
      lua_pushboolean(L, 1);
      break;
    case ScriptBindKind::CText:
    case ScriptBindKind::Text:
      lua_pushliteral(L, "1");
      break;
    case ScriptBindKind::Pointer:
    case ScriptBindKind::Object:
    case ScriptBindKind::Array:
      if (fill == Fill::PassTest) {
        lua_newuserdata(L, 8);
      } else {
        ScriptBindPushView(L, g_fakeObject, p.slot ? *p.slot : nullptr, 1u << 16, 0);
      }
      break;
    case ScriptBindKind::Any:
      lua_pushnil(L);
      break;
  }
}

// A value of the wrong Lua type for the kind, and the type name the message shows for it.
inline const char* PushWrong(lua_State* L, ScriptBindKind k) {
  switch (k) {
    case ScriptBindKind::Number:
    case ScriptBindKind::Unsigned:
    case ScriptBindKind::CText:
      lua_newtable(L);
      return "table";
    case ScriptBindKind::Text:
    case ScriptBindKind::Object:
      lua_pushnil(L);
      return "nil";
    case ScriptBindKind::Bool:
    case ScriptBindKind::Pointer:
    case ScriptBindKind::Array:
      lua_pushnumber(L, 1);
      return "number";
    case ScriptBindKind::Any:
      break;
  }
  return nullptr;
}

// Runs the entry with the arguments pushed by fill(i) for i = 1..count; the error text or "".
template <class F>
std::string Run(lua_State* L, const ScriptBindEntry* e, int count, F&& fill) {
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, const_cast<ScriptBindEntry*>(e));
  lua_pushcclosure(L, CallEntry, 1);
  for (int i = 1; i <= count; ++i) fill(i);
  std::string out;
  if (lua_pcall(L, count, 0, 0) != 0) {
    const char* s = lua_tostring(L, -1);
    out = s ? s : "(no text)";
  }
  lua_settop(L, top);
  return out;
}

inline std::string Describe(const ScriptBindEntry* e) { return e->convName + " [" + e->proto + "]"; }

// Every fault found, one line each; empty when the module conforms. Opens nothing: the module
// must be open on L.
inline std::vector<std::string> Check(lua_State* L, const ScriptBindModuleDecl& decl) {
  std::vector<std::string> faults;
  for (const std::string& p : decl.Problems()) faults.push_back("problem: " + p);
  for (const ScriptBindEntry& entry : decl.Entries()) {
    const ScriptBindEntry* e = &entry;
    if (!e->impl) continue;  // dispatchers
    const int n = e->arity;
    for (int i = 0; i < n; ++i) {
      if (e->params[i].slot && !*e->params[i].slot)
        faults.push_back(Describe(e) + ": parameter type not declared");
    }
    if (e->result && !*e->result) faults.push_back(Describe(e) + ": result type not declared");
    // Count.
    for (int given : {n + 1, n - 1}) {
      if (given < 0) continue;
      const std::string got = Run(L, e, given, [&](int) { lua_pushnil(L); });
      const std::string want = "Error in " + e->countName + " expected " + std::to_string(n) + ".." + std::to_string(n) +
                               " args, got " + std::to_string(given);
      if (got != want) faults.push_back(Describe(e) + ": count: " + got + " != " + want);
    }
    for (int pos = 1; pos <= n; ++pos) {
      const ScriptBindParam& p = e->params[pos - 1];
      // Wrong Lua type.
      if (p.kind != ScriptBindKind::Any && static_cast<size_t>(pos) <= e->paramTexts.size()) {
        const char* typeName = nullptr;
        const std::string got = Run(L, e, n, [&](int i) {
          if (i < pos) PushValid(L, e->params[i - 1], Fill::PassTest);
          else if (i == pos) typeName = PushWrong(L, p.kind);
          else lua_pushnil(L);
        });
        const std::string want = "Error in " + e->countName + " (arg " + std::to_string(pos) + "), expected '" +
                                 e->paramTexts[pos - 1] + "' got '" + typeName + "'";
        if (got != want) faults.push_back(Describe(e) + ": type: " + got + " != " + want);
      }
      // Later arguments that pass their tests.
      auto later = [&](int i) {
        if (i < pos) PushValid(L, e->params[i - 1], Fill::PassConversion);
        else PushValid(L, e->params[i - 1], Fill::PassTest);
      };
      if (p.kind == ScriptBindKind::Unsigned) {
        const std::string got = Run(L, e, n, [&](int i) {
          if (i == pos) lua_pushnumber(L, -1);
          else later(i);
        });
        if (got != "number must not be negative") faults.push_back(Describe(e) + ": sign: " + got);
      }
      if (p.kind == ScriptBindKind::Pointer || p.kind == ScriptBindKind::Object || p.kind == ScriptBindKind::Array) {
        const std::string got = Run(L, e, n, [&](int i) {
          if (i == pos) ScriptBindPushPointer(L, g_fakeObject, &StrangerType(), 0);
          else later(i);
        });
        const ScriptBindType* wanted = p.slot ? *p.slot : nullptr;
        const std::string want = "Error in " + e->convName + " (arg " + std::to_string(pos) + "), expected '" +
                                 (wanted && wanted->str ? wanted->str : "void*") + "' got 'SweepStranger *'";
        if (got != want) faults.push_back(Describe(e) + ": object: " + got + " != " + want);
      }
    }
  }
  return faults;
}

}  // namespace sweep
