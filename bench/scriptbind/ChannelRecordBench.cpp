// The generic channel record's GetData from Lua on a full record (all 64 slots of each kind in
// use: the recount walks them all, then the 2840-byte copy is pushed in its userdata) against a
// bare lua_CFunction that copies the same 2840 bytes into a new userdata, both driven by the same
// Lua loop ("vs_bare_copy", aim <= 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "lauxlib.h"
#include "lualib.h"

namespace channel_record_bench {

constexpr int kCalls = 100000;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The bare copy: the record the upvalue holds, copied whole into a userdata of its own.
int BareGetData(lua_State* L) {
  const auto* record = static_cast<const SC_GENERIC_CHANNEL*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::memcpy(lua_newuserdata(L, sizeof(SC_GENERIC_CHANNEL)), record, sizeof(SC_GENERIC_CHANNEL));
  return 1;
}

int Compile(lua_State* L, const std::string& call) {
  const std::string code = "local n = 0 for i = 1, " + std::to_string(kCalls) + " do if " + call +
                           " then n = n + 1 end end return n";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return LUA_NOREF;
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

bool Run(lua_State* L, int chunk) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  if (lua_pcall(L, 0, 1, 0) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  const bool all = lua_tonumber(L, -1) == kCalls;
  lua_pop(L, 1);
  return all;
}

void BM_GenericChannelGetData(benchmark::State& state) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const char* fill =
      "record = GameScript.AxSC_GENERIC_CHANNEL_DATA() "
      "for i = 0, 63 do record:SetMsg32(i, i + 1) record:SetMsg64(i, GameScript.AxIdType(1, i)) "
      "record:SetMsgChar(i, 'slot') end";
  if (luaL_dostring(L, fill) != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
  SC_GENERIC_CHANNEL bare{};
  bare.msg_data.int_count = 64;
  lua_pushlightuserdata(L, &bare);
  lua_pushcclosure(L, BareGetData, 1);
  lua_setglobal(L, "bare");
  const int bound = Compile(L, "record:GetData()");
  const int copy = Compile(L, "bare()");
  if (bound == LUA_NOREF || copy == LUA_NOREF) {
    state.SkipWithError("the loops do not load");
    lua_close(L);
    return;
  }
  double boundSeconds = 0.0, bareSeconds = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const bool okBound = Run(L, bound);
    const double t1 = ThreadSeconds();
    const bool okBare = Run(L, copy);
    const double t2 = ThreadSeconds();
    if (!okBound || !okBare) {
      state.SkipWithError("a call failed");
      break;
    }
    boundSeconds += t1 - t0;
    bareSeconds += t2 - t1;
  }
  const double calls = double(kCalls) * double(state.iterations());
  state.counters["vs_bare_copy"] = bareSeconds > 0.0 ? boundSeconds / bareSeconds : 0.0;
  state.counters["bound_ns_per_call"] = calls > 0 ? boundSeconds * 1e9 / calls : 0.0;
  state.counters["bare_ns_per_call"] = calls > 0 ? bareSeconds * 1e9 / calls : 0.0;
  lua_close(L);
}
BENCHMARK(BM_GenericChannelGetData)->Unit(benchmark::kMillisecond);

}  // namespace channel_record_bench
