// The actor base per frame: 200 actors' property updates (a turning facing, an active colour
// layer, an idle shader component) against bare NiAVObject::Update of the same 200 models; and
// the composed-shader assignment over a 100-geometry model against the walk alone. Both
// measured in the same run; the ratio is the "vs_*" counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/entity/BenchEngine.h"
#include "engine/entity/GeModelShading.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/ActorTestSupport.h"

namespace {

// Seconds on the monotonic clock, which wall-clock changes do not move. The origin is arbitrary,
// so only the difference of two readings means anything.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  StartBenchEngine();
}

// Spreads the squares over child nodes of ten: 100 geometries give 10 groups, so 111 objects with
// the root, while 1 gives root, group and square. Zero gives a bare root.
NiNode* Model(int geometries) {
  NiNode* root = new NiNode;
  NiNode* group = nullptr;
  for (int i = 0; i < geometries; ++i) {
    // True at i = 0, so group is set before the first square is attached to it.
    if (i % 10 == 0) {
      group = new NiNode;
      root->AttachChild(group);
    }
    group->AttachChild(actortest::MakeSquare("part", 10.0f, NiColor{0.5f, 0.5f, 0.5f}));
  }
  return root;
}

// The state's argument is the number of geometries in each actor's model. Both timed loops run
// over the same 200 models in the same iteration, so the ratio compares like with like.
void BM_ActorPropertyUpdates200(benchmark::State& state) {
  EnsureEngine();
  constexpr int kActors = 200;
  std::vector<std::unique_ptr<actortest::TestActor>> actors;
  for (int i = 0; i < kActors; ++i) {
    actors.push_back(std::make_unique<actortest::TestActor>());
    actors.back()->SetModel(Model(int(state.range(0))));
    actors.back()->SetColorLayer(0xFFFF, 1.0f, 0.5f, 0.5f, 1.0f);
    actors.back()->SetPosition(GePoint3{float(i), 0, 0});
  }
  double props = 0, bare = 0;
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.025f;
    // The angle grows by 0.05 radians a frame, so each frame hands SetFacing a new unit vector
    // instead of repeating the last one.
    const GePoint facing{std::cos(time * 2.0f), std::sin(time * 2.0f)};
    const double t0 = Now();
    for (auto& actor : actors) {
      actor->SetFacing(facing, false);
      actor->Update(0.025f);
    }
    const double t1 = Now();
    // Passes the accumulated time, where the actor's Update takes the frame's step.
    for (auto& actor : actors) actor->root->Update(time);
    const double t2 = Now();
    benchmark::ClobberMemory();
    props += t1 - t0;
    bare += t2 - t1;
  }
  state.counters["us_per_frame"] = props / double(state.iterations()) * 1e6;
  state.counters["vs_bare_update"] = bare > 0 ? props / bare : 0.0;
}
// Models of one part and of ten (about a character's node count).
BENCHMARK(BM_ActorPropertyUpdates200)->Arg(1)->Arg(10);

class BenchShaderFactory : public NiShaderFactory {
public:
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    // A null name is looked up as the empty string, since std::string cannot be built from null.
    // An unknown name gives null, and the map keeps its reference to a shader it returns.
    auto it = shaders.find(name ? name : "");
    return it == shaders.end() ? nullptr : it->second.Get();
  }
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
  std::map<std::string, NiPointer<NiShader>> shaders;
};

class BenchShader : public NiShader {
public:
  explicit BenchShader(const char* name) { SetName(NiInternedString(name)); }
};

// The walk alone: every geometry outside "effect_" parts and its texturing property.
uint32_t Walk(NiAVObject* object) {
  // Returning here for a node prunes its whole subtree, not just the node itself.
  if (!object || IsEffectPartName(object->GetName().c_str())) return 0;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiPropertyState* state = geometry->GetPropertyState();
    return state && state->GetProperty(NiProperty::TEXTURING) ? 1u : 0u;
  }
  uint32_t n = 0;
  if (NiNode* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) n += Walk(node->GetAt(i));
  return n;
}

void BM_AssignModelShaders100(benchmark::State& state) {
  EnsureEngine();
  // Kept so that the factory in place before can be put back at the end, for whatever runs later
  // in the process.
  NiShaderFactory* previous = NiShaderFactory::GetInstance();
  NiPointer<BenchShaderFactory> factory = new BenchShaderFactory;
  factory->shaders["ModelP0"] = new BenchShader("ModelP0");
  BenchShaderFactory::Install(factory);
  GeGraphicsModuleImpl::Instance();
  NiPointer<NiNode> root = Model(100);
  // Builds the property states that Walk reads; a geometry without one would count as 0.
  root->UpdateProperties();
  double assign = 0, walk = 0;
  for (auto _ : state) {
    const double t0 = Now();
    // The same model is passed every time, so iterations after the first work on one already
    // processed.
    AssignModelShaders(root, 0, 0, 0, 0);
    const double t1 = Now();
    // Using the count keeps the compiler from dropping the walk as dead code.
    benchmark::DoNotOptimize(Walk(root));
    const double t2 = Now();
    assign += t1 - t0;
    walk += t2 - t1;
  }
  state.counters["us_per_model"] = assign / double(state.iterations()) * 1e6;
  state.counters["vs_walk"] = walk > 0 ? assign / walk : 0.0;
  GeGraphicsModuleImpl::DestroyInstance();
  BenchShaderFactory::Install(previous);
}
BENCHMARK(BM_AssignModelShaders100);

}  // namespace
