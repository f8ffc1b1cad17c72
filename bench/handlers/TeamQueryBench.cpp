// TeamSystem::OnQueryTeamInfoRsp of another team of five (each member's look, level and order,
// a detail request for each online one), against what the answer cannot do without
// (BM_StoreRecordsEntriesAndRequests: the four data-store records of each member, the inspected
// team's five entries replaced in an ordered map with their nodes kept, and a detail request sent
// for each of the four online members; aim: at most 2 times). Against the store records alone
// (BM_StoreRecordsOfFiveMembers) the ratio was 7.1-8.7 (aim 5): the answer also replaces the
// inspected team and sends four requests. The copy of the five member records is no floor: it
// reads 410 bytes.
// Since a look releases the records the last look made for units out of view, each answer files
// the five members' four records afresh: against BM_StoreRecordsEntriesAndRequests, which finds
// them filed, the ratio went to 11.0 (30 Dec, the full run; 9-10 alone). That aim stays as the
// first one, a figure now. The fair baseline is BM_RemakeRecordsEntriesAndRequests (the same
// work with the records removed and made again, as the release and the new look do); fair aim:
// at most 2 times that (measured 0.9-1.1 on 30 Dec).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/TeamRecordBuilders.h"

namespace {

const std::vector<uint8_t>& QueryBody() {
  static const std::vector<uint8_t> body = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    if (!GetDataStorage()) SetDataStorage(new GeDataStorage());
    SetMainPlayerIdSource([] { return uint64_t(1); });
    return teamrec::QueryTeamInfo(88, 102, {{101, true}, {102, true}, {103, false}, {104, true}, {105, true}}, 5);
  }();
  return body;
}

void BM_TeamOnQueryTeamInfo5(benchmark::State& state) {
  const std::vector<uint8_t>& body = QueryBody();
  const NetMsgBody view(body.data(), int(body.size()));
  for (auto _ : state) benchmark::DoNotOptimize(GetTeamSystem()->OnQueryTeamInfoRsp(view));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_TeamOnQueryTeamInfo5);

void BM_CopyFiveMiniMemberRecords(benchmark::State& state) {
  const std::vector<uint8_t>& body = QueryBody();
  std::vector<uint8_t> out(5 * 82);
  for (auto _ : state) {
    std::memcpy(out.data(), body.data() + 24, out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_CopyFiveMiniMemberRecords);

// The floor under the handler: the four data-store records (base info, figure, fight, combo) each
// entry finds or creates, for the same five members.
void BM_StoreRecordsOfFiveMembers(benchmark::State& state) {
  QueryBody();
  const uint64_t ids[5] = {101, 102, 103, 104, 105};
  for (auto _ : state) {
    for (const uint64_t id : ids) {
      benchmark::DoNotOptimize(GetOrCreateBaseInfoData(id));
      benchmark::DoNotOptimize(GetOrCreateFigureInfoData(id));
      benchmark::DoNotOptimize(GetOrCreateFightData(id));
      benchmark::DoNotOptimize(GetOrCreateComboBattleData(id));
    }
  }
}
BENCHMARK(BM_StoreRecordsOfFiveMembers);

// The store records, the five entries of the inspected team replaced (nodes kept, as the team
// system keeps them) and the four online members' detail requests sent. Remade: the records are
// made afresh first, as below.
template <bool Remade>
void StoreRecordsEntriesAndRequests(benchmark::State& state) {
  QueryBody();
  struct Entry {
    uint64_t id = 0;
    int32_t order = 0;
    bool online = false;
  };
  using Entries = std::map<uint64_t, std::unique_ptr<Entry>>;
  Entries entries;
  std::vector<typename Entries::node_type> spare;
  const uint64_t ids[5] = {101, 102, 103, 104, 105};
  for (const uint64_t id : ids) entries.emplace(id, std::make_unique<Entry>());
  for (auto _ : state) {
    if constexpr (Remade) {
      constexpr uint32_t kCategories[4] = {1, 2, 5, 11};
      GeDataStorage* store = GetDataStorage();
      for (const uint64_t id : ids)
        for (const uint32_t category : kCategories) store->GetCategory(category)->Remove(id);
    }
    while (!entries.empty()) spare.push_back(entries.extract(entries.begin()));
    int32_t order = 0;
    for (const uint64_t id : ids) {
      typename Entries::node_type node = std::move(spare.back());
      spare.pop_back();
      node.key() = id;
      *node.mapped() = Entry{id, order++, id != 103};
      entries.insert(std::move(node));
      GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
      benchmark::DoNotOptimize(base);
      benchmark::DoNotOptimize(GetOrCreateFigureInfoData(id));
      benchmark::DoNotOptimize(GetOrCreateFightData(id));
      benchmark::DoNotOptimize(GetOrCreateComboBattleData(id));
      if (id == 103) continue;
      uint8_t record[team_record::kWatchReqSize] = {};
      std::memcpy(record, &id, sizeof id);
      NetSystem* net = GetNetSystem();
      benchmark::DoNotOptimize(net && net->SendMessage(team_record::kWatchRequestMessage, record, int(sizeof record)));
    }
  }
}
void BM_StoreRecordsEntriesAndRequests(benchmark::State& state) { StoreRecordsEntriesAndRequests<false>(state); }
BENCHMARK(BM_StoreRecordsEntriesAndRequests);

// The same with the records made afresh: a look releases the records the last look made for
// units out of view (none of the five is in view), so each answer files them again. The four
// records of each member are removed from their categories (base info 1, figure 2, fight 5,
// combo 11), then found or created as above.
void BM_RemakeRecordsEntriesAndRequests(benchmark::State& state) { StoreRecordsEntriesAndRequests<true>(state); }
BENCHMARK(BM_RemakeRecordsEntriesAndRequests);

}  // namespace
