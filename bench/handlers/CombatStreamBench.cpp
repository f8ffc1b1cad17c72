// 1000 mixed combat-stream messages (a character's state list of 32 entries, all cool-downs, a
// buff added, another character's route) through their handlers, against unpacking each body
// into its record alone (aim: at most 2 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/MoveHandlers.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "zqproto.h"

namespace combat_stream_bench {

constexpr uint64_t kSelf = 1, kOther = 2;

struct Message {
  void (*handler)(const void*, int);
  std::vector<uint8_t> body;
  size_t recordSize;
};

const std::vector<Message>& Messages() {
  static const std::vector<Message> list = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    SetDataStorage(new GeDataStorage());
    SetMainPlayerIdSource([] { return kSelf; });
    GetOrCreateBaseInfoData(kSelf);
    GetOrCreateBaseInfoData(kOther);
    static ZQGmDSManager ds;
    // The state list: levels, hit points, positions and speeds in turn.
    HostRecordBuilder state(sizeof(ACTOR_SPLIT_SYNC_INFO));
    state.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 32);
    const uint8_t types[] = {1, 2, 9, 14};
    for (size_t i = 0; i < 32; ++i) {
      const size_t at = 10 + i * 53;
      state.Put<uint8_t>(at, types[i % 4]).Put<int32_t>(at + 1, int32_t(i + 1)).Put<int32_t>(at + 5, int32_t(i));
    }
    HostRecordBuilder cds(sizeof(ACTOR_CD_SYNC));
    cds.Put<int32_t>(0, 32);
    for (size_t i = 0; i < 32; ++i)
      cds.Put<int32_t>(4 + i * 16, 2 + int32_t(i % 2)).Put<int32_t>(8 + i * 16, int32_t(i)).Put<uint32_t>(12 + i * 16, 5);
    HostRecordBuilder buff(sizeof(ADD_BUFF_SYNC));
    buff.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 1).Put<uint32_t>(9, 7).Put<uint64_t>(13, 1).Put<uint32_t>(21, 60000);
    HostRecordBuilder move(sizeof(SCENE_BC_MOVE));
    move.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 20);
    std::vector<Message> out;
    for (int i = 0; i < 250; ++i) {
      out.push_back({&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE, state.Bytes(), sizeof(ACTOR_SPLIT_SYNC_INFO)});
      out.push_back({&On_SYNC_ACTOR_CD, cds.Bytes(), sizeof(ACTOR_CD_SYNC)});
      out.push_back({&On_SYNC_ADD_BUFF, buff.Bytes(), sizeof(ADD_BUFF_SYNC)});
      out.push_back({&On_SCENE_MSGID_BC_MOVE, move.Bytes(), sizeof(SCENE_BC_MOVE)});
    }
    return out;
  }();
  return list;
}

void BM_CombatStream_Dispatch1000(benchmark::State& state) {
  const std::vector<Message>& list = Messages();
  for (auto _ : state)
    for (const Message& m : list) m.handler(m.body.data(), int(m.body.size()));
}

// The codec's part alone: each body copied into a cleared receive record.
void BM_CombatStream_Unpack1000(benchmark::State& state) {
  const std::vector<Message>& list = Messages();
  auto record = std::make_unique<uint8_t[]>(sizeof(ACTOR_SPLIT_SYNC_INFO));
  for (auto _ : state)
    for (const Message& m : list) {
      std::memset(record.get(), 0, m.recordSize);
      std::memcpy(record.get(), m.body.data(), m.body.size() < m.recordSize ? m.body.size() : m.recordSize);
      benchmark::DoNotOptimize(record.get());
    }
}

}  // namespace combat_stream_bench

BENCHMARK(combat_stream_bench::BM_CombatStream_Dispatch1000);
BENCHMARK(combat_stream_bench::BM_CombatStream_Unpack1000);
