// Hand-written class bindings for the binding benches' fair baselines, by the plainest Lua C API:
// a copy of the record in its userdata's own block (destroyed by __gc when it needs it), its
// fields read through __index, the self checked against the class's metatable and the key's getter
// found by name in the class's table.
#pragma once
#include <initializer_list>
#include <new>

#include "lauxlib.h"
#include "lua.h"

// A getter pushing the field as a number.
template <class T, auto Field>
int BareField(lua_State* L) {
  lua_pushnumber(L, lua_Number(static_cast<const T*>(lua_touserdata(L, 1))->*Field));
  return 1;
}

template <class T>
int BareCollect(lua_State* L) {
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

// __index: upvalue 1 the getters by name, upvalue 2 the metatable's name.
inline int BareIndex(lua_State* L) {
  luaL_checkudata(L, 1, lua_tostring(L, lua_upvalueindex(2)));
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  const lua_CFunction getter = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  return getter ? getter(L) : 0;
}

// A new userdata holding a copy of the value, with the class's metatable.
template <class T>
void PushBare(lua_State* L, const char* name, const T& value) {
  new (lua_newuserdata(L, sizeof(T))) T(value);
  luaL_getmetatable(L, name);
  lua_setmetatable(L, -2);
}

struct BareGetter {
  const char* name;
  lua_CFunction get;
};

// The class's metatable under `name` (__gc only when `collect` is given), and the global table
// `module` holding `make` as `function`.
inline void RegisterBareClass(lua_State* L, const char* name, std::initializer_list<BareGetter> getters,
                              lua_CFunction collect, const char* module, const char* function, lua_CFunction make) {
  luaL_newmetatable(L, name);
  lua_newtable(L);
  for (const BareGetter& g : getters) {
    lua_pushcfunction(L, g.get);
    lua_setfield(L, -2, g.name);
  }
  lua_pushstring(L, name);
  lua_pushcclosure(L, BareIndex, 2);
  lua_setfield(L, -2, "__index");
  if (collect) {
    lua_pushcfunction(L, collect);
    lua_setfield(L, -2, "__gc");
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushcfunction(L, make);
  lua_setfield(L, -2, function);
  lua_setglobal(L, module);
}
