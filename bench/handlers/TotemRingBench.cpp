// The family totems' ring refresh: two rings of 51 markers (the old ones taken out of the scene,
// 102 made, placed on the ground, turned and added) against making 102 markers of the same model
// alone. Both make their markers the same way (a NIF effect on a clone of a one-square model) and
// let the ones before go. The ratio is "vs_make_102" (aim <= 1.3).
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "bench/entity/BenchEngine.h"
#include "engine/entity/GeEffectImpl.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace totemringbench {

constexpr uint64_t kMain = 0x10000000011ull;
constexpr uint32_t kMap = 7;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A marker: a NIF effect on its own copy of the model.
class Marker : public GeEffectImpl {
public:
  Marker() : GeEffectImpl(TYPE_NIF) {}
  bool Load(const Desc&, bool) override { return true; }
  void Take(NiNode* model) { OnModelLoaded(model); }
};

class BenchScene : public AxFamilyTotemEffect::MarkerScene {
public:
  explicit BenchScene(NiNode* model) : m_model(model) {}
  bool HasEntities() override { return true; }
  GeEntityPtr CreateMarker(const std::string&) override {
    auto* marker = new Marker;
    marker->Take(static_cast<NiNode*>(m_model->CloneDefault()));
    return GeEntityPtr(marker);
  }
  bool HasScene() override { return true; }
  void Add(GeEffect* marker) override { m_scene.push_back(marker); }
  void Remove(GeEffect* marker) override {
    for (size_t i = m_scene.size(); i-- > 0;)
      if (m_scene[i].Get() == marker) m_scene.erase(m_scene.begin() + ptrdiff_t(i));
  }

private:
  NiPointer<NiNode> m_model;
  std::vector<GeEntityPtr> m_scene;
};

void SetUpFamily() {
  if (!GetDataStorage()) SetDataStorage(new GeDataStorage());
  SetTestMainPlayerId(kMain);
  std::vector<uint8_t> block = familytest::FamilyBlock(0x5A11, {{kMain, "Self", 10, 1, 0}}, kMain);
  for (size_t slot = 0; slot < 2; ++slot) {
    uint8_t* row = block.data() + family_block::kTotem + 48 * slot;
    PutLeU32(row, 0, kMap);
    PutLeU32(row, 16, uint32_t(1000 + 500 * slot));
    PutLeU32(row, 20, 2000);
  }
  GetOrCreateFamilyData(kMain)->SetInfo(block.data(), block.size());
  SocialWorldHooks hooks;
  hooks.currentMapId = [] { return kMap; };
  SetSocialWorldHooks(hooks);
  FamilyWorldHooks world;
  world.groundHeight = [](float x, float y, float& h) { return h = 0.01f * (x + y), true; };
  SetFamilyWorldHooks(world);
}

NiPointer<NiNode> MarkerModel() {
  NiPointer<NiNode> root = new NiNode;
  root->AttachChild(actortest::MakeSquare("Lamp", 9.0f, NiColor{0.6f, 0.3f, 1.0f}));
  root->Update(0.0f);
  return root;
}

void BM_TotemRingRefresh102(benchmark::State& state) {
  StartBenchEngine();
  SetUpFamily();
  NiPointer<NiNode> model = MarkerModel();
  BenchScene scene(model);
  AxFamilyTotemEffect::SetMarkerScene(&scene);
  AxFamilyTotemEffect rings;
  std::vector<GeEntityPtr> made;
  double refresh = 0, plain = 0;
  size_t markers = 0;
  for (auto _ : state) {
    const double t0 = Now();
    rings.OnBcTotemInfo();
    const double t1 = Now();
    made.clear();
    for (int i = 0; i < 102; ++i) made.push_back(scene.CreateMarker(AxFamilyTotemEffect::kMarkerModel));
    const double t2 = Now();
    refresh += t1 - t0;
    plain += t2 - t1;
    markers = rings.GetMarkerCount();
  }
  rings.OnActorStateSync();
  AxFamilyTotemEffect::SetMarkerScene(nullptr);
  state.counters["markers"] = double(markers);
  state.counters["vs_make_102"] = plain > 0 ? refresh / plain : 0;
}
BENCHMARK(BM_TotemRingRefresh102);

}  // namespace totemringbench
