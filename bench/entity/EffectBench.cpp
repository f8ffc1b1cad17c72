// Effects per spawn and trails per frame: 1,000 spawns of a 20-geometry effect whose model comes
// from the effect model cache (taken, coloured, updated once, given back) against cloning the
// model for each spawn; and a trail's per-frame sampling and strip upload against copying the
// strip's 202 vertices. Both measured in the same run; the ratio is the "vs_*" counter.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "bench/entity/BenchEngine.h"
#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/SwooshTrail.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/ActorTestSupport.h"

namespace effectbench {
namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  StartBenchEngine();
}

NiNode* EffectModel(int geometries) {
  NiNode* root = new NiNode;
  NiNode* group = nullptr;
  for (int i = 0; i < geometries; ++i) {
    if (i % 5 == 0) {
      group = new NiNode;
      root->AttachChild(group);
    }
    group->AttachChild(actortest::MakeSquare("part", 10.0f, NiColor{0.5f, 0.5f, 0.5f}));
  }
  root->UpdateProperties();
  root->Update(0.0f);
  return root;
}

// A NIF effect's model handling: from the cache when one is pooled, back to it at the end.
class SpawnEffect : public GeEffectImpl {
public:
  SpawnEffect() : GeEffectImpl(TYPE_NIF) {}
  bool Load(const Desc&, bool) override { return true; }
  void Spawn(NiNode* model) { OnModelLoaded(model); }
  void GiveBack() {
    if (!m_root) return;
    m_root->SetTranslate(GePoint3{});
    m_root->SetRotate(GeMatrix3());
    m_root->Update(0.0f);
    GeEffectNifCache::Instance()->Give(m_type, m_filePath, m_root);
  }
};

void BM_EffectSpawns1000(benchmark::State& state) {
  EnsureEngine();
  constexpr int kSpawns = 1000;
  NiPointer<NiNode> source = EffectModel(20);
  const std::string path = "Effect\\bench.nif";
  double cached = 0, cloned = 0;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < kSpawns; ++i) {
      NiPointer<SpawnEffect> effect = new SpawnEffect;
      effect->SetFilePath(path);
      NiPointer<NiNode> model = GeEffectNifCache::Instance()->Take(0, path);
      if (!model) model = static_cast<NiNode*>(source->CloneDefault());
      effect->Spawn(model);
      effect->Update(0.025f);
      effect->GiveBack();
    }
    const double t1 = Now();
    for (int i = 0; i < kSpawns; ++i) {
      NiPointer<SpawnEffect> effect = new SpawnEffect;
      NiPointer<NiNode> model = static_cast<NiNode*>(source->CloneDefault());
      effect->Spawn(model);
      effect->Update(0.025f);
    }
    const double t2 = Now();
    cached += t1 - t0;
    cloned += t2 - t1;
  }
  GeEffectNifCache::DestroyInstance();
  state.counters["us_per_spawn"] = cached / double(state.iterations()) / kSpawns * 1e6;
  state.counters["vs_clone"] = cloned > 0 ? cached / cloned : 0.0;
}
BENCHMARK(BM_EffectSpawns1000)->Unit(benchmark::kMillisecond);

using BenchTrail = SwooshTrail;

void BM_TrailSampleAndUpload(benchmark::State& state) {
  EnsureEngine();
  NiPointer<NiNode> root = new NiNode;
  auto bone = [&](const char* name, float z) {
    auto* node = new NiNode;
    node->SetName(NiInternedString(name));
    node->SetTranslate({0, 0, z});
    root->AttachChild(node);
    return node;
  };
  NiNode* left = bone("effect1_L", 0.0f);
  NiNode* right = bone("effect1_R", 100.0f);
  root->Update(0.0f);
  BenchTrail trail;
  // Arg 0: the default 0.5 s at one sample a frame (about 20 live pairs); arg 1: a full ring.
  const bool full = state.range(0) != 0;
  trail.Init(root, "", "effect1_L", "effect1_R", 1000.0f, full ? 10.0f : 0.5f, 1);
  trail.Update(0.025f);
  // A full ring first: every frame then uploads all live samples.
  float x = 0.0f;
  auto step = [&] {
    x += full ? 12.0f : 10.0f;
    left->SetTranslate({x, 0, 0});
    right->SetTranslate({x, 0, 100});
    root->Update(0.0f);
  };
  for (int i = 0; i < 120; ++i) {
    step();
    trail.Update(0.025f);
  }
  std::vector<GePoint3> positions(SwooshTrailBase::kVertices), copyPositions(SwooshTrailBase::kVertices);
  std::vector<NiTexCoord> uv(SwooshTrailBase::kVertices), copyUv(SwooshTrailBase::kVertices);
  double traced = 0, copied = 0;
  for (auto _ : state) {
    step();
    const double t0 = Now();
    trail.Sample(0.025f);
    trail.UploadMesh();
    const double t1 = Now();
    std::memcpy(copyPositions.data(), positions.data(), positions.size() * sizeof(GePoint3));
    std::memcpy(copyUv.data(), uv.data(), uv.size() * sizeof(NiTexCoord));
    benchmark::ClobberMemory();
    const double t2 = Now();
    traced += t1 - t0;
    copied += t2 - t1;
  }
  state.counters["us_per_frame"] = traced / double(state.iterations()) * 1e6;
  state.counters["vs_copy"] = copied > 0 ? traced / copied : 0.0;
}
BENCHMARK(BM_TrailSampleAndUpload)->Arg(0)->Arg(1);

}  // namespace
}  // namespace effectbench
