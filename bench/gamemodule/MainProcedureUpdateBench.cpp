// One frame of the main procedure in the world with its 29 systems and empty managers, against
// one virtual call for each step the frame makes: the 29 systems, the 29 observables, the panels
// of the world's interface layer and the frame's 27 other managers, each call adding the time to
// its own sum as a panel's period does (aim: ratio <= 3). The 29 systems' calls alone
// (BM_TwentyNineVirtualCalls) leave out three quarters of the frame's steps.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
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

// One step of the frame: a distinct class each, so that the calls stay virtual.
struct FrameStep {
  virtual ~FrameStep() = default;
  virtual void Step(float seconds) = 0;
};
template <int N>
struct SummingStep : FrameStep {
  float sum = 0.0f;
  void Step(float seconds) override {
    sum += seconds;
    if (sum > 1000.0f) sum = 0.0f;
  }
};

template <int... I>
void MakeSteps(std::vector<std::unique_ptr<FrameStep>>& out, size_t count, std::integer_sequence<int, I...>) {
  ((out.size() < count ? out.push_back(std::make_unique<SummingStep<I>>()) : void()), ...);
}

// The frame's other steps of MainProcedure::Update besides its systems, observables and panels.
constexpr size_t kFrameManagerSteps = 27;

void BM_FrameStepsAsVirtualCalls(benchmark::State& state) {
  size_t count = 0;
  {
    Engine engine;
    MainProcedure main;
    main.Enter();
    ZQUILayer* layer = GetCurrentUILayer();
    count = main.GetSystemList().GetCount() + size_t(AxObservableManager::kObservableCount) + kFrameManagerSteps +
            (layer ? layer->GetPanelRegistry().GetPanelCount() : 0);
    main.Leave();
  }
  std::vector<std::unique_ptr<FrameStep>> steps;
  MakeSteps(steps, count, std::make_integer_sequence<int, 256>());
  if (steps.size() < count) state.SkipWithError("more steps than step classes");
  std::vector<FrameStep*> list;
  for (auto& s : steps) list.push_back(s.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.data());
    for (FrameStep* s : list) s->Step(0.016f);
    benchmark::ClobberMemory();
  }
  state.counters["steps"] = double(list.size());
}
BENCHMARK(BM_FrameStepsAsVirtualCalls);

}  // namespace
