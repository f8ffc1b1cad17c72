// 1,000 update steps of a shown tooltip against as many updates of a plain window (aim: ratio
// <= 2). "GeWindow" itself has no factory: the plain window is a user control, which keeps the
// base window's update.
#include <benchmark/benchmark.h>

#include "ui/framework/GeForm.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr int kSteps = 1000;

void BM_TooltipUpdate(benchmark::State& state) {
  GeUIModuleImpl* m = GeUIModuleImpl::Instance();
  m->Init();
  GeWindow* owner = m->CreateAndRegisterWindow("GeUserControl", "Owner", "");
  GeTooltip* tip = m->GetDefaultTooltip();
  if (!owner || !tip) {
    state.SkipWithError("no owner window or no default tooltip");
    GeUIModuleImpl::DestroyInstance();
    return;
  }
  tip->ShowTip("A tip", owner->GetHandle());
  tip->Update(0.3f);
  GeWindow* w = tip;  // through the virtual call, as the module makes it
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) w->Update(0.016f);
    benchmark::ClobberMemory();
  }
  if (tip->GetState() != GeTooltip::kShown) state.SkipWithError("the tip is not shown");
  GeUIModuleImpl::DestroyInstance();
}
BENCHMARK(BM_TooltipUpdate);

void BM_WindowUpdate(benchmark::State& state) {
  GeUIModuleImpl* m = GeUIModuleImpl::Instance();
  m->Init();
  GeWindow* w = m->CreateAndRegisterWindow("GeUserControl", "Plain", "");
  if (!w) {
    state.SkipWithError("no plain window");
    GeUIModuleImpl::DestroyInstance();
    return;
  }
  benchmark::DoNotOptimize(w);
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) w->Update(0.016f);
    benchmark::ClobberMemory();
  }
  GeUIModuleImpl::DestroyInstance();
}
BENCHMARK(BM_WindowUpdate);

}  // namespace
