// One interface frame of 200 running translate tweens and one effect driving 50 bound windows,
// against 250 GeWindow::SetRect calls that move windows of the same depth (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/EffectSceneSupport.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"

namespace {

// Tweens and an effect player are stepped by hand, 1/60 s a pass, without the module's own frame.
// The baseline moves as many windows (200 + 50) directly with SetRect. The two are separate
// benchmarks, so the ratio comes from dividing their reported times.
constexpr int kTweens = 200;
constexpr int kBound = 50;

void BM_TweensAndEffectFrame(benchmark::State& state) {
  effecttest::EffectEngine engine;
  effecttest::PutEffectScene("bench.nif", effecttest::SceneRecipe{true, NiTimeController::LOOP, 2.0f});
  {
    uitest::UIModuleScope ui;
    GeUIModuleImpl* module = ui.module;
    GeWindow* top = ui.Make("Top");
    std::vector<GeUIWindowTimeInterpolator*> tweens;
    for (int i = 0; i < kTweens; ++i) {
      GeWindow* holder = ui.Make("Holder");
      top->AddChild(holder);
      // The target and its tween are siblings under a holder of their own, which puts the target
      // two levels below Top, as in the baseline.
      holder->AddChild(ui.Make("Target"));
      auto* t = static_cast<GeUIWindowTimeInterpolator*>(module->CreateAndRegisterWindow("GeUITranslateTween", "T", ""));
      holder->AddChild(t);
      t->SetProperty("RectInit", "x:0 y:0 w:50 h:50");
      // Only the position differs from RectInit; the size stays 50 x 50, as in the baseline's
      // rectangles.
      t->SetProperty("RectTerminal", "x:1000 y:500 w:50 h:50");
      t->SetProperty("Loops", "2");
      t->SetProperty("Playing", "true");
      tweens.push_back(t);
    }
    GeWindow* effectRoot = ui.Make("EffectRoot");
    for (int i = 0; i < kBound; ++i) {
      GeWindow* w = ui.Make("Bound");
      // Set before Attach, and the same node name for all 50 windows, so one node of the scene
      // drives them all.
      w->SetUserProperty("ControlNode", "Panel");
      effectRoot->AddChild(w);
    }
    GeUIEffectPlayer* player = GeUIEffectPlayer::Instance();
    // Without a player or an attached scene the run is skipped with an error, so no time is
    // reported for tweens alone. The FindController call below relies on this check.
    if (!player || !player->Attach(effectRoot, "bench.nif")) {
      state.SkipWithError("the effect did not attach");
      return;
    }
    player->FindController(effectRoot)->Play(true, 1);
    for (auto _ : state) {
      for (GeUIWindowTimeInterpolator* t : tweens) t->Update(1.0f / 60.0f);
      player->Update(1.0f / 60.0f);
    }
  }
}
BENCHMARK(BM_TweensAndEffectFrame);

void BM_SetRectBaseline(benchmark::State& state) {
  uitest::UIModuleScope ui;
  GeWindow* top = ui.Make("Top");
  std::vector<GeWindow*> windows;
  // At the depth of the tweens' targets.
  for (int i = 0; i < kTweens + kBound; ++i) {
    GeWindow* holder = ui.Make("Holder");
    top->AddChild(holder);
    GeWindow* w = ui.Make("W");
    holder->AddChild(w);
    windows.push_back(w);
  }
  float x = 0.0f;
  for (auto _ : state) {
    // x runs 1, 2, ... 1000, then 0 again, so each pass gives the windows a rectangle unlike the
    // last; at x = 1000 they stand at (1000, 500), the tweens' end point.
    x = x >= 1000.0f ? 0.0f : x + 1.0f;
    for (GeWindow* w : windows) w->SetRect(GeRect{x, x * 0.5f, 50, 50});
  }
}
BENCHMARK(BM_SetRectBaseline);

}  // namespace
