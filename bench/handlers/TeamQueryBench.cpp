// TeamSystem::OnQueryTeamInfoRsp of another team of five (each member's look, level and order,
// a detail request for each online one), against the data-store records the handler finds or
// creates for the five members (aim: at most 5 times), and against copying the five member
// records. The copy is no floor for the handler: it reads 410 bytes, while the handler looks up
// four records per member and sends a request for each online one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "net/NetMsgBody.h"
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

}  // namespace
