// Runs Lua snippets on a fresh state and reads back "ok:<tostring of the result>" or
// "err:<error value>", so tests can list snippet -> outcome cases.
#pragma once
#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

// The snippet is a chunk body run on the state; its first result is shown through tostring.
inline std::string LuaEvalOn(lua_State* L, const std::string& code) {
  const int top = lua_gettop(L);
  std::string out;
  if (luaL_loadbuffer(L, code.data(), code.size(), "=snippet") != 0) {
    out = std::string("syntax:") + lua_tostring(L, -1);
  } else if (lua_pcall(L, 0, 1, 0) != 0) {
    const char* e = lua_tostring(L, -1);
    out = std::string("err:") + (e ? e : luaL_typename(L, -1));
  } else {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, -2);
    lua_call(L, 1, 1);
    const char* s = lua_tostring(L, -1);
    out = std::string("ok:") + (s ? s : "?");
  }
  lua_settop(L, top);
  return out;
}

class LuaEvalState {
public:
  LuaEvalState() : m_state(luaL_newstate()) { luaL_openlibs(m_state); }
  ~LuaEvalState() { lua_close(m_state); }
  LuaEvalState(const LuaEvalState&) = delete;
  LuaEvalState& operator=(const LuaEvalState&) = delete;

  lua_State* L() const { return m_state; }

  // The snippet is a chunk body; its first result is shown through tostring.
  std::string Eval(const std::string& code) { return LuaEvalOn(m_state, code); }
  void FullGc() { lua_gc(m_state, LUA_GCCOLLECT, 0); }

private:
  lua_State* m_state;
};
