// A prestige change of the main player with 100 characters in view, against the refresh of those
// 100 characters' plates alone (aim: the change at most 1.2 times the refresh). The change goes
// the client's way: the record's new value reaches the camp system, which announces it (the
// level tables read, the script event raised) and refreshes every plate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace prestigebench {

constexpr int kInView = 100;
constexpr uint64_t kMe = 0x900;
constexpr int32_t kCamp = 3;

// An actor without a model: it accepts every description and reports the same head point each
// time, so a projection costs little more than the call.
class HeadActor : public GeActor {
public:
  int32_t GetKind() const override { return 0; }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  bool ProjectTitleAnchor(float& x, float& y, float& depth, float) override {
    x = 320.0f, y = 200.0f, depth = 0.5f;
    return true;
  }
};

std::vector<std::unique_ptr<ManOther>>* g_view = nullptr;

// Used twice: called directly as the baseline and installed as the refreshViews hook, so both
// benchmarks do the same plate work. It takes no argument and reaches the characters through
// g_view, which must be set whenever it can be called.
void RefreshPlates() {
  for (auto& man : *g_view)
    if (AxUnitTitle* title = man->GetTitle()) title->Refresh();
}

// Installs process-wide hooks, sources and a listener, so only one may live at a time. It must
// also stay where it was built, because g_view holds the address of its men.
struct World {
  World() {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    for (int i = 0; i < kInView; ++i) {
      auto man = std::make_unique<ManOther>();
      man->SetActor(new HeadActor());
      men.push_back(std::move(man));
    }
    g_view = &men;
    auto camps = tabletest::StoredTables::Writer<AxCampInfoTable>();
    const size_t c = camps.AddRecord();
    camps.PutI32(c, 0, kCamp);
    camps.PutText(c, 4, "camp");
    tables.Load<AxCampInfoTable>(camps);
    auto levels = tabletest::StoredTables::Writer<AxPrestigeThresHoldTable>();
    for (int32_t key = 1; key <= 4; ++key) {
      const size_t r = levels.AddRecord();
      levels.PutI32(r, 0, key);
      levels.PutText(r, 4, "L" + std::to_string(key));
      // Keys 1 to 4 get 0, 100, 300 and 1000, so the values 150 and 160 used below both lie
      // between those of keys 2 and 3.
      levels.PutI32(r, 8, key == 1 ? 0 : key == 2 ? 100 : key == 3 ? 300 : 1000);
    }
    tables.Load<AxPrestigeThresHoldTable>(levels);
    SetMainPlayerIdSource([] { return kMe; });
    me = GetOrCreateBaseInfoData(kMe);
    me->SetId(kMe);
    // Written before the listener is attached, so this starting state does not reach the camp
    // system as a change.
    me->SetPrestigeState(kCamp, 1);
    CampWorldHooks hooks;
    hooks.refreshViews = &RefreshPlates;
    hooks.canAnnounce = [] { return true; };
    // An empty hook, so showing a hint is no part of the measured change.
    hooks.battleHint = [](int32_t, const char*, int32_t, const char*) {};
    SetCampWorldHooks(hooks);
    GeBaseInfoData::SetPrestigeListener(GetCampSystem());
    GetCampSystem()->Refresh(kMe);  // the first sync: later changes are announced
  }
  // The body runs before the members are destroyed, so the listener and hooks are gone while the
  // characters still exist. g_view is nulled last because RefreshPlates dereferences it without a
  // test.
  ~World() {
    GeBaseInfoData::SetPrestigeListener(nullptr);
    SetCampWorldHooks(CampWorldHooks());
    SetMainPlayerIdSource(nullptr);
    g_view = nullptr;
  }
  // Declared before men, so the tables outlive the characters.
  tabletest::StoredTables tables;
  std::vector<std::unique_ptr<ManOther>> men;
  GeBaseInfoData* me = nullptr;
};

void BM_PlateRefresh(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    RefreshPlates();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kInView);
}
BENCHMARK(BM_PlateRefresh)->Unit(benchmark::kMicrosecond);

void BM_PrestigeChange(benchmark::State& state) {
  World world;
  int32_t value = 150;
  for (auto _ : state) {
    // The first pass sets 160, the next 150, and so on: no pass repeats the value of the one
    // before.
    value = value == 150 ? 160 : 150;  // inside one level: hint 16 and the event
    world.me->SetPrestigeValues(kCamp, value, value);
    GetCampSystem()->ClearReceived();
    benchmark::ClobberMemory();
  }
  // One change counts as 100 items, one for each plate, which makes the rate comparable with
  // BM_PlateRefresh.
  state.SetItemsProcessed(int64_t(state.iterations()) * kInView);
}
BENCHMARK(BM_PrestigeChange)->Unit(benchmark::kMicrosecond);

}  // namespace prestigebench
