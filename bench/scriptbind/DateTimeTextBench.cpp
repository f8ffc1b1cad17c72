// The server's time as a text, the way an interface clock asks for it: 100 000 times
// DateTime_Now():ToString() from Lua through "GameScript" (a new owned date each, its method
// looked up, the text pushed and the date collected) against DateTime::Now().ToString() made
// natively in the same run, the seconds counter stepping between rounds (vs_native, a figure: the
// native loop makes no handle), and against the same Lua loop over a hand-written binding
// (vs_bare: DateTime_Now a bare lua_CFunction pushing the date in a userdata with a collector,
// ToString found through its metatable's __index table with the self checked; aim <= 1.5).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeSecondsCounter.h"
#include "lauxlib.h"
#include "lualib.h"

namespace datetime_text_bench {

constexpr int kTexts = 100000;

// The hand-written binding: the same owned date and text by the plainest Lua C API.
int BareCollect(lua_State* L) {
  static_cast<DateTime*>(lua_touserdata(L, 1))->~DateTime();
  return 0;
}
int BareToString(lua_State* L) {
  const std::string text = static_cast<DateTime*>(luaL_checkudata(L, 1, "BareDateTime"))->ToString();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}
int BareNow(lua_State* L) {
  new (lua_newuserdata(L, sizeof(DateTime))) DateTime(DateTime::Now());
  luaL_getmetatable(L, "BareDateTime");
  lua_setmetatable(L, -2);
  return 1;
}
void RegisterBare(lua_State* L) {
  luaL_newmetatable(L, "BareDateTime");
  lua_pushcfunction(L, BareCollect);
  lua_setfield(L, -2, "__gc");
  lua_newtable(L);
  lua_pushcfunction(L, BareToString);
  lua_setfield(L, -2, "ToString");
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushcfunction(L, BareNow);
  lua_setfield(L, -2, "DateTime_Now");
  lua_setglobal(L, "Bare");
}

int LoadLoop(lua_State* L, const char* table) {
  const std::string loop = std::string("local G, n = ") + table + ", 0 for i = 1, " + std::to_string(kTexts) +
                           " do n = n + #G.DateTime_Now():ToString() end return n";
  if (luaL_loadstring(L, loop.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    return LUA_NOREF;
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

bool RunLoop(lua_State* L, int chunk, double expected) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  const bool ok = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == expected;
  if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
  lua_pop(L, 1);
  return ok;
}

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_DateTimeNowText(benchmark::State& state) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  RegisterBare(L);
  const int chunk = LoadLoop(L, "GameScript");
  const int bareChunk = LoadLoop(L, "Bare");
  if (chunk == LUA_NOREF || bareChunk == LUA_NOREF) {
    lua_close(L);
    return state.SkipWithError("the loop does not load");
  }
  const double expected = 19.0 * kTexts;  // "2013-05-17 08:00:00"
  uint32_t now = 1368748800u;
  double bound = 0.0, native = 0.0, bare = 0.0;
  for (auto _ : state) {
    SetSecondsCounter(now++);
    const double t0 = ThreadSeconds();
    const bool ok = RunLoop(L, chunk, expected);
    const double t1 = ThreadSeconds();
    size_t n = 0;
    for (int i = 0; i < kTexts; ++i) {
      const std::string text = DateTime::Now().ToString();
      benchmark::DoNotOptimize(text.data());
      n += text.size();
    }
    const double t2 = ThreadSeconds();
    const bool bareOk = RunLoop(L, bareChunk, expected);
    const double t3 = ThreadSeconds();
    if (!ok || !bareOk || double(n) != expected) {
      state.SkipWithError("a text differs");
      break;
    }
    bound += t1 - t0;
    native += t2 - t1;
    bare += t3 - t2;
  }
  lua_close(L);
  const double texts = double(kTexts) * double(state.iterations());
  state.counters["vs_native"] = native > 0.0 ? bound / native : 0.0;
  state.counters["vs_bare"] = bare > 0.0 ? bound / bare : 0.0;  // aim <= 1.5
  state.counters["lua_ns_per_text"] = texts > 0 ? bound * 1e9 / texts : 0.0;
  state.counters["native_ns_per_text"] = texts > 0 ? native * 1e9 / texts : 0.0;
  state.counters["bare_ns_per_text"] = texts > 0 ? bare * 1e9 / texts : 0.0;
}
BENCHMARK(BM_DateTimeNowText)->Unit(benchmark::kMillisecond);

}  // namespace datetime_text_bench
