// The family message reader taken apart from Lua: a 4000-byte reader, 1000 PopAsInt calls a pass
// after Begin. BM_FamilyReaderPops_Lua (the bound methods) against the same Lua loop over a
// hand-written binding of the reader (a userdata, its method table, a checked self; aim: at most 3
// times); BM_FamilyReaderPops_Native (the pops in C++ alone) is time only, a Lua call costing far
// more than a 4-byte read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "lauxlib.h"
#include "lualib.h"

namespace family_message_reader_bench {

constexpr int32_t kBytes = 4000;
constexpr int32_t kPops = 1000;

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> bytes(kBytes);
  for (int32_t i = 0; i < kBytes; ++i) bytes[size_t(i)] = uint8_t(i * 7);
  return bytes;
}

// The hand-written binding of the same reads: a userdata holding the reader, its methods found
// through its metatable's __index table, the reader's type checked on each call.
UNION_INFO_MSG* BareSelf(lua_State* L) { return *static_cast<UNION_INFO_MSG**>(luaL_checkudata(L, 1, "BareReader")); }
int BarePopAsInt(lua_State* L) {
  lua_pushnumber(L, BareSelf(L)->PopAsInt());
  return 1;
}
int BareBegin(lua_State* L) {
  BareSelf(L)->Begin();
  return 0;
}
void PushBare(lua_State* L, UNION_INFO_MSG* reader) {
  *static_cast<UNION_INFO_MSG**>(lua_newuserdata(L, sizeof(UNION_INFO_MSG*))) = reader;
  if (luaL_newmetatable(L, "BareReader")) {
    lua_newtable(L);
    lua_pushcfunction(L, BarePopAsInt);
    lua_setfield(L, -2, "PopAsInt");
    lua_pushcfunction(L, BareBegin);
    lua_setfield(L, -2, "Begin");
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
}

// The same loop over the bound reader or the hand-written one.
void LuaLoop(benchmark::State& state, bool bound) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::vector<uint8_t> bytes = Payload();
  UNION_INFO_MSG bare(bytes.data(), kBytes);
  if (bound) ScriptBindPushPointer(L, new UNION_INFO_MSG(bytes.data(), kBytes), *ScriptBindSlot<UNION_INFO_MSG>(), 1);
  else PushBare(L, &bare);
  lua_setglobal(L, "R");
  const std::string code =
      "local r, sum = R, 0 r:Begin() for i = 1, " + std::to_string(kPops) + " do sum = sum + r:PopAsInt() end return sum";
  TimeLuaChunk(state, L, code, kPops);
  lua_close(L);
}

void BM_FamilyReaderPops_Lua(benchmark::State& state) { LuaLoop(state, true); }
void BM_FamilyReaderPops_Bare(benchmark::State& state) { LuaLoop(state, false); }

void BM_FamilyReaderPops_Native(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Payload();
  UNION_INFO_MSG reader(bytes.data(), kBytes);
  int64_t sum = 0;
  for (auto _ : state) {
    reader.Begin();
    for (int32_t i = 0; i < kPops; ++i) sum += reader.PopAsInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPops);
}

}  // namespace family_message_reader_bench

BENCHMARK(family_message_reader_bench::BM_FamilyReaderPops_Lua);
BENCHMARK(family_message_reader_bench::BM_FamilyReaderPops_Bare);
BENCHMARK(family_message_reader_bench::BM_FamilyReaderPops_Native);
