// The scripted instance's functions from Lua. BM_SendInstanceReq_Five against _One: the request
// through its dispatcher with all five values (two ids) and with one (no network object, so the
// native stops at its check and the binding's work is what is timed; a figure: its first aim of
// 1.3 times asked four more values, two of them ids, to cost little more than one).
// BM_SendInstanceReq_FiveVsBare times it against its fair baseline in alternate passes ("vs_bare",
// aim <= 1.5): the same loop over a hand-written function that counts, tests and converts the five
// values the same way.
// BM_GetInstanceData_Int_Lua against _Bare: 1 000 000 reads of the instance block's numbers
// through the binding and through a bare lua_CFunction calling the same native (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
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

// The five-value form written by hand: the count, the three numbers, the two ids by value.
int BareInstanceReq5(lua_State* L) {
  if (lua_gettop(L) != 5) return luaL_error(L, "count");
  int v[3];
  for (int i = 0; i < 3; ++i) {
    if (!lua_isnumber(L, i + 1)) return luaL_error(L, "number");
    v[i] = int(lua_tonumber(L, i + 1));
  }
  AxIdType ids[2];
  for (int i = 0; i < 2; ++i) {
    void* p = nullptr;
    if (!lua_isuserdata(L, i + 4) || ScriptBindConvertPointer(L, i + 4, &p, *ScriptBindSlot<AxIdType>(), 0) != 0 || !p)
      return luaL_error(L, "id");
    ids[i] = *static_cast<const AxIdType*>(p);
  }
  SendInstanceReq(v[0], v[1], v[2], ids[0], ids[1]);
  return 0;
}

lua_State* GameScriptState() {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_pushcfunction(L, BareDataInt);
  lua_setglobal(L, "BareDataInt");
  lua_register(L, "BareInstanceReq5", BareInstanceReq5);
  return L;
}

std::string RequestLoop(const char* function, const char* call) {
  return std::string("local G = GameScript local f, id = ") + function + ", G.AxIdType(0, 7) for i = 1, " +
         std::to_string(kRequests) + " do " + call + " end return " + std::to_string(kRequests);
}

void Requests(benchmark::State& state, const char* call) {
  NetSystem* net = GetNetSystem();
  SetNetSystem(nullptr);
  lua_State* L = GameScriptState();
  TimeLuaChunk(state, L, RequestLoop("G.SendInstanceReq", call), kRequests);
  lua_close(L);
  SetNetSystem(net);
}

void BM_SendInstanceReq_Five(benchmark::State& state) { Requests(state, "f(i, 1, 2, id, id)"); }
void BM_SendInstanceReq_One(benchmark::State& state) { Requests(state, "f(i)"); }
// The bound five-value form against the hand-written one, in alternate passes: "vs_bare".
void BM_SendInstanceReq_FiveVsBare(benchmark::State& state) {
  NetSystem* net = GetNetSystem();
  SetNetSystem(nullptr);
  lua_State* L = GameScriptState();
  TimeLuaChunkAgainst(state, L, RequestLoop("G.SendInstanceReq", "f(i, 1, 2, id, id)"),
                      RequestLoop("BareInstanceReq5", "f(i, 1, 2, id, id)"), kRequests, "vs_bare");
  lua_close(L);
  SetNetSystem(net);
}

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
BENCHMARK(instance_data_bench::BM_SendInstanceReq_FiveVsBare);
BENCHMARK(instance_data_bench::BM_GetInstanceData_Int_Lua);
BENCHMARK(instance_data_bench::BM_GetInstanceData_Int_Bare);
