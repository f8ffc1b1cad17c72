// A Lua chunk that returns a number timed on a state: one run a pass, the results summed so the
// work is kept; a chunk that fails to load or run ends the program with its message. Two chunks
// timed against each other run in alternate passes, so that both meet the same load.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "lauxlib.h"
#include "lua.h"

inline int LoadLuaChunk(lua_State* L, const std::string& code) {
  if (luaL_loadstring(L, code.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The chunk's result, after one run.
inline double RunLuaChunk(lua_State* L, int ref) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if (lua_pcall(L, 0, 1, 0) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  const double result = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return result;
}

inline double LuaChunkThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The chunk and its baseline in alternate runs, each pass one of each; the thread's CPU time of
// each summed. Counters: `counter` the chunk's time over the baseline's, and both in ns an item.
inline void TimeLuaChunkAgainst(benchmark::State& state, lua_State* L, const std::string& code,
                                const std::string& baseline, int64_t itemsPerPass, const char* counter) {
  const int ref = LoadLuaChunk(L, code), baseRef = LoadLuaChunk(L, baseline);
  double sum = 0, seconds = 0, baseSeconds = 0;
  for (auto _ : state) {
    const double t0 = LuaChunkThreadSeconds();
    sum += RunLuaChunk(L, ref);
    const double t1 = LuaChunkThreadSeconds();
    sum += RunLuaChunk(L, baseRef);
    const double t2 = LuaChunkThreadSeconds();
    seconds += t1 - t0;
    baseSeconds += t2 - t1;
  }
  benchmark::DoNotOptimize(sum);
  const double items = double(state.iterations()) * double(itemsPerPass);
  state.counters[counter] = baseSeconds > 0 ? seconds / baseSeconds : 0.0;
  state.counters["ns_per_item"] = items > 0 ? seconds * 1e9 / items : 0.0;
  state.counters["baseline_ns_per_item"] = items > 0 ? baseSeconds * 1e9 / items : 0.0;
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  luaL_unref(L, LUA_REGISTRYINDEX, baseRef);
}

inline void TimeLuaChunk(benchmark::State& state, lua_State* L, const std::string& code, int64_t itemsPerPass) {
  const int ref = LoadLuaChunk(L, code);
  double sum = 0;
  for (auto _ : state) sum += RunLuaChunk(L, ref);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * itemsPerPass);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
