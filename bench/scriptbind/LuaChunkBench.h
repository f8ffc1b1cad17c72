// A Lua chunk that returns a number timed on a state: one run a pass, the results summed so the
// work is kept; a chunk that fails to load or run ends the program with its message.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lauxlib.h"
#include "lua.h"

inline void TimeLuaChunk(benchmark::State& state, lua_State* L, const std::string& code, int64_t itemsPerPass) {
  if (luaL_loadstring(L, code.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  double sum = 0;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      std::abort();
    }
    sum += lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * itemsPerPass);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
