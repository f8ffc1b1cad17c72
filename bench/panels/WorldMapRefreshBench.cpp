// The world map's refresh of its moving marks (RefreshDynamicMarks on the player's map: the
// position text, the marker and its arrow, the teammates, the 20 enemies of a full enemy list
// placed from their pooled icons, the totem) against moving the same 21 windows (marker and
// enemy icons) by hand. The enemy list holds at most 20 (the protocol's list size), so the case
// has 20 enemy marks and the marker rather than 50 marks.
// The refresh's marks stand still (their sets return early), the moves' windows move in six of
// seven rounds: x_unmoved_sets is the refresh against the same sets where nothing moves (a figure).
// Aim: ratio <= 2 (each mark also costs its enemy record's tests, the picture conversion and its
// pooled window's look-up, move, show and tooltip).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetMsgBody.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UIInputSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/layout/WorldMapLayout.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace worldmap_bench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kSelf = 0x100000081ull;
constexpr int32_t kMap = 7;
constexpr int kEnemies = 20;
constexpr int kRounds = 2000;

struct BenchWorld : MainWorldState {
  BenchWorld() {
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    m_mainPlayer->SetPosition(GePoint3{3328.0f, 3328.0f, 0.0f});
  }
};

AxMapLogic* g_logic = nullptr;

struct BenchPanel {
  BenchPanel() {
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
    if (!ui.started) return;
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    RegisterWidgetFactories(ui.module->GetFactoryRegistry());
    RegisterHypertextFactories(ui.module->GetFactoryRegistry());
    MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + worldmaplayout::kFile,
                                     layoutmanifest::Write(worldmaplayout::Manifest()));
    ui.recorder->Define("FireEvent");
    SetTestMainPlayerId(kSelf);
    g_logic = &logic;
    SetCurrentMapLogicSource([] { return g_logic; });
    SetLogicMapId(kMap);
    auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, kMap);
    w.PutText(r, 16, "town");
    w.PutI32(r, 68, 128);
    tables.Load<AxMapInfoTable>(w);
    tables.Load<AxAuxMapConfigTable>(tabletest::StoredTables::Writer<AxAuxMapConfigTable>());
    const std::string ini = "[MapImg]\r\nMapImgName=bench.tga\r\nClipW=256\r\nClipH=256\r\nOriginalSize=256\r\n";
    tabletest::PutFile(std::string(tabletest::kMapFolder) + "town\\town.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    auto* picture = new uitest::FakeImageset("worldMap\\bench.tga");
    picture->Add("", GeSize{256.0f, 256.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(picture);
    SetCurrentUILayer(&layer);
    panel = new ZQUIPanelWorldMap();
    panel->SetLayout(worldmaplayout::kFile);
    if (!layer.AddPanel(panel)) panel = nullptr;
  }
  ~BenchPanel() {
    SetCurrentUILayer(nullptr);
    SetCurrentMapLogicSource(nullptr);
    g_logic = nullptr;
    SetTestMainPlayerId(0);
  }
  uitest::UIInputScope ui;
  tabletest::StoredTables tables;
  AxMapLogic logic;
  ZQUILayer layer;
  ZQUIPanelWorldMap* panel = nullptr;
};

// A full enemy list, every enemy on the map with a known place and a watch that lasts.
void FillEnemies() {
  SetSecondsCounter(1000);
  std::vector<rlt::Named> list;
  for (int i = 0; i < kEnemies; ++i) list.push_back({0x300000000ull + uint64_t(i), "foe" + std::to_string(i)});
  const rlt::Bytes enemies = rlt::EnemyList(list);
  RelationSystem* relations = GetRelationSystem();
  relations->OnSyncEnemyPlayerList(NetMsgBody(enemies.data(), int(enemies.size())));
  for (int i = 0; i < kEnemies; ++i) {
    rlt::Bytes detail(29, 0);
    rlt::Put64(detail, 0, list[size_t(i)].id);
    rlt::Put32(detail, 8, 5000);
    rlt::Put32(detail, 13, uint32_t(kMap));
    rlt::Put32(detail, 21, uint32_t(300 + 500 * i));
    rlt::Put32(detail, 25, uint32_t(9000 - 300 * i));
    relations->OnGetEnemyDetailInfoRsp(NetMsgBody(detail.data(), int(detail.size())));
  }
}

void BM_WorldMapRefreshDynamicMarks(benchmark::State& state) {
  BenchPanel b;
  if (!b.panel) return state.SkipWithError("the world map layout did not load");
  BenchWorld world;
  FillEnemies();
  if (!b.panel->OpenAtPosition(kMap, false)) return state.SkipWithError("the map did not open");
  b.panel->RefreshDynamicMarks(0.5f);
  const std::vector<GeWindow*> icons = b.panel->GetShownEnemyIcons();
  if (icons.size() != size_t(kEnemies)) return state.SkipWithError("enemy icons missing");
  std::vector<GeWindow*> moved = icons;
  moved.push_back(b.panel->GetControl(ZQUIPanelWorldMap::kIndication));
  double refresh = 0, moves = 0, stays = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < kRounds; ++i) b.panel->RefreshDynamicMarks(0.5f);
    refresh += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < kRounds; ++i)
      for (GeWindow* w : moved) {
        w->SetPosition(GePoint{float(i % 7), 3.0f});
        w->SetVisible(true);
      }
    moves += Seconds() - start;
    // The refresh finds its marks where they stand (nobody moved); the same sets by hand.
    start = Seconds();
    for (int i = 0; i < kRounds; ++i)
      for (GeWindow* w : moved) {
        w->SetPosition(w->GetPosition());
        w->SetVisible(true);
      }
    stays += Seconds() - start;
  }
  state.counters["ratio"] = moves > 0 ? refresh / moves : 0;
  state.counters["x_unmoved_sets"] = stays > 0 ? refresh / stays : 0;
  GetRelationSystem()->OnSyncEnemyPlayerList(NetMsgBody(rlt::EnemyList({}).data(), 12));
}
BENCHMARK(BM_WorldMapRefreshDynamicMarks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace worldmap_bench
