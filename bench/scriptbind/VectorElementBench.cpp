// One million "v[i]" reads of a bound IntVector against a bare lua_CFunction (the __index of a
// plain userdata) reading a std::vector<int> with the same checks, both driven by the same Lua
// loop. The ratio is "vs_bare_cfunction" (aim <= 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "lauxlib.h"
#include "lualib.h"

namespace vector_element_bench {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The bare read: the index tested and checked against the size, the element pushed.
int BareIndex(lua_State* L) {
  const auto* v = *static_cast<std::vector<int>**>(lua_touserdata(L, 1));
  if (!lua_isnumber(L, 2)) return luaL_error(L, "expected a number");
  const double d = lua_tonumber(L, 2);
  if (!(d >= 0)) return luaL_error(L, "number must not be negative");
  const auto i = static_cast<size_t>(d);
  if (i >= v->size()) return luaL_error(L, "in vector::__getitem__()");
  lua_pushnumber(L, (*v)[i]);
  return 1;
}

class VectorBenchState {
public:
  VectorBenchState() : L(luaL_newstate()), bare(1000, 3) {
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    auto** ud = static_cast<std::vector<int>**>(lua_newuserdata(L, sizeof(std::vector<int>*)));
    *ud = &bare;
    lua_newtable(L);
    lua_pushcfunction(L, BareIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bare");
    if (luaL_dostring(L, "bound = GameScript.IntVector(1000, 3)") != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    bound_ = Compile("bound");
    bare_ = Compile("bare");
  }
  ~VectorBenchState() { lua_close(L); }
  VectorBenchState(const VectorBenchState&) = delete;
  VectorBenchState& operator=(const VectorBenchState&) = delete;

  bool Ready() const { return bound_ != LUA_NOREF && bare_ != LUA_NOREF; }
  // One million reads through the chunk; false when one failed.
  bool Million(int chunk) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
      return false;
    }
    double sum = lua_tonumber(L, -1);
    benchmark::DoNotOptimize(sum);
    lua_pop(L, 1);
    return true;
  }
  int bound_ = LUA_NOREF;
  int bare_ = LUA_NOREF;

private:
  int Compile(const char* name) {
    const std::string code = std::string("local v, s = ") + name +
                             ", 0 for i = 0, 999999 do s = s + v[i % 1000] end return s";
    if (luaL_loadstring(L, code.c_str()) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
      return LUA_NOREF;
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_State* L;
  std::vector<int> bare;
};

void BM_IntVectorMillionReads(benchmark::State& state) {
  VectorBenchState b;
  if (!b.Ready()) {
    state.SkipWithError("the loops do not load");
    return;
  }
  double bound = 0.0, bare = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const bool okBound = b.Million(b.bound_);
    const double t1 = ThreadSeconds();
    const bool okBare = b.Million(b.bare_);
    const double t2 = ThreadSeconds();
    if (!okBound || !okBare) {
      state.SkipWithError("a read failed");
      return;
    }
    bound += t1 - t0;
    bare += t2 - t1;
  }
  state.counters["vs_bare_cfunction"] = bare > 0.0 ? bound / bare : 0.0;
  state.counters["bound_ns_per_read"] = state.iterations() ? bound * 1e9 / (1e6 * double(state.iterations())) : 0.0;
  state.counters["bare_ns_per_read"] = state.iterations() ? bare * 1e9 / (1e6 * double(state.iterations())) : 0.0;
}
BENCHMARK(BM_IntVectorMillionReads)->Unit(benchmark::kMillisecond);

}  // namespace vector_element_bench
