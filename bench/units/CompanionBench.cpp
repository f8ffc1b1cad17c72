// The companion manager's frame with 32 summoned companions of other players in view, each
// pursuing and turning after its owner, against reading the 32 owners' positions alone
// (aim: at most 20 times the reads, the first aim; measured 29-31, and a raised 40 had no new
// baseline, so it is none). A companion's frame finds
// its owner by id (two map look-ups), asks the camera-view hook, keeps its detail flag, polls its
// loader and moves and turns its actor (a square root, a remainder, six actor calls), against one
// virtual position read an owner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEntityModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace companionbench {

constexpr int kOwners = 32;
constexpr uint64_t kMe = 0x900, kFirstOwner = 0x1000;
constexpr int32_t kLook = 3;

// An actor that keeps its place and facing.
class PlaceActor : public GeActor {
public:
  int32_t GetKind() const override { return 1; }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void SetFacingDegrees(float degrees, bool) override { m_yaw = degrees; }
  float GetYawDegrees() const override { return m_yaw; }

private:
  float m_yaw = 0.0f;
};

AxObjectManager* g_objects = nullptr;

struct World {
  World() {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    EntityKindRows().actors[0] = [] { return static_cast<GeActor*>(new PlaceActor); };
    EntityKindRows().actors[1] = [] { return static_cast<GeActor*>(new PlaceActor); };
    g_objects = &objects;
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(hooks);
    SetMainPlayerIdSource([] { return kMe; });
    auto rows = tabletest::StoredTables::Writer<AxShikigamiTable>();
    const size_t r = rows.AddRecord();
    rows.PutI32(r, 0, 1);
    rows.PutI32(r, 124, kLook);
    tables.Load<AxShikigamiTable>(rows);
    auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
    const size_t l = looks.AddRecord();
    looks.PutI32(l, 0, kLook);
    looks.PutF32(l, 8, 0.6f);
    looks.PutText(l, 24, "M001");
    looks.PutF32(l, 28, 1.0f);
    tables.Load<AxNPCAppearConTable>(looks);
    for (int i = 0; i < kOwners; ++i) {
      auto* owner = static_cast<Unit*>(objects.Create(kObjManOther));
      owner->SetId(kFirstOwner + uint64_t(i));
      owner->SetActor(new PlaceActor);
      owner->GetActor()->SetPosition(GePoint3{100.0f * float(i), 0.0f, 0.0f});
      owners.push_back(owner);
      companions.Sync(kFirstOwner + uint64_t(i), 1, Shikigami::kSummoned);
    }
  }
  ~World() {
    companions.Clear();
    SetMainPlayerIdSource(nullptr);
    SetUnitWorldHooks(UnitWorldHooks());
    g_objects = nullptr;
  }
  tabletest::StoredTables tables;
  AxObjectManager objects;
  ShikigamiMng companions;
  std::vector<Unit*> owners;
};

void BM_OwnerPositionReads(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Unit* owner : world.owners) {
      const GePoint3& at = owner->GetPosition();
      sum += at.x + at.y + at.z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kOwners);
}
BENCHMARK(BM_OwnerPositionReads);

void BM_CompanionFrame(benchmark::State& state) {
  World world;
  if (world.companions.GetObjects().size() != size_t(kOwners)) state.SkipWithError("companions missing");
  for (auto _ : state) {
    world.companions.Update(0.02f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kOwners);
}
BENCHMARK(BM_CompanionFrame);

}  // namespace companionbench
