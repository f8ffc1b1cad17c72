// Handle look-ups among 1,000 registered actors against a std::map of the same handles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "bench/entity/BenchEngine.h"
#include "engine/entity/GeEntityModule.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Compares membership tests in the entity module with the same tests on a std::map. Queries builds
// both question lists, so each benchmark asks 2,000 questions a round. The module's side needs the
// engine started and the actor kind table filled before the actors are created; it undoes the
// module and the table at the end.
constexpr uint32_t kActors = 1000;

class BenchActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
};

struct Engine {
  Engine() { StartBenchEngine(); }
};

// Handles asked for: the live ones interleaved with as many that never existed.
std::vector<uint32_t> Queries(const std::vector<uint32_t>& live) {
  std::vector<uint32_t> q;
  for (uint32_t h : live) {
    q.push_back(h);
    // The offset must exceed the spread of the live handles, or a miss could become a hit: the
    // baseline's 10001 to 11000 give misses at 15001 to 16000.
    q.push_back(h + 5000);
  }
  return q;
}

void BM_HasHandleAmongActors(benchmark::State& state) {
  Engine engine;
  {
    GeEntityKindRows& rows = EntityKindRows();
    // Whatever kind CreateActor is asked for, its row now makes a BenchActor, whose InitFromDesc
    // accepts the description without reading it.
    for (auto& row : rows.actors) row = [] { return static_cast<GeActor*>(new BenchActor); };
    GeEntityModuleImpl* module = GeEntityModuleImpl::Instance();
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < kActors; ++i) {
      GeActor::NifDesc desc;
      desc.modelFile = "a.nif";
      GeActor* actor = module->CreateActor(desc, 0, 1);
      handles.push_back(module->GetActorHandle(actor));
    }
    const std::vector<uint32_t> queries = Queries(handles);
    for (auto _ : state) {
      uint32_t found = 0;
      for (uint32_t h : queries) found += module->HasHandle(h) ? 1u : 0u;
      // Keeps the count in use, so the compiler cannot drop the look-ups.
      benchmark::DoNotOptimize(found);
    }
    GeEntityModuleImpl::DestroyInstance();
    rows = GeEntityKindRows{};
  }
}
BENCHMARK(BM_HasHandleAmongActors)->Unit(benchmark::kMicrosecond);

void BM_StdMapLookupBaseline(benchmark::State& state) {
  std::map<uint32_t, size_t> byHandle;
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < kActors; ++i) {
    handles.push_back(10001 + i);
    byHandle.emplace(10001 + i, i);
  }
  const std::vector<uint32_t> queries = Queries(handles);
  for (auto _ : state) {
    uint32_t found = 0;
    for (uint32_t h : queries) found += byHandle.count(h) ? 1u : 0u;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_StdMapLookupBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
