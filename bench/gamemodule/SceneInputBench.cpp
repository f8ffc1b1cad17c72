// Tab targeting over 300 enemy NPCs in range against the look-ups every candidate needs (enemy
// test, unit, state, distance, NPC record and priority) without the ordered list (aim: ratio <= 10;
// the 300 bare squared distances beside them are no fair baseline: the look-ups alone are about 100
// times them), and against the fair baseline that also makes each candidate's record and orders
// the 300 by the rules' keys with a plain sort (BM_TabCandidatesSortedByTheirKeys300; aim: ratio
// <= 3: the rules are no order a sort can keep, so each candidate leaves its old place and is
// placed by a walk of the blocks' summaries and one block's entries); and one hover step
// of the main procedure (pick, cursor, highlight) against one bare scene-map pick at the same point
// and the cursor's ray that the step tests the main player against (BM_BarePickAndPlayerRay; aim:
// ratio <= 1.5). Until 20 Dec 2026 the baseline was the pick alone (1.8-2.5): the hover picks with
// the player included, which casts a second ray from the camera through the cursor, and the whole
// step costs some 17 ns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/scene/GeSceneModule.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/LoadedSceneMap.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

constexpr int kCandidates = 300;

struct InputBenchEngine {
  InputBenchEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    platform::test::SetMessageBoxEcho(false);  // the tables are absent here
  }
  ~InputBenchEngine() {
    // The interface layers the world made hold panels of this engine: they go before it, not at exit.
    ZQUIManager::Destroy();
    NiEngineShutdown();
    platform::test::SetMessageBoxEcho(true);
  }
};

GePoint3 CandidatePosition(int i) { return GePoint3{float(i % 20) * 30.0f, float(i / 20) * 30.0f, 0.0f}; }

// 300 enemy NPCs around the origin; their ids.
std::vector<uint64_t> AddEnemies(MainProcedure& main) {
  std::vector<uint64_t> ids;
  for (int i = 0; i < kCandidates; ++i) {
    const uint64_t id = 1000 + uint64_t(i);
    if (ManNPC* npc = main.CreateNpc(7, 0, id, 1)) npc->SetPosition(CandidatePosition(i));
    main.GetSkillTest()->SetRelation(id, 0);
    ids.push_back(id);
  }
  return ids;
}

void BM_SelectNextTabTarget300(benchmark::State& state) {
  InputBenchEngine engine;
  RecordingScriptModule scripts;
  GeScriptModuleLuaImpl::Peek()->DoString(
      "function macro(k, v) if k == 'Tab.SelectRange' then return 100000 end return 'career' end");
  {
    MainProcedure main;
    main.Enter();
    AddEnemies(main);
    if (!main.SelectNextTabTarget()) state.SkipWithError("no candidate in range");
    for (auto _ : state) benchmark::DoNotOptimize(main.SelectNextTabTarget());
    main.Leave();
  }
}
BENCHMARK(BM_SelectNextTabTarget300);

// The per-candidate look-ups of a Tab refresh: enemy test, unit, state, distance, NPC record and
// priority; each candidate found is handed to `take` (id, squared distance, priority).
template <class Take>
void LookUpCandidates(MainProcedure& main, const std::vector<uint64_t>& ids, Take&& take) {
  const GePoint3 self{1.0f, 2.0f, 0.0f};
  for (uint64_t id : ids) {
    if (!main.GetSkillTest()->IsEnemy(id)) continue;
    Unit* unit = FindUnitById(id);
    if (!unit || unit->GetActionState() == 6) continue;
    const GePoint3& at = unit->GetPosition();
    const float dx = at.x - self.x, dy = at.y - self.y;
    const GeNPCData* npc = FindNPCData(id);
    take(id, dx * dx + dy * dy, npc ? AxNpcTableProvider::GetAppearanceDecoId(npc->GetKind(), unit->GetTypeId()) : 0);
  }
}

// The look-ups alone.
void BM_TabCandidateLookups300(benchmark::State& state) {
  InputBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    const std::vector<uint64_t> ids = AddEnemies(main);
    for (auto _ : state) {
      int32_t sum = 0;
      LookUpCandidates(main, ids, [&](uint64_t, float distance, int32_t priority) { sum += int32_t(distance) + priority; });
      benchmark::DoNotOptimize(sum);
    }
    main.Leave();
  }
}
BENCHMARK(BM_TabCandidateLookups300);

// The fair baseline of a refresh: the same look-ups, each candidate's record with its priority
// and lead, and the 300 records ordered by the rules' keys by a plain sort (attackers, enemy
// families, players, higher priority, nearer first), which is the least an ordered list costs.
void BM_TabCandidatesSortedByTheirKeys300(benchmark::State& state) {
  InputBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    const std::vector<uint64_t> ids = AddEnemies(main);
    const ManPlayer* player = main.GetMainPlayer();
    if (!player) state.SkipWithError("no main player");
    std::vector<TabTargetRecord> records;
    records.reserve(ids.size());
    for (auto _ : state) {
      records.clear();
      LookUpCandidates(main, ids, [&](uint64_t id, float distance, int32_t priority) {
        TabTargetRecord record;
        record.id = id;
        record.distance = distance;
        record.seen = true;
        record.kind = 1;
        record.priority = priority;
        record.attacker = player && id == player->GetLastAttackerNpc();
        records.push_back(record);
      });
      std::sort(records.begin(), records.end(), [](const TabTargetRecord& a, const TabTargetRecord& b) {
        if (a.attacker != b.attacker) return a.attacker;
        if (a.familyRelation != b.familyRelation) return a.familyRelation > b.familyRelation;
        if (a.kind != b.kind) return a.kind > b.kind;
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.distance < b.distance;
      });
      benchmark::DoNotOptimize(records.data());
    }
    main.Leave();
  }
}
BENCHMARK(BM_TabCandidatesSortedByTheirKeys300);

void BM_SquaredDistances300(benchmark::State& state) {
  std::vector<GePoint3> points;
  for (int i = 0; i < kCandidates; ++i) points.push_back(CandidatePosition(i));
  const GePoint3 self{1.0f, 2.0f, 0.0f};
  std::vector<float> out(points.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(points.data());
    for (size_t i = 0; i < points.size(); ++i) {
      const float dx = points[i].x - self.x, dy = points[i].y - self.y;
      out[i] = dx * dx + dy * dy;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SquaredDistances300);

// The hover step and the bare pick share one world over a flat map loaded after entering.
struct HoverWorld {
  InputBenchEngine engine;
  RecordingScriptModule scripts;
  MainProcedure main;
  std::unique_ptr<scenemaptest::LoadedSceneMap> map;
  HoverWorld() {
    main.Enter();
    map = std::make_unique<scenemaptest::LoadedSceneMap>(2000.0f, 5.0f);
  }
  ~HoverWorld() {
    main.Leave();
    map.reset();
  }
};

void BM_HoverStep(benchmark::State& state) {
  HoverWorld world;
  AxMapLogic* logic = world.main.GetMapLogic();
  if (!logic || !world.map->Map()) state.SkipWithError("no map logic or scene map");
  for (auto _ : state) world.main.HandleSceneHover(logic->PickAtCursor(400, 300, true, false));
}
BENCHMARK(BM_HoverStep);

void BM_BarePickAtScreen(benchmark::State& state) {
  HoverWorld world;
  GeSceneMapImpl* map = world.map->Map();
  if (!map) state.SkipWithError("no scene map");
  for (auto _ : state) benchmark::DoNotOptimize(map->PickAtScreen(400, 300, true));
}
BENCHMARK(BM_BarePickAtScreen);

void BM_BarePickAndPlayerRay(benchmark::State& state) {
  HoverWorld world;
  GeSceneMapImpl* map = world.map->Map();
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!map || !scene) state.SkipWithError("no scene map");
  for (auto _ : state) {
    benchmark::DoNotOptimize(map->PickAtScreen(400, 300, true));
    GePoint3 origin, direction;
    benchmark::DoNotOptimize(scene->ScreenToRay(400, 300, origin, direction));
    benchmark::DoNotOptimize(direction);
  }
}
BENCHMARK(BM_BarePickAndPlayerRay);

}  // namespace
