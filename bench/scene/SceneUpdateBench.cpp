// Full and selective updates of a 10,000-node scene, each measured against composing the
// same number of transforms in a flat array in the same run.
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

// A leaf with a unit model bound, as geometry has.
class BenchLeaf : public NiAVObject {
public:
  void UpdateWorldBound() override { m_kWorldBound.Transform(m_kModel, m_kWorld); }
  NiBoundSphere m_kModel{GePoint3{0.0f, 0.0f, 0.0f}, 1.0f};
};

// A transform controller that moves its target a little each update.
class BenchMover : public NiTimeController {
public:
  bool IsTransformController() const override { return true; }
  void Update(float time) override {
    if (auto* av = static_cast<NiAVObject*>(m_pkTarget)) av->SetTranslate(GePoint3{time, 0.0f, 0.0f});
  }
};

constexpr int kGroups = 100;
constexpr int kLeavesPerGroup = 99;  // 1 root + 100 groups + 9,900 leaves = 10,001 objects
constexpr double kFrameSeconds = 0.02375;

struct Scene {
  NiNodePtr root = new NiNode;
  std::vector<NiNode*> groups;
  int count = 1;

  explicit Scene(int animatedGroups) {
    for (int g = 0; g < kGroups; ++g) {
      NiNode* group = new NiNode(kLeavesPerGroup);
      group->SetTranslate(GePoint3{float(g), 0.0f, 0.0f});
      root->AttachChild(group);
      groups.push_back(group);
      ++count;
      for (int i = 0; i < kLeavesPerGroup; ++i) {
        BenchLeaf* leaf = new BenchLeaf;
        GeMatrix3 r;
        r.MakeZRotation(0.01f * float(i));
        leaf->SetRotate(r);
        leaf->SetTranslate(GePoint3{0.0f, float(i), 0.0f});
        group->AttachChild(leaf);
        ++count;
      }
      if (g < animatedGroups) (new BenchMover)->SetTarget(group);
    }
    root->Update(0.0f);
    root->StoreModelBound();
    bool selective = false, rigid = true;
    root->ComputeSelectiveUpdateFlags(selective, false, rigid);
  }
};

// Baseline: world = parent * local for the same number of transforms, composed in place
// as the tree's world update does (no temporary copied out).
void ComposeFlat(const std::vector<GeTransform>& locals, std::vector<GeTransform>& worlds) {
  const GeTransform parent = locals[0];
  for (size_t i = 1; i < locals.size(); ++i) GeCompose(parent, locals[i], worlds[i]);
}

template <class Update>
void Measure(benchmark::State& state, Scene& scene, Update update) {
  std::vector<GeTransform> locals(size_t(scene.count)), worlds(size_t(scene.count));
  for (size_t i = 0; i < locals.size(); ++i) locals[i].translate = GePoint3{float(i), 1.0f, 2.0f};
  double tree = 0, baseline = 0;
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.01f;
    const double t0 = Now();
    update(time);
    const double t1 = Now();
    ComposeFlat(locals, worlds);
    const double t2 = Now();
    benchmark::DoNotOptimize(worlds.data());
    benchmark::ClobberMemory();
    tree += t1 - t0;
    baseline += t2 - t1;
  }
  const double iterations = double(state.iterations());
  state.counters["ns_per_node"] = tree / iterations / double(scene.count) * 1e9;
  state.counters["vs_flat_compose"] = baseline > 0 ? tree / baseline : 0.0;
  state.counters["frame_share"] = tree / iterations / kFrameSeconds;
}

void BM_FullUpdate10k(benchmark::State& state) {
  EnsureEngine();
  Scene scene(0);
  Measure(state, scene, [&](float time) { scene.root->Update(time); });
}

void BM_SelectiveUpdate10k(benchmark::State& state) {
  EnsureEngine();
  Scene scene(int(state.range(0)));
  Measure(state, scene, [&](float time) { scene.root->UpdateSelected(time); });
}

}  // namespace

BENCHMARK(BM_FullUpdate10k);
// Groups moved by a controller: none, one in a hundred, all.
BENCHMARK(BM_SelectiveUpdate10k)->Arg(0)->Arg(1)->Arg(100);
