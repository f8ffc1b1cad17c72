// TeamSystem::OnInfo of a five-member team whose members carry 128 buffs each (the team as the
// server repeats it), against copying the five member records (aim: at most 3 times). In the
// program's run the relation benches before it leave 100 friends in the relation system: each of
// the four teammates made a temporary contact is first looked for among them. That search took
// the ratio to 10.5 (30 Dec, full run); with the names told apart by their first byte it is
// 3.2-3.4 after the friend bench alone and 5.1 in the whole program, where a Lua state an earlier
// bench left also runs the events of each contact and of the team (about a third of the
// handler's time). The aim stands, missed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/TeamRecordBuilders.h"

namespace {

constexpr uint64_t kSelf = 1, kTeam = 77;

const std::vector<uint8_t>& TeamBody() {
  static const std::vector<uint8_t> body = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);  // no connection: each quest request reports its failure
    SetDataStorage(new GeDataStorage());
    SetMainPlayerIdSource([] { return kSelf; });
    std::vector<teamrec::Buff> buffs(128);
    for (size_t i = 0; i < buffs.size(); ++i) buffs[i] = {uint32_t(1000 + i), i + 1, 60000};
    std::vector<teamrec::TeamMemberInfoBuilder> members;
    for (uint64_t id = kSelf; id < kSelf + 5; ++id)
      members.push_back(teamrec::TeamMemberInfoBuilder(id, "member" + std::to_string(id), kTeam).Online(true).Buffs(buffs, 128));
    return teamrec::TeamInfo(kTeam, kSelf + 1, members);
  }();
  return body;
}

void BM_TeamOnInfo5x128(benchmark::State& state) {
  const std::vector<uint8_t>& body = TeamBody();
  const NetMsgBody view(body.data(), int(body.size()));
  for (auto _ : state) benchmark::DoNotOptimize(GetTeamSystem()->OnInfo(view));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_TeamOnInfo5x128);

void BM_CopyFiveMemberRecords(benchmark::State& state) {
  const std::vector<uint8_t>& body = TeamBody();
  std::vector<uint8_t> out(5 * teamrec::TeamMemberInfoBuilder::kSize);
  for (auto _ : state) {
    std::memcpy(out.data(), body.data() + 20, out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_CopyFiveMemberRecords);

}  // namespace
