// The battle-soul gauge read by watch slot from Lua: AxGetCBESoulNum(1), whose dispatcher tries
// the id form first and refuses the number before the slot form runs, against the plain function
// of the same slot, AxGetCBETotalSoulNum(1) (aim: at most 1.3 times); 1000 reads a pass. Read the
// ratio of BM_SoulNumBySlot_Overloaded to BM_TotalSoulNumBySlot_Plain.
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lauxlib.h"
#include "lualib.h"

namespace soul_gauge_bench {

constexpr int32_t kReads = 1000;

void LuaLoop(benchmark::State& state, const char* getter) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::string code = "local get, sum = GameScript." + std::string(getter) + ", 0 for i = 1, " +
                           std::to_string(kReads) + " do sum = sum + get(1) end return sum";
  TimeLuaChunk(state, L, code, kReads);
  lua_close(L);
}

void BM_SoulNumBySlot_Overloaded(benchmark::State& state) { LuaLoop(state, "AxGetCBESoulNum"); }
void BM_TotalSoulNumBySlot_Plain(benchmark::State& state) { LuaLoop(state, "AxGetCBETotalSoulNum"); }

}  // namespace soul_gauge_bench

BENCHMARK(soul_gauge_bench::BM_SoulNumBySlot_Overloaded);
BENCHMARK(soul_gauge_bench::BM_TotalSoulNumBySlot_Plain);
