// The world's actor pass over 1,000 actors, half of them beyond the view distance: the actor
// list's update and its main pass against a plain loop over the same distances that updates and
// submits the near half.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/scene/GeScene.h"

namespace {

constexpr int kActors = 1000;

class BenchActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void Update(float dt) override { m_time += dt; }
  void Render() override { ++m_submitted; }
  float m_time = 0.0f;
  uint32_t m_submitted = 0;
};

GePoint3 Place(int i) {
  const float d = (i % 2) ? 6000.0f + float(i) : float(i) * 4.0f;  // odd ones beyond 4500
  return GePoint3{d, float(i % 7), 0.0f};
}

void BM_ActorListUpdateAndMainPass(benchmark::State& state) {
  std::vector<BenchActor> actors(kActors);
  GeSceneActorList list(nullptr);
  for (int i = 0; i < kActors; ++i) {
    actors[size_t(i)].SetPosition(Place(i));
    list.Add(&actors[size_t(i)]);
  }
  for (auto _ : state) {
    list.Update(0.025f);
    list.Render();
  }
  benchmark::DoNotOptimize(actors[0].m_submitted);
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_ActorListUpdateAndMainPass);

// Baseline: the same distances tested in a loop, the near half updated and submitted.
void BM_BaselineDistanceLoop(benchmark::State& state) {
  std::vector<BenchActor> actors(kActors);
  std::vector<GeActor*> all;
  for (int i = 0; i < kActors; ++i) {
    actors[size_t(i)].SetPosition(Place(i));
    all.push_back(&actors[size_t(i)]);
  }
  std::vector<GeActor*> near;
  near.reserve(kActors);
  for (auto _ : state) {
    near.clear();
    for (GeActor* a : all) {
      const GePoint3 p = a->GetPosition();
      if (p.x * p.x + p.y * p.y + p.z * p.z < GeSceneActorList::kNearViewSquared) {
        a->Update(0.025f);
        near.push_back(a);
      }
    }
    for (GeActor* a : near) a->Render();
  }
  benchmark::DoNotOptimize(actors[0].m_submitted);
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_BaselineDistanceLoop);

}  // namespace

