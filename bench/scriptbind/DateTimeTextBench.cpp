// The server's time as a text, the way an interface clock asks for it: 100 000 times
// DateTime_Now():ToString() from Lua through "GameScript" (a new owned date each, its method
// looked up, the text pushed and the date collected) against DateTime::Now().ToString() made
// natively in the same run, the seconds counter stepping between rounds; aim: vs_native <= 2.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeSecondsCounter.h"
#include "lauxlib.h"
#include "lualib.h"

namespace datetime_text_bench {

constexpr int kTexts = 100000;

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
  const std::string loop = "local G, n = GameScript, 0 for i = 1, " + std::to_string(kTexts) +
                           " do n = n + #G.DateTime_Now():ToString() end return n";
  if (luaL_loadstring(L, loop.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_close(L);
    return state.SkipWithError("the loop does not load");
  }
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  const double expected = 19.0 * kTexts;  // "2013-05-17 08:00:00"
  uint32_t now = 1368748800u;
  double bound = 0.0, native = 0.0;
  for (auto _ : state) {
    SetSecondsCounter(now++);
    const double t0 = ThreadSeconds();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    const bool ok = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == expected;
    if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    const double t1 = ThreadSeconds();
    size_t n = 0;
    for (int i = 0; i < kTexts; ++i) {
      const std::string text = DateTime::Now().ToString();
      benchmark::DoNotOptimize(text.data());
      n += text.size();
    }
    const double t2 = ThreadSeconds();
    if (!ok || double(n) != expected) {
      state.SkipWithError("a text differs");
      break;
    }
    bound += t1 - t0;
    native += t2 - t1;
  }
  lua_close(L);
  const double texts = double(kTexts) * double(state.iterations());
  state.counters["vs_native"] = native > 0.0 ? bound / native : 0.0;
  state.counters["lua_ns_per_text"] = texts > 0 ? bound * 1e9 / texts : 0.0;
  state.counters["native_ns_per_text"] = texts > 0 ? native * 1e9 / texts : 0.0;
}
BENCHMARK(BM_DateTimeNowText)->Unit(benchmark::kMillisecond);

}  // namespace datetime_text_bench
