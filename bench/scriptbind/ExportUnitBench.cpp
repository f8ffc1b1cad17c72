// The scripts' nearest-NPC search and monster list over 500 characters against a bare loop over
// their positions doing the same arithmetic (aim: each at most 3 times the bare loop); the
// *_BareOverManager loop walks the NPC manager's map instead of a packed vector, the
// *_BareOverPointers loop its packed list (the positions read through the characters), as the
// script functions do. BM_NearestNPC_Lua: the same search from a Lua loop through its binding
// (a new id for each answer) against BM_NearestNPC_Export, per call (items per second, read
// inversely): aim at most 1.2 times the native's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "lauxlib.h"
#include "lualib.h"

namespace export_unit_bench {

constexpr int kCharacters = 500;
constexpr uint64_t kMe = 0x0001000000000010ull;

uint64_t g_mainId = 0;

// Half static NPCs, half monsters, on a spiral around the player.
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
    for (int i = 0; i < kCharacters; ++i) {
      const uint64_t id = 0x0002000000000000ull + uint64_t(i + 1);
      auto* unit = static_cast<Unit*>(m_objects->Create(kObjManNPC));
      unit->SetId(id);
      const float r = 50.0f + float((i * 37) % kCharacters) * 8.0f, a = float(i) * 0.7f;
      unit->SetPosition(GePoint3{r * std::cos(a), r * std::sin(a), float(i % 5)});
      GeNPCData* data = GetOrCreateNPCData(id);
      data->SetState(i % 2 ? 2 : 0, nullptr, 0);
      data->SetTemplateId(100 + i % 10);
      m_npcs->Add(unit);
      positions.push_back(unit->GetPosition());
    }
  }
  ~BenchWorld() override {
    g_mainId = 0;
    SetMainPlayerIdSource(nullptr);
  }
  std::vector<GePoint3> positions;
};

struct Setup {
  Setup() {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    SetDataStorage(&store);
  }
  ~Setup() { SetDataStorage(nullptr); }
  GeDataStorage store;
};

void BM_NearestNPC_Export(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(AxGetNearestNPC(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_NearestNPC_Export);

// 100 calls a pass from one Lua loop, the answers collected as they come.
void BM_NearestNPC_Lua(benchmark::State& state) {
  constexpr int kCalls = 100;
  Setup setup;
  {
    BenchWorld world;
    AxScriptsManager::Instance();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    lua_settop(L, 0);
    const std::string code = "local G = GameScript for i = 1, " + std::to_string(kCalls) +
                             " do local r = G.AxGetNearestNPC(0) end";
    luaL_loadstring(L, code.c_str());
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls * kCharacters);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    lua_close(L);
  }
}
BENCHMARK(BM_NearestNPC_Lua);

void BM_NearestNPC_Bare(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    for (auto _ : state) {
      size_t best = 0;
      float bestDistance = std::numeric_limits<float>::infinity();
      for (size_t i = 0; i < world.positions.size(); ++i) {
        const float dx = world.positions[i].x, dy = world.positions[i].y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance) best = i, bestDistance = d;
      }
      benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_NearestNPC_Bare);

// The same loop over the characters as the NPC manager keeps them (its map, their positions).
void BM_NearestNPC_BareOverManager(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    for (auto _ : state) {
      uint64_t best = 0;
      float bestDistance = std::numeric_limits<float>::infinity();
      for (const auto& [id, unit] : world.GetNpcManager()->GetUnits()) {
        const GePoint3& p = unit->GetPosition();
        const float d = p.x * p.x + p.y * p.y;
        if (d < bestDistance) best = id, bestDistance = d;
      }
      benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_NearestNPC_BareOverManager);

// The same loop over a packed list of the characters (their positions read through them).
void BM_NearestNPC_BareOverPointers(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    std::vector<std::pair<uint64_t, const Unit*>> units(world.GetNpcManager()->GetUnits().begin(),
                                                        world.GetNpcManager()->GetUnits().end());
    for (auto _ : state) {
      uint64_t best = 0;
      float bestDistance = std::numeric_limits<float>::infinity();
      for (const auto& [id, unit] : units) {
        const GePoint3& p = unit->GetPosition();
        const float d = p.x * p.x + p.y * p.y;
        if (d < bestDistance) best = id, bestDistance = d;
      }
      benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_NearestNPC_BareOverPointers);

void BM_MonsterListByRange_Export(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(AxGetMonsterListByRange(2000.0f));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_MonsterListByRange_Export);

void BM_MonsterListByRange_Bare(benchmark::State& state) {
  Setup setup;
  {
    BenchWorld world;
    for (auto _ : state) {
      std::vector<size_t> out;
      for (size_t i = 0; i < world.positions.size(); ++i) {
        const GePoint3& p = world.positions[i];
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 2000.0f * 2000.0f) out.push_back(i);
      }
      benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
}
BENCHMARK(BM_MonsterListByRange_Bare);

}  // namespace export_unit_bench
