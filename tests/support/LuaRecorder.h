// Named Lua globals that record their calls and answer with scripted values, for tests of native
// code that calls scripts. The recorder is Lua source, so a boot script can carry it before any
// native code runs; the C++ side defines globals and reads the record back.
//
//   LuaRecorder.Define(name, ...)    global `name` records each call and returns ...
//   LuaRecorder.Raise(name, value)   global `name` records each call and raises value (any value)
//   LuaRecorder.Record(name, ...)    records a call from a script-written function
#pragma once
#include <string>
#include <vector>

#include "lauxlib.h"
#include "lua.h"

class LuaRecorder {
public:
  static const char* Source() {
    return "LuaRecorder = LuaRecorder or {calls = {}}\n"
           "function LuaRecorder.Record(name, ...)\n"
           "  local calls = LuaRecorder.calls\n"
           "  calls[#calls + 1] = {name = name, n = select('#', ...), ...}\n"
           "end\n"
           "function LuaRecorder.Define(name, ...)\n"
           "  local results = {n = select('#', ...), ...}\n"
           "  rawset(_G, name, function(...)\n"
           "    LuaRecorder.Record(name, ...)\n"
           "    return unpack(results, 1, results.n)\n"
           "  end)\n"
           "end\n"
           "function LuaRecorder.Raise(name, value)\n"
           "  rawset(_G, name, function(...)\n"
           "    LuaRecorder.Record(name, ...)\n"
           "    error(value, 0)\n"
           "  end)\n"
           "end\n";
  }

  // One recorded argument.
  struct Value {
    int type = LUA_TNIL;
    double number = 0;
    std::string text;        // strings; for other values their tostring form
    const void* pointer = nullptr;  // userdata
  };
  struct Call {
    std::string name;
    std::vector<Value> args;
  };

  explicit LuaRecorder(lua_State* L) : m_state(L) {}

  // Runs Source on the state (a recorder defined before is kept).
  bool Install() { return Run(Source()); }
  // Defines the global: each call is recorded and returns the values of the Lua expression list
  // results ("1, 'a'"; empty: nothing).
  bool Define(const std::string& name, const std::string& results = "") {
    return Run("LuaRecorder.Define('" + name + "'" + (results.empty() ? "" : ", " + results) + ")");
  }
  // Defines the global to raise the value of the Lua expression error.
  bool Raise(const std::string& name, const std::string& error) {
    return Run("LuaRecorder.Raise('" + name + "', " + error + ")");
  }
  bool Clear() { return Run("LuaRecorder.calls = {}"); }

  // The recorded calls in order, or only those of one name.
  std::vector<Call> Calls(const std::string& only = std::string()) const {
    std::vector<Call> out;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    lua_getglobal(L, "LuaRecorder");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, "calls");
      const int n = lua_istable(L, -1) ? static_cast<int>(lua_objlen(L, -1)) : 0;
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        Call call;
        lua_getfield(L, -1, "name");
        call.name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_getfield(L, -1, "n");
        const int count = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        for (int a = 1; a <= count; ++a) {
          lua_rawgeti(L, -1, a);
          call.args.push_back(Read(L));
          lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (only.empty() || call.name == only) out.push_back(std::move(call));
      }
    }
    lua_settop(L, top);
    return out;
  }
  size_t Count(const std::string& name) const { return Calls(name).size(); }
  // Forgets the calls recorded so far.
  bool Clear() const { return Run("LuaRecorder.calls = {}"); }

private:
  static Value Read(lua_State* L) {
    Value v;
    v.type = lua_type(L, -1);
    if (v.type == LUA_TNUMBER) v.number = lua_tonumber(L, -1);
    if (v.type == LUA_TUSERDATA || v.type == LUA_TLIGHTUSERDATA) v.pointer = lua_touserdata(L, -1);
    if (v.type == LUA_TSTRING) {
      size_t n = 0;
      const char* s = lua_tolstring(L, -1, &n);
      v.text.assign(s, n);
    } else {
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, -2);
      if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) v.text = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    return v;
  }
  bool Run(const std::string& code) const {
    const int top = lua_gettop(m_state);
    const bool ok = luaL_loadbuffer(m_state, code.data(), code.size(), "=LuaRecorder") == 0 &&
                    lua_pcall(m_state, 0, 0, 0) == 0;
    lua_settop(m_state, top);
    return ok;
  }

  lua_State* m_state;
};
