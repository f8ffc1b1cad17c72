// The family message reader taken apart from Lua: a 4000-byte reader, 1000 PopAsInt calls a pass
// after Begin. BM_FamilyReaderPops_Lua (the bound methods) against the same Lua loop over a bare
// lua_CFunction that pops natively (aim: at most 3 times); BM_FamilyReaderPops_Native (the pops in
// C++ alone) is time only, a Lua call costing far more than a 4-byte read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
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

// The bare pop and rewind: the reader passed as a light userdata.
int BarePopAsInt(lua_State* L) {
  auto* reader = static_cast<UNION_INFO_MSG*>(lua_touserdata(L, 1));
  lua_pushnumber(L, reader->PopAsInt());
  return 1;
}
int BareBegin(lua_State* L) {
  static_cast<UNION_INFO_MSG*>(lua_touserdata(L, 1))->Begin();
  return 0;
}

// pop and begin: "r:PopAsInt()" / "r:Begin()" for the bound reader, "Pop(r)" / "Begin(r)" for the bare one.
void LuaLoop(benchmark::State& state, bool bound) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_register(L, "Pop", BarePopAsInt);
  lua_register(L, "Begin", BareBegin);
  const std::vector<uint8_t> bytes = Payload();
  UNION_INFO_MSG bare(bytes.data(), kBytes);
  if (bound) ScriptBindPushPointer(L, new UNION_INFO_MSG(bytes.data(), kBytes), *ScriptBindSlot<UNION_INFO_MSG>(), 1);
  else lua_pushlightuserdata(L, &bare);
  lua_setglobal(L, "R");
  const std::string pop = bound ? "r:PopAsInt()" : "Pop(r)";
  const std::string begin = bound ? "r:Begin()" : "Begin(r)";
  const std::string code = "local r, sum = R, 0 " + begin + " for i = 1, " + std::to_string(kPops) + " do sum = sum + " + pop +
                           " end return sum";
  if (luaL_loadstring(L, code.c_str()) != 0) std::abort();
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
  state.SetItemsProcessed(state.iterations() * kPops);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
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
