// The scripts' list of other players in range over 500 players against a bare loop over their
// positions doing the same arithmetic into the same kind of list (aim: at most 3 times the bare
// loop); the *_BareOverManager loop walks the player manager's map and the characters instead of
// packed positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportOtherPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace export_other_player_bench {

// Times three ways of listing who stands near the main player, with the world built afresh in each
// benchmark run. Setup comes first, so that the memory manager and the data storage are in place
// before BenchWorld creates its units. BenchWorld fills the player manager and keeps packed copies
// of the same positions and ids beside it. The exported function gets just a range and so reaches
// the world through global state, while the bare loops read the local object.
constexpr int kPlayers = 500;
constexpr float kRange = 1500.0f;
constexpr uint64_t kMe = 0x0001000000000010ull;

uint64_t g_mainId = 0;

// Other players on a spiral around the player, about half of them within the range.
struct BenchWorld : MainWorldState {
  BenchWorld() {
    SetMainPlayerIdSource([] { return g_mainId; });
    g_mainId = kMe;
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMe);
    m_mainPlayer->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
    for (int i = 0; i < kPlayers; ++i) {
      auto* unit = static_cast<Unit*>(m_objects->Create(kObjManOther));
      unit->SetId(0x0001000000001000ull + uint64_t(i));
      // 37 and 500 share no factor, so (i * 37) % 500 takes each value k from 0 to 499 once and
      // the radii run from 50 to 3044 in steps of 6. k = 241 gives 1496, inside kRange, and k =
      // 242 gives 1502, outside: 242 players are in range.
      const float r = 50.0f + float((i * 37) % kPlayers) * 6.0f, a = float(i) * 0.7f;
      unit->SetPosition(GePoint3{r * std::cos(a), r * std::sin(a), float(i % 5)});
      m_players->Add(unit);
      // Both vectors are filled in the same step, so index i names the same player in each.
      positions.push_back(unit->GetPosition());
      ids.push_back(unit->GetId());
    }
  }
  ~BenchWorld() override {
    g_mainId = 0;
    SetMainPlayerIdSource(nullptr);
  }
  std::vector<GePoint3> positions;
  std::vector<uint64_t> ids;
};

struct Setup {
  Setup() {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    SetDataStorage(&store);
  }
  // Unpublishes the store before the member itself is destroyed.
  ~Setup() { SetDataStorage(nullptr); }
  GeDataStorage store;
};

void BM_PlayerListByRange_Export(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    // Checked before timing starts, as an export that finds nobody would be timed without building
    // a list.
    if (AxGetPlayerListByRange(kRange).empty()) state.SkipWithError("nobody in range");
    for (auto _ : state) benchmark::DoNotOptimize(AxGetPlayerListByRange(kRange));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlayers);
  }
}
BENCHMARK(BM_PlayerListByRange_Export);

void BM_PlayerListByRange_Bare(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    const float rangeSq = kRange * kRange;
    for (auto _ : state) {
      // Made anew in each pass without a reserve, so the list's growth is part of the time.
      std::vector<AxIdType> out;
      const GePoint3 me = world.GetMainPlayer()->GetPosition();
      for (size_t i = 0; i < world.positions.size(); ++i) {
        const GePoint3& p = world.positions[i];
        const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
        if (dx * dx + dy * dy + dz * dz <= rangeSq) out.push_back(AxIdType::FromValue(world.ids[i]));
      }
      benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlayers);
  }
}
BENCHMARK(BM_PlayerListByRange_Bare);

void BM_PlayerListByRange_BareOverManager(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    const float rangeSq = kRange * kRange;
    for (auto _ : state) {
      std::vector<AxIdType> out;
      const GePoint3 me = world.GetMainPlayer()->GetPosition();
      for (const auto& [id, unit] : world.GetPlayerManager()->GetUnits()) {
        const GePoint3& p = unit->GetPosition();
        const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
        if (dx * dx + dy * dy + dz * dz <= rangeSq) out.push_back(AxIdType::FromValue(id));
      }
      benchmark::DoNotOptimize(out);
    }
    // Counts the players examined, not those found, as the other two benchmarks do.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlayers);
  }
}
BENCHMARK(BM_PlayerListByRange_BareOverManager);

}  // namespace export_other_player_bench
