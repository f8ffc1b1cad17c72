// The friend list's names by position read from Lua (ZQRelationSystem_GetFriendName, position,
// sort order and direction, the name pushed as a string) against the same Lua loop over a bare
// lua_CFunction that reads the sorted view natively and pushes the same name (aim: at most 1.5
// times); 600 reads a pass: the 100 friends a list holds in each of the six orders. Read the ratio
// of BM_FriendNameByOrder_Lua to BM_FriendNameByOrder_Bare; BM_FriendNameByOrder_Native (the same
// reads of the views in C++ alone) is time only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lauxlib.h"
#include "lualib.h"
#include "net/NetMsgBody.h"
#include "tests/support/RelationBodies.h"

namespace relation_friend_name_bench {

constexpr int32_t kFriends = 100;
constexpr int32_t kOrders = FRIEND_SORT_COUNT;

// 100 friends in a scrambled order of names (letters of both cases and a GBK character), levels,
// careers, online states and special relations, synchronised once for the run.
void MakeFriends() {
  static const bool made = [] {
    std::vector<rlt::Friend> friends;
    for (int32_t i = 0; i < kFriends; ++i) {
      const std::string name = std::string(i % 2 ? "FRIEND" : "friend") + std::to_string((i * 37) % kFriends) + "\xC4\xAB";
      friends.push_back({0x1000 + uint64_t(i), name, uint8_t(i % 2), uint32_t((i * 7) % 4), uint8_t(i % 5),
                         uint8_t((i * 53) % kFriends)});
    }
    const rlt::Bytes list = rlt::FriendList(friends);
    GetRelationSystem()->OnLeave();
    GetRelationSystem()->OnSyncFriendList(NetMsgBody(list.data(), int(list.size())));
    return GetRelationSystem()->GetFriendCount() == kFriends;
  }();
  if (!made) std::abort();
}

// A hand-written binding of the same read: the order checked, the view's entry's name or nil.
int BareGetFriendName(lua_State* L) {
  const int32_t order = int32_t(lua_tonumber(L, 2));
  const RELATION_FRIEND_INFO* f =
      order >= 0 && order < kOrders
          ? GetRelationSystem()->GetFriendAt(int32_t(lua_tonumber(L, 1)), order, lua_toboolean(L, 3) != 0)
          : nullptr;
  if (f) lua_pushstring(L, f->entry.actor_name);
  else lua_pushnil(L);
  return 1;
}

// The Lua loop over the getter named ("G.ZQRelationSystem_GetFriendName" or "BareGetFriendName").
void LuaLoop(benchmark::State& state, const char* getter) {
  MakeFriends();
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_register(L, "BareGetFriendName", BareGetFriendName);
  const std::string code = "local G, n, orders = GameScript, " + std::to_string(kFriends) + ", " + std::to_string(kOrders) +
                           " local get = " + getter +
                           " local sum = 0 for o = 0, orders - 1 do for i = 0, n - 1 do "
                           "sum = sum + #get(i, o, i % 2 == 0) end end return sum";
  TimeLuaChunk(state, L, code, kOrders * kFriends);
  lua_close(L);
}

void BM_FriendNameByOrder_Lua(benchmark::State& state) { LuaLoop(state, "G.ZQRelationSystem_GetFriendName"); }
void BM_FriendNameByOrder_Bare(benchmark::State& state) { LuaLoop(state, "BareGetFriendName"); }

void BM_FriendNameByOrder_Native(benchmark::State& state) {
  MakeFriends();
  const RelationSystem& relations = *GetRelationSystem();
  for (auto _ : state) {
    size_t sum = 0;
    for (int32_t o = 0; o < kOrders; ++o)
      for (int32_t i = 0; i < kFriends; ++i) sum += std::strlen(relations.GetFriendAt(i, o, i % 2 == 0)->entry.actor_name);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kOrders * kFriends);
}

}  // namespace relation_friend_name_bench

BENCHMARK(relation_friend_name_bench::BM_FriendNameByOrder_Lua);
BENCHMARK(relation_friend_name_bench::BM_FriendNameByOrder_Bare);
BENCHMARK(relation_friend_name_bench::BM_FriendNameByOrder_Native);
