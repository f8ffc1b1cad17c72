// One frame of the main procedure in the world with its 29 systems and empty managers, against
// 29 virtual calls of the systems' per-frame step (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

struct Engine {
  Engine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    platform::test::SetMessageBoxEcho(false);  // the tables are absent here
  }
  ~Engine() {
    // The interface layers the world made hold panels of this engine: they go before it, not at exit.
    ZQUIManager::Destroy();
    NiEngineShutdown();
    platform::test::SetMessageBoxEcho(true);
  }
};

void BM_MainProcedureUpdate(benchmark::State& state) {
  Engine engine;
  {
    MainProcedure main;
    main.Enter();
    if (main.GetSystemList().GetCount() != 29) state.SkipWithError("the world has not 29 systems");
    for (auto _ : state) main.Update(0.016f);
    main.Leave();
  }
}
BENCHMARK(BM_MainProcedureUpdate);

// Distinct classes, so that the calls stay virtual.
template <int N>
struct Paused : AxGameSystem {};

template <int... I>
void MakeSystems(std::vector<std::unique_ptr<AxGameSystem>>& out, std::integer_sequence<int, I...>) {
  (out.push_back(std::make_unique<Paused<I>>()), ...);
}

void BM_TwentyNineVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<AxGameSystem>> systems;
  MakeSystems(systems, std::make_integer_sequence<int, 29>());
  std::vector<AxGameSystem*> list;
  for (auto& s : systems) list.push_back(s.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.data());
    for (AxGameSystem* s : list) s->Update(0.016f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TwentyNineVirtualCalls);

}  // namespace
