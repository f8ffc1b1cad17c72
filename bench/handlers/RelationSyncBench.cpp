// RelationSystem::OnSyncFriendList of 100 friends the list holds already (the list as the server
// repeats it), against building the six friend views of 100 records once with std::stable_sort
// (aim: at most 3 times); a 200-entry list placed and placed again against stable sorts (below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RelationBodies.h"

namespace {

constexpr size_t kFriends = 100;

std::vector<rlt::Friend> Friends() {
  std::vector<rlt::Friend> list;
  for (size_t i = 0; i < kFriends; ++i) {
    // Names in no order, some sharing a prefix; mixed states so every view has work.
    rlt::Friend f{1000 + i, "Friend" + std::to_string((i * 37) % kFriends) + (i % 3 ? "x" : "")};
    f.online = uint8_t(i % 2);
    f.special = uint32_t(i % 4);
    f.career = uint8_t(1 + i % 5);
    f.level = uint8_t(10 + (i * 7) % 60);
    list.push_back(f);
  }
  return list;
}

const rlt::Bytes& FriendBody() {
  static const rlt::Bytes body = [] {
    StartEngineMemory();
    rlt::Bytes b = rlt::FriendList(Friends());
    GetRelationSystem()->OnSyncFriendList(NetMsgBody(b.data(), int(b.size())));  // the friends are known
    return b;
  }();
  return body;
}

void BM_SyncKnownFriends100(benchmark::State& state) {
  const rlt::Bytes& body = FriendBody();
  const NetMsgBody view(body.data(), int(body.size()));
  RelationSystem* relations = GetRelationSystem();
  for (auto _ : state) {
    relations->OnSyncFriendList(view);
    benchmark::DoNotOptimize(relations->GetFriends().GetCount());
  }
  if (relations->GetFriends().GetCount() != kFriends) state.SkipWithError("the friends were not kept");
}
BENCHMARK(BM_SyncKnownFriends100);

using Compare = bool (*)(const RELATION_FRIEND_INFO&, const RELATION_FRIEND_INFO&);
constexpr std::array<Compare, FRIEND_SORT_COUNT> kCompares = {
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
      return a.entry.special_relation > b.entry.special_relation;
    },
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
      return RelationNameOrder(a.entry.actor_name, b.entry.actor_name) > 0;
    },
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) { return a.info.career > b.info.career; },
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) { return a.info.level > b.info.level; },
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
      return a.entry.online_state > b.entry.online_state;
    },
    [](const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) { return a.info.friend_degree > b.info.friend_degree; },
};

void BM_StableSortSixViews100(benchmark::State& state) {
  std::vector<RELATION_FRIEND_INFO> records(kFriends);
  const std::vector<rlt::Friend> friends = Friends();
  for (size_t i = 0; i < kFriends; ++i) {
    RelationCopyName(records[i].entry.actor_name, friends[i].name);
    records[i].entry.special_relation = friends[i].special;
    records[i].entry.online_state = friends[i].online;
    records[i].info.career = friends[i].career;
    records[i].info.level = friends[i].level;
  }
  std::vector<const RELATION_FRIEND_INFO*> master;
  for (const RELATION_FRIEND_INFO& r : records) master.push_back(&r);
  std::array<std::vector<const RELATION_FRIEND_INFO*>, FRIEND_SORT_COUNT> views;
  for (auto _ : state) {
    for (size_t v = 0; v < views.size(); ++v) {
      const Compare precedes = kCompares[v];
      views[v] = master;
      std::stable_sort(views[v].begin(), views[v].end(),
                       [precedes](const RELATION_FRIEND_INFO* a, const RELATION_FRIEND_INFO* b) { return precedes(*a, *b); });
    }
    benchmark::DoNotOptimize(views[1].front());
  }
}
BENCHMARK(BM_StableSortSixViews100);

// A 200-entry friend list placed entry by entry into its six orders, then every entry placed
// again after its level changed, against stable sorts of the same 200 entries in the six orders
// before and after the change. Aim: at most 3 times (measured about 2.5): each placement moves
// up to 200 pointers in each of the six orders and the list allocates its records, where the
// sorts only order pointers; 2 would hold for a list that re-sorts only three orders.
constexpr size_t kPlaced = 200;

std::vector<RELATION_FRIEND_INFO> PlacedRecords() {
  std::vector<RELATION_FRIEND_INFO> records(kPlaced);
  for (size_t i = 0; i < kPlaced; ++i) {
    RelationCopyName(records[i].entry.actor_name, "Friend" + std::to_string((i * 37) % kPlaced) + (i % 3 ? "x" : ""));
    records[i].entry.special_relation = uint32_t(i % 4);
    records[i].entry.online_state = uint8_t(i % 2);
    records[i].info.career = int32_t(1 + i % 5);
    records[i].info.level = int32_t(10 + (i * 7) % 60);
  }
  return records;
}

void BM_PlaceAndReplaceFriends200(benchmark::State& state) {
  const std::vector<RELATION_FRIEND_INFO> records = PlacedRecords();
  FriendSort list;
  for (int v = 0; v < FRIEND_SORT_COUNT; ++v) list.SetOrder(v, kCompares[size_t(v)]);
  for (auto _ : state) {
    for (const RELATION_FRIEND_INFO& r : records) list.InsertNew(new RELATION_FRIEND_INFO(r));
    const std::vector<RELATION_FRIEND_INFO*> placed = list.GetMaster();
    for (RELATION_FRIEND_INFO* r : placed) {
      r->info.level = 70 - r->info.level;
      list.Insert(r);
    }
    benchmark::DoNotOptimize(list.GetAt(0, FRIEND_SORT_LEVEL, true));
    list.Clear();
  }
}
BENCHMARK(BM_PlaceAndReplaceFriends200);

void BM_StableSortSixViewsTwice200(benchmark::State& state) {
  std::vector<RELATION_FRIEND_INFO> records = PlacedRecords();
  std::vector<RELATION_FRIEND_INFO*> master;
  for (RELATION_FRIEND_INFO& r : records) master.push_back(&r);
  std::array<std::vector<RELATION_FRIEND_INFO*>, FRIEND_SORT_COUNT> views;
  const auto sortAll = [&] {
    for (size_t v = 0; v < views.size(); ++v) {
      const Compare precedes = kCompares[v];
      views[v] = master;
      std::stable_sort(views[v].begin(), views[v].end(),
                       [precedes](const RELATION_FRIEND_INFO* a, const RELATION_FRIEND_INFO* b) { return precedes(*a, *b); });
    }
  };
  for (auto _ : state) {
    sortAll();
    for (RELATION_FRIEND_INFO* r : master) r->info.level = 70 - r->info.level;
    sortAll();
    benchmark::DoNotOptimize(views[FRIEND_SORT_LEVEL].front());
  }
}
BENCHMARK(BM_StableSortSixViewsTwice200);

}  // namespace
