// The worn soul gem's whole record read from Lua (AxSKGMGetInfo: a new record the script owns, its
// five texts of 255 bytes each, collected by the garbage collector) against AxHasSKGM, a call of
// the same module that pushes a boolean, in the same run (a figure: its first aim of 5 times asked
// a record of 1.4 KB copied, a userdata and its collection to cost little more than a boolean);
// 100 calls a pass. The bound record is copied into its userdata's own block; its class's
// metatable has the collector every bound class has, for the heap objects Lua owns. Its fair
// baseline is BM_SoulGemRecord_BareCollected (aim: BM_SoulGemRecord_Lua at most 1.5 times it):
// the same loop over a hand-written function copying the same record into a userdata whose
// metatable has a collector too, its field read through __index by the name's getter; read the
// ratio from BM_SoulGemRecord_VsBareCollected, which times the two in alternate passes.
// BM_SoulGemRecord_Bare, the same without the collector, is a figure: it shows what the
// finalisers cost (each record waits one collection more); it runs apart, in a state of its own,
// since in turns its records would start the collections that finalise the bound ones.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "bench/scriptbind/BareBinding.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lua.h"
#include "tests/support/BuffTableFiles.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"

namespace soul_gem_record_bench {

constexpr int kCalls = 100;

// The world with a soul-gem row, its spell and both buffs named by texts of 255 bytes, synced.
std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  const std::string text(255, 'x');
  auto row = tabletest::StoredTables::Writer<AxShikigamiTable>();
  const size_t r = row.AddRecord();
  row.PutI32(r, 0, 1);
  row.PutText(r, 4, text);
  row.PutI32(r, 8, 5);
  row.PutText(r, 20, text);
  row.PutI32(r, 116, 300);
  row.PutI32(r, 120, 500);
  world->tables.Load<AxShikigamiTable>(row);
  bufftest::PutBuffFiles({{300, text.c_str(), 2, 2000, 3, 40, 90}}, {{500, text.c_str(), text.c_str(), 5}});
  if (!bufftest::LoadBuffTable(world->tables.Store())) std::abort();
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  AxSKGMInfoPovider::Instance().Reset();
  AxSKGMInfoPovider::Instance().OnSyncInfo(1, 3, 4096, 5, 0);
  if (AxSKGMInfoPovider::Instance().GetInfo().cbeDesc[254] != 'x') std::abort();
  return world;
}

// The plainest binding of the same record: a copy in the userdata's own block (nothing to free).
constexpr const char* kBareInfo = "BareSKGMInfo";

int BareGetInfo(lua_State* L) {
  PushBare(L, kBareInfo, AxSKGMInfoPovider::Instance().GetInfo());
  return 1;
}
void OpenBare(lua_State* L, bool collected) {
  RegisterBareClass(L, kBareInfo,
                    {{"iLevel", BareField<AxSKGMInfo, &AxSKGMInfo::iLevel>},
                     {"soul", BareField<AxSKGMInfo, &AxSKGMInfo::soul>}},
                    collected ? BareCollect<AxSKGMInfo> : nullptr, "Bare", "AxSKGMGetInfo", BareGetInfo);
}

std::string Loop(const char* module, const std::string& body) {
  return std::string("local G, sum = ") + module + ", 0 for k = 1, " + std::to_string(kCalls) + " do " + body +
         " end return sum";
}

void LuaLoop(benchmark::State& state, const std::string& body) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  TimeLuaChunk(state, L, Loop("GameScript", body), kCalls);
  AxSKGMInfoPovider::Instance().Reset();
}

void BM_SoulGemRecord_Lua(benchmark::State& state) { LuaLoop(state, "sum = sum + G.AxSKGMGetInfo().iLevel"); }
void BM_SoulGemHas_Lua(benchmark::State& state) { LuaLoop(state, "if G.AxHasSKGM() then sum = sum + 5 end"); }
// The same loop over the hand-written record, in a world and state of its own, so that each
// row's collector meets only its own records.
void BareLoop(benchmark::State& state, bool collected) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  OpenBare(L, collected);
  TimeLuaChunk(state, L, Loop("Bare", "sum = sum + G.AxSKGMGetInfo().iLevel"), kCalls);
  AxSKGMInfoPovider::Instance().Reset();
}
void BM_SoulGemRecord_Bare(benchmark::State& state) { BareLoop(state, false); }
// Its class with a collector, as a class whose objects may be heap objects Lua owns needs: each
// record then waits one collection more and has its finaliser called.
void BM_SoulGemRecord_BareCollected(benchmark::State& state) { BareLoop(state, true); }
// The bound record against the collected hand-written one in alternate passes of one state
// ("vs_bare"): both are records of the same size in Lua's heap with a finaliser, so each pass's
// collections finalise both kinds alike.
void BM_SoulGemRecord_VsBareCollected(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  OpenBare(L, true);
  TimeLuaChunkAgainst(state, L, Loop("GameScript", "sum = sum + G.AxSKGMGetInfo().iLevel"),
                      Loop("Bare", "sum = sum + G.AxSKGMGetInfo().iLevel"), kCalls, "vs_bare");
  AxSKGMInfoPovider::Instance().Reset();
}

}  // namespace soul_gem_record_bench

BENCHMARK(soul_gem_record_bench::BM_SoulGemRecord_Lua);
BENCHMARK(soul_gem_record_bench::BM_SoulGemHas_Lua);
BENCHMARK(soul_gem_record_bench::BM_SoulGemRecord_Bare);
BENCHMARK(soul_gem_record_bench::BM_SoulGemRecord_BareCollected);
BENCHMARK(soul_gem_record_bench::BM_SoulGemRecord_VsBareCollected);
