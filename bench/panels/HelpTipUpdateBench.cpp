// A help-tip update over 20 tips whose target windows stay where they are (each target asked
// whether it can be seen and where it is, nothing changed, nothing asked of the scripts) against
// asking the same 20 windows the same two questions bare (aim: ratio <= 2). The baseline read only
// the rectangles until 20 Dec 2026 (4.3 times): the visibility walk up the parents, which the
// update must make before it trusts a rectangle, costs more than reading the rectangle.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"

namespace {

double TipBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kTargets = 20;
constexpr int kRounds = 2000;

void BM_HelpTipUpdateUnmovedTargets(benchmark::State& state) {
  uitest::UIModuleScope ui;
  GeWindow* root = ui.module->CreateRootWindow();
  GeWindow* form = ui.Make("BenchTipForm");
  root->AddChild(form);
  std::vector<std::string> names;
  std::vector<GeWindowRef> refs;
  for (int i = 0; i < kTargets; ++i) {
    names.push_back("BenchTipTarget" + std::to_string(i));
    GeWindow* w = ui.Make(names.back().c_str());
    form->AddChild(w);
    w->SetRect(GeRect{float(10 * i), 20.0f, 40.0f, 16.0f});
    refs.push_back(w->GetRef());
  }
  for (const GeWindowRef& ref : refs)
    if (!GeWindow::Resolve(ref) || !GeWindow::Resolve(ref)->IsVisible(true)) return state.SkipWithError("a target is not shown");
  ZQUIPanelHelpTip panel;
  for (const std::string& name : names) panel.PopupAtUIWindow(name.c_str(), "tip", {});
  panel.Update(0.016f);  // the rectangles are taken once; no script: no style, no form
  if (panel.GetTipCount() != size_t(kTargets) || panel.GetShownCount() != 0) return state.SkipWithError("tips lost");
  double updating = 0, reading = 0;
  float sink = 0;
  for (auto _ : state) {
    double start = TipBenchSeconds();
    for (int r = 0; r < kRounds; ++r) panel.Update(0.016f);
    updating += TipBenchSeconds() - start;
    start = TipBenchSeconds();
    for (int r = 0; r < kRounds; ++r)
      for (const GeWindowRef& ref : refs)
        if (GeWindow* w = GeWindow::Resolve(ref); w && w->IsVisible(true)) sink += w->GetScreenRect().x;
    reading += TipBenchSeconds() - start;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_to_bare_checks"] = reading > 0 ? updating / reading : 0.0;  // aim <= 2
  const double n = double(state.iterations()) * kRounds;
  if (n > 0) state.counters["update_us"] = 1e6 * updating / n;
}
BENCHMARK(BM_HelpTipUpdateUnmovedTargets)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
