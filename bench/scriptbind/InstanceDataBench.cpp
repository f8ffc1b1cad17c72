// The scripted instance's functions from Lua. BM_SendInstanceReq_Five against _One: the request
// through its dispatcher with all five values (two ids) and with one (no network object, so the
// native stops at its check and the binding's work is what is timed; aim: at most 1.3 times).
// BM_GetInstanceData_Int_Lua against _Bare: 1 000 000 reads of the instance block's numbers
// through the binding and through a bare lua_CFunction calling the same native (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lauxlib.h"
#include "lualib.h"
#include "net/NetSystem.h"

namespace instance_data_bench {

constexpr int kRequests = 10000;
constexpr int kReads = 1000000;

int BareDataInt(lua_State* L) {
  lua_pushnumber(L, GetInstanceData_Int(int32_t(luaL_checknumber(L, 1))));
  return 1;
}

lua_State* GameScriptState() {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_pushcfunction(L, BareDataInt);
  lua_setglobal(L, "BareDataInt");
  return L;
}

void Requests(benchmark::State& state, const char* call) {
  NetSystem* net = GetNetSystem();
  SetNetSystem(nullptr);
  lua_State* L = GameScriptState();
  const std::string code = "local G = GameScript local f, id = G.SendInstanceReq, G.AxIdType(0, 7) for i = 1, " +
                           std::to_string(kRequests) + " do " + call + " end return " + std::to_string(kRequests);
  TimeLuaChunk(state, L, code, kRequests);
  lua_close(L);
  SetNetSystem(net);
}

void BM_SendInstanceReq_Five(benchmark::State& state) { Requests(state, "f(i, 1, 2, id, id)"); }
void BM_SendInstanceReq_One(benchmark::State& state) { Requests(state, "f(i)"); }

void Reads(benchmark::State& state, const char* function) {
  lua_State* L = GameScriptState();
  const std::string code = std::string("local f, s = ") + function + ", 0 for i = 1, " + std::to_string(kReads) +
                           " do s = s + f(i % 40) end return s";
  TimeLuaChunk(state, L, code, kReads);
  lua_close(L);
}

void BM_GetInstanceData_Int_Lua(benchmark::State& state) { Reads(state, "GameScript.GetInstanceData_Int"); }
void BM_GetInstanceData_Int_Bare(benchmark::State& state) { Reads(state, "BareDataInt"); }

}  // namespace instance_data_bench

BENCHMARK(instance_data_bench::BM_SendInstanceReq_Five);
BENCHMARK(instance_data_bench::BM_SendInstanceReq_One);
BENCHMARK(instance_data_bench::BM_GetInstanceData_Int_Lua);
BENCHMARK(instance_data_bench::BM_GetInstanceData_Int_Bare);
