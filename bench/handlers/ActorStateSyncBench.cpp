// A full state (16051) of a player the client already knows, against resetting and filling its
// base record from the same state alone, its buff list included (aim: at most 3 times). The
// record's reset drops the held buffs and the list adds them again, each change told to the
// scripts: work the handler must do whatever the rest costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ActorStateSyncHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/GeNetClock.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/SceneStateBuilders.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

constexpr uint64_t kMain = 0x10000000011ull, kOther = 0x10000000022ull;

struct BenchWorld : MainWorldState {
  BenchWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_shikigami = new ShikigamiMng();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    GetOrCreateBaseInfoData(kMain);
  }
};

// A walking player with a path of 20 points and 32 buffs, known after the first delivery.
const std::vector<uint8_t>& KnownPlayerBody() {
  static const std::vector<uint8_t> body = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    SetDataStorage(new GeDataStorage());
    SetTestMainPlayerId(kMain);
    new BenchWorld();  // lives for the run
    // The client's tick past the state's stamp, as in a running game: the path is followed at
    // once. A stamp ahead of the tick queues the path for a frame, and without frames the queue
    // grows by a route at every sync.
    SetClientTick(5000);
    SCENE_ACTOR_STATE_SYNC s = scenestate::StateSync(kOther, "路人", 500, 600);
    s.actor_info.path_num = 20;
    for (int i = 0; i < 20; ++i) s.actor_info.path[i] = {500 + 10 * i, 600 + 10 * i};
    s.actor_info.buff_num = 32;
    for (int i = 0; i < 32; ++i) {
      s.actor_info.buff_info[i].BuffID = uint32_t(1000 + i);
      s.actor_info.buff_info[i].InstanceID = uint64_t(i + 1);
      s.actor_info.buff_info[i].ExpireLength = 60000;
    }
    std::vector<uint8_t> bytes = scenestate::Bytes(&s, sizeof s);
    On_SCENE_MSGID_ACTOR_STATE_SYNC(bytes.data(), int(bytes.size()));
    return bytes;
  }();
  return body;
}

void BM_StateSyncOfKnownPlayer(benchmark::State& state) {
  const std::vector<uint8_t>& body = KnownPlayerBody();
  for (auto _ : state) On_SCENE_MSGID_ACTOR_STATE_SYNC(body.data(), int(body.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_StateSyncOfKnownPlayer);

void BM_FillBaseRecordAlone(benchmark::State& state) {
  const std::vector<uint8_t>& body = KnownPlayerBody();
  const auto* sync = reinterpret_cast<const SCENE_ACTOR_STATE_SYNC*>(body.data());
  GeBaseInfoData* base = FindBaseInfoData(kOther);
  for (auto _ : state) {
    FillStateSyncBaseInfo(*base, sync->actor_info, false);
    base->UpdateBuffs(sync->actor_info.buff_num, sync->actor_info.buff_info);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_FillBaseRecordAlone);

}  // namespace
