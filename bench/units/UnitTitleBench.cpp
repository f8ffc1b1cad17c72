// AxUnitTitleMgr::UpdateAll over 300 other-player titles whose heads project, against 300 bare
// head projections (aim: the update at most 3 times the projections).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace titlebench
