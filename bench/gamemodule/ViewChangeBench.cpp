// A message 16011 of 255 briefs of players already in view (their characters refreshed and placed,
// their ids registered as pending) against what each brief cannot do without: its record's writes
// and its character's name plate refreshed (three lines, their prefix, colours and styles), 255
// times (aim: ratio <= 3). Against the record writes alone (BM_BaseRecordLookups255) the ratio is
// above a hundred: a brief refreshes and places a character, the baseline touches a record only.
// A 16011 of four NPC full records (broadcast: records written, units rebuilt, placed and named)
// against four NPC units made and placed as the handler makes them (BM_FourNpcUnitsMadeAndPlaced:
// the old unit removed, the new one made through the world, placed on the ground; aim: ratio <= 2).
// Against four NPC-record look-ups (BM_NpcDataLookups4) the ratio was about 2000: each record
// removes its unit and builds a new one with its model, which the look-ups never do.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ViewChangeBuilders.h"

namespace {

constexpr uint64_t kGroup = 7;
constexpr int kPlayers = 255;

struct ViewBenchEngine {
  ViewBenchEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    platform::test::SetMessageBoxEcho(false);  // the tables are absent here
  }
  ~ViewBenchEngine() {
    // The interface layers the world made hold panels of this engine: they go before it, not at exit.
    ZQUIManager::Destroy();
    NiEngineShutdown();
    platform::test::SetMessageBoxEcho(true);
  }
};

std::vector<viewsync::ActorBriefFields> Briefs() {
  std::vector<viewsync::ActorBriefFields> briefs;
  for (int i = 0; i < kPlayers; ++i)
    briefs.push_back({0x9000 + uint64_t(i), uint16_t(10 + i % 16), uint16_t(10 + i / 16), 200, 1, 1});
  return briefs;
}

void BM_PlayerBriefs255(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    GetEnterWorldValues().mapGroupId = kGroup;
    const serverpkt::Bytes body = viewsync::ActorBrief(kGroup, Briefs());
    OnViewChangeMessage(body.data(), int(body.size()));  // the players come into view
    for (auto _ : state) OnViewChangeMessage(body.data(), int(body.size()));
    main.Leave();
  }
}
BENCHMARK(BM_PlayerBriefs255);

// The same record writes through 255 look-ups, without the characters.
void BM_BaseRecordLookups255(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    const std::vector<viewsync::ActorBriefFields> briefs = Briefs();
    for (const auto& b : briefs) GetOrCreateBaseInfoData(b.id);
    for (auto _ : state) {
      for (const auto& b : briefs) {
        GeBaseInfoData* base = FindBaseInfoData(b.id);
        if (!base) continue;
        base->ClearBuffs();
        base->SetDataReceived(1, base->IsLowFrequencySerial(b.serial));
        base->SetId(b.id);
        base->SetPosition(float(b.x) * 104.0f, float(b.y) * 104.0f);
        base->SetMoveSpeed(b.speed);
        base->SetDeadFlag((b.bits & 1) ? 0 : 1);
        base->SetBlocking((b.bits & 4) ? 257 : 0, (b.bits & 32) ? 1 : 0);
        base->SetPitch((b.bits & 8) ? 1 : 0, base->GetPitchName());
        base->SetInvisible((b.bits & 16) != 0);
        base->SetMeditation((b.bits & 64) != 0);
        benchmark::DoNotOptimize(base);
      }
    }
    main.Leave();
  }
}
BENCHMARK(BM_BaseRecordLookups255);

// The baseline of BM_PlayerBriefs255: the same record writes, and each character in view (made by
// one message first) has its name plate refreshed from its record.
void BM_RecordsAndNamePlates255(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    GetEnterWorldValues().mapGroupId = kGroup;
    const std::vector<viewsync::ActorBriefFields> briefs = Briefs();
    const serverpkt::Bytes body = viewsync::ActorBrief(kGroup, briefs);
    OnViewChangeMessage(body.data(), int(body.size()));
    MainWorldState* world = MainWorldState::Instance();
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    std::vector<Man*> men;
    for (const auto& b : briefs)
      if (Man* man = players ? players->GetMan(b.id) : nullptr) men.push_back(man);
    if (men.size() != briefs.size()) state.SkipWithError("the players are not in view");
    for (auto _ : state) {
      for (size_t i = 0; i < men.size(); ++i) {
        const viewsync::ActorBriefFields& b = briefs[i];
        GeBaseInfoData* base = FindBaseInfoData(b.id);
        if (!base) continue;
        base->ClearBuffs();
        base->SetDataReceived(1, base->IsLowFrequencySerial(b.serial));
        base->SetId(b.id);
        base->SetPosition(float(b.x) * 104.0f, float(b.y) * 104.0f);
        base->SetMoveSpeed(b.speed);
        base->SetDeadFlag((b.bits & 1) ? 0 : 1);
        base->SetBlocking((b.bits & 4) ? 257 : 0, (b.bits & 32) ? 1 : 0);
        base->SetPitch((b.bits & 8) ? 1 : 0, base->GetPitchName());
        base->SetInvisible((b.bits & 16) != 0);
        base->SetMeditation((b.bits & 64) != 0);
        men[i]->UpdateNameFromInfo();
      }
      benchmark::ClobberMemory();
    }
    main.Leave();
  }
}
BENCHMARK(BM_RecordsAndNamePlates255);

}  // namespace

std::vector<viewsync::NpcFields> FourNpcs() {
  std::vector<viewsync::NpcFields> npcs;
  for (int i = 0; i < 4; ++i) {
    viewsync::NpcFields npc;
    npc.id = 0xA000 + uint64_t(i), npc.x = 1040 + 104 * i, npc.y = 2080, npc.name = "npc", npc.configId = 101;
    npc.functions = {1, 2}, npc.path = {{npc.x, npc.y}, {npc.x + 200, npc.y}, {npc.x + 200, npc.y + 200}};
    npcs.push_back(npc);
  }
  return npcs;
}

void BM_NpcFullRecords4(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    GetEnterWorldValues().mapGroupId = kGroup;
    const std::vector<viewsync::NpcFields> npcs = FourNpcs();
    const serverpkt::Bytes body = viewsync::NpcFull(kGroup, {npcs[0], npcs[1], npcs[2], npcs[3]}, 22);
    for (auto _ : state) OnViewChangeMessage(body.data(), int(body.size()));
    main.Leave();
  }
}
BENCHMARK(BM_NpcFullRecords4);

// Four look-ups of the NPC records with their template and function writes.
void BM_NpcDataLookups4(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    const std::vector<viewsync::NpcFields> npcs = FourNpcs();
    for (const auto& n : npcs) GetOrCreateNPCData(n.id);
    const int32_t functions[2] = {1, 2};
    for (auto _ : state) {
      for (const auto& n : npcs) {
        GeNPCData* data = FindNPCData(n.id);
        if (!data) continue;
        data->SetTemplateId(int32_t(n.configId));
        data->SetFunctionEntries(2, functions, 2);
        benchmark::DoNotOptimize(data);
      }
    }
    main.Leave();
  }
}
BENCHMARK(BM_NpcDataLookups4);

// The floor under BM_NpcFullRecords4: each of the four NPCs' old unit removed, a new one made
// through the world (its model, texts and voices) and placed on the ground.
void BM_FourNpcUnitsMadeAndPlaced(benchmark::State& state) {
  ViewBenchEngine engine;
  RecordingScriptModule scripts;
  {
    MainProcedure main;
    main.Enter();
    GetEnterWorldValues().mapGroupId = kGroup;
    const std::vector<viewsync::NpcFields> npcs = FourNpcs();
    MainWorldState* world = MainWorldState::Instance();
    ManMng* manager = world ? world->GetNpcManager() : nullptr;
    if (!manager) state.SkipWithError("no NPC manager");
    for (auto _ : state) {
      if (!manager) break;
      for (const auto& n : npcs) {
        if (Unit* old = manager->Find(n.id)) manager->RemoveUnit(old);
        Man* unit = world->CreateNpc(int32_t(n.configId), n.appearance, n.id, int32_t(n.dataType));
        if (!unit) {
          state.SkipWithError("no NPC made");
          break;
        }
        unit->PlaceOnGround(float(n.x), float(n.y));
      }
    }
    main.Leave();
  }
}
BENCHMARK(BM_FourNpcUnitsMadeAndPlaced);
