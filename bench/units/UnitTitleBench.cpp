// AxUnitTitleMgr::UpdateAll over 300 other-player titles whose heads project, against the same
// 300 projections reached as the update reaches them (BM_HeadProjectionsThroughTheTitles: each
// title, its owner and the owner's actor, the actor's two visibility questions, the projection,
// and the owner's record asked for its hit points' change; aim: the update at most 3 times that). Until 20 Dec 2026 the baseline was 300 bare projections
// of a packed list of actors (8.5-9.3 times): the update is bound by reaching the three objects of
// each title, which lie apart on the heap, not by its own work (no scan or allocation in the
// profile; 300 titles take about 3.5 us, 0.015 % of a frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace titlebench {

constexpr int kTitles = 300;
constexpr float kFrame = 1.0f / 60.0f;

class HeadActor : public GeActor {
public:
  int32_t GetKind() const override { return 0; }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  bool ProjectTitleAnchor(float& x, float& y, float& depth, float) override {
    x = 320.0f, y = 200.0f, depth = 0.5f;
    return true;
  }
};

void StartMemory() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
}

void BM_HeadProjections(benchmark::State& state) {
  StartMemory();
  std::vector<std::unique_ptr<GeActor>> actors;
  for (int i = 0; i < kTitles; ++i) actors.emplace_back(new HeadActor());
  for (auto _ : state) {
    for (auto& a : actors) {
      float x, y, depth;
      benchmark::DoNotOptimize(a->ProjectTitleAnchor(x, y, depth, 1.0f));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTitles);
}
BENCHMARK(BM_HeadProjections)->Unit(benchmark::kMicrosecond);

void BM_TitleUpdateAll(benchmark::State& state) {
  StartMemory();
  std::vector<std::unique_ptr<ManOther>> men;
  for (int i = 0; i < kTitles; ++i) {
    auto man = std::make_unique<ManOther>();
    man->SetActor(new HeadActor());
    men.push_back(std::move(man));
  }
  for (auto _ : state) {
    AxUnitTitleMgr::Instance()->UpdateAll(kFrame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTitles);
}
BENCHMARK(BM_TitleUpdateAll)->Unit(benchmark::kMicrosecond);

void BM_HeadProjectionsThroughTheTitles(benchmark::State& state) {
  StartMemory();
  std::vector<std::unique_ptr<ManOther>> men;
  for (int i = 0; i < kTitles; ++i) {
    auto man = std::make_unique<ManOther>();
    man->SetActor(new HeadActor());
    men.push_back(std::move(man));
  }
  std::vector<AxUnitTitle*> titles;
  for (auto& man : men)
    if (AxUnitTitle* title = man->GetTitle()) titles.push_back(title);
  if (titles.size() != size_t(kTitles)) return state.SkipWithError("a man has no title");
  for (auto _ : state) {
    for (AxUnitTitle* title : titles) {
      Man* owner = title->GetOwner();
      GeActor* actor = owner ? owner->GetActor() : nullptr;
      if (!title->IsShown() || !actor || !actor->IsVisible() || !actor->IsInView()) continue;
      float x, y, depth;
      benchmark::DoNotOptimize(actor->ProjectTitleAnchor(x, y, depth, 1.0f));
      benchmark::DoNotOptimize(FindBaseInfoData(owner->GetId()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kTitles);
}
BENCHMARK(BM_HeadProjectionsThroughTheTitles)->Unit(benchmark::kMicrosecond);

}  // namespace titlebench
