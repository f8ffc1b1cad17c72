// The family's member view by contribution read from Lua (ZQFamilySystem_GetMember, position and
// sort kind, each row copied into a new script-owned record, its contribution read) against the same
// Lua loop over a bare lua_CFunction that reads the view natively and hands out its own copy
// (aim: at most 1.5 times); 200 rows a pass: the 100 members a family record holds, from the front
// and from the end. Read the ratio of BM_FamilyMemberView_Lua to BM_FamilyMemberView_Bare;
// BM_FamilyMemberView_Native (the copies in C++ alone) is time only. BM_FamilyLevel_Lua against
// BM_FamilyLevel_Bare: one scalar getter's call from Lua.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "engine/util/GeLittleEndian.h"
#include "lauxlib.h"
#include "lualib.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace family_member_view_bench {

constexpr uint64_t kSelf = 0x0001000000000123ull;
constexpr int32_t kMembers = 100;
constexpr int32_t kByContribution = 4;

// The record of 100 members with contributions in a scrambled order, made once for the run.
void MakeFamily() {
  static const bool made = [] {
    SetDataStorage(new GeDataStorage());
    SetTestMainPlayerId(kSelf);
    std::vector<familytest::Member> members;
    for (int32_t i = 0; i < kMembers; ++i)
      members.push_back({i == 0 ? kSelf : kSelf + uint64_t(i) * 16, "member" + std::to_string(i), 10 + i % 50, 5, 0});
    std::vector<uint8_t> block = familytest::FamilyBlock(0x5A11, members, kSelf);
    for (int32_t i = 0; i < kMembers; ++i)
      PutLeU32(block.data(), family_block::kMembers + size_t(i) * family_block::kEntrySize + family_block::kEntryContribution,
               uint32_t((i * 37) % 101));
    GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
    return FamilySystem::GetFamilyMemCount() == kMembers;
  }();
  if (!made) std::abort();
}

// A hand-written binding of the same read: a userdata owning its copy, its "iCont" by __index.
FAMILY_MEMBER_STRUCT* BareRow(lua_State* L) { return *static_cast<FAMILY_MEMBER_STRUCT**>(lua_touserdata(L, 1)); }
int BareRowIndex(lua_State* L) {
  const char* key = lua_tostring(L, 2);
  if (key && std::strcmp(key, "iCont") == 0) lua_pushnumber(L, BareRow(L)->iCont);
  else lua_pushnil(L);
  return 1;
}
int BareRowGc(lua_State* L) {
  delete BareRow(L);
  return 0;
}
int BareGetMember(lua_State* L) {
  const bool ascending = lua_gettop(L) < 3 || lua_toboolean(L, 3);
  auto** ud = static_cast<FAMILY_MEMBER_STRUCT**>(lua_newuserdata(L, sizeof(FAMILY_MEMBER_STRUCT*)));
  *ud = new FAMILY_MEMBER_STRUCT(
      ZQFamilySystem::GetMemberAt(int32_t(lua_tonumber(L, 1)), int32_t(lua_tonumber(L, 2)), ascending));
  lua_getfield(L, LUA_REGISTRYINDEX, "BareFamilyMember");
  lua_setmetatable(L, -2);
  return 1;
}

// The family's level as a bare lua_CFunction reads it through the same facade function.
int BareFamilyLevel(lua_State* L) {
  lua_pushnumber(L, ZQFamilySystem::GetFamilyLevel());
  return 1;
}

// A state with "GameScript" and the bare functions, the code timed on it.
void TimeOnFamilyState(benchmark::State& state, const std::string& code, int64_t itemsPerPass) {
  MakeFamily();
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_register(L, "BareGetMember", BareGetMember);
  lua_register(L, "BareFamilyLevel", BareFamilyLevel);
  lua_newtable(L);
  lua_pushcfunction(L, BareRowGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BareRowIndex);
  lua_setfield(L, -2, "__index");
  lua_setfield(L, LUA_REGISTRYINDEX, "BareFamilyMember");
  TimeLuaChunk(state, L, code, itemsPerPass);
  lua_close(L);
}

// The Lua loop over the getter named ("G.ZQFamilySystem_GetMember" or "BareGetMember").
void LuaLoop(benchmark::State& state, const char* getter) {
  const std::string get(getter);
  const std::string code =
      "local G, kind, n = GameScript, " + std::to_string(kByContribution) + ", " + std::to_string(kMembers) +
      " local sum = 0 for i = 0, n - 1 do sum = sum + " + get + "(i, kind).iCont + " + get +
      "(i, kind, false).iCont end return sum";
  TimeOnFamilyState(state, code, 2 * kMembers);
}

void BM_FamilyMemberView_Lua(benchmark::State& state) { LuaLoop(state, "G.ZQFamilySystem_GetMember"); }
void BM_FamilyMemberView_Bare(benchmark::State& state) { LuaLoop(state, "BareGetMember"); }

// The family's level, 1 000 000 reads a pass from one Lua loop: through its binding against the
// bare function (aim: at most 1.5 times).
constexpr int64_t kLevelReads = 1000000;
void LevelLoop(benchmark::State& state, const char* getter) {
  const std::string code = "local G = GameScript local get, sum = " + std::string(getter) + ", 0 for i = 1, " +
                           std::to_string(kLevelReads) + " do sum = sum + get() end return sum";
  TimeOnFamilyState(state, code, kLevelReads);
}
void BM_FamilyLevel_Lua(benchmark::State& state) { LevelLoop(state, "G.ZQFamilySystem_GetFamilyLevel"); }
void BM_FamilyLevel_Bare(benchmark::State& state) { LevelLoop(state, "BareFamilyLevel"); }

void BM_FamilyMemberView_Native(benchmark::State& state) {
  MakeFamily();
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kMembers; ++i) {
      const FAMILY_MEMBER_STRUCT front = ZQFamilySystem::GetMemberAt(i, kByContribution, true);
      const FAMILY_MEMBER_STRUCT back = ZQFamilySystem::GetMemberAt(i, kByContribution, false);
      sum += front.iCont + back.iCont;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kMembers);
}

}  // namespace family_member_view_bench

BENCHMARK(family_member_view_bench::BM_FamilyMemberView_Lua);
BENCHMARK(family_member_view_bench::BM_FamilyMemberView_Bare);
BENCHMARK(family_member_view_bench::BM_FamilyMemberView_Native);
BENCHMARK(family_member_view_bench::BM_FamilyLevel_Lua);
BENCHMARK(family_member_view_bench::BM_FamilyLevel_Bare);
