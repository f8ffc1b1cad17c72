// One interface frame of 100 model windows showing clones of one cached effect scene (Update and
// Draw: the clock, the viewport, the scene update through its camera and the submit, on a
// renderer that only records) against the same 100 scenes updated and submitted (culled and
// drawn) through their windows' cameras by hand (ratio_to_scene_updates_and_submits, aim <= 3.2;
// until 20 Dec 18:30 against their NiAVObject::Update alone, which draws nothing: 3.2, now a figure,
// ratio_to_scene_updates). The aim: a window also does what the hand-made submits cannot, and
// perf puts it at 32 % of the windows' time: its two clock reads a frame (the idle release's use
// times, 15 %), its screen-rect camera and viewport with the depth clear of its rectangle, the
// renderer's sorter swapped in and back, its own update and its submit wrapper (17 %); the first estimate of 2
// for the rest is 2 / 0.68 = 2.94 for the whole, with 10 % for load.
#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

#include "engine/graphics/GeGraphicsModule.h"
#include "tests/support/EffectSceneSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

constexpr int kNifWindows = 100;

double NifBenchNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_NifWindowFrame100(benchmark::State& state) {
  effecttest::EffectEngine engine;
  effecttest::PutEffectScene("bench.nif", effecttest::SceneRecipe{true, NiTimeController::LOOP, 2.0f});
  niftest::RecordingRenderer renderer;
  renderer.defaultGroup = NiRenderTargetGroup::Create(Ni2DBuffer::Create(1024, 768), &renderer);
  GeGraphicsModuleImpl::Instance();
  {
    uitest::UIModuleScope ui;
    RegisterWidgetFactories(ui.module->GetFactoryRegistry());
    std::vector<GeUINif*> windows;
    for (int i = 0; i < kNifWindows; ++i) {
      auto* w = static_cast<GeUINif*>(ui.module->CreateAndRegisterWindow("GeUINif", "N", ""));
      w->SetRect(GeRect{float(i % 10) * 100.0f, float(i / 10) * 70.0f, 96, 64});
      w->RecalcLayoutTree();
      w->SetProperty("PlayMode", "0");
      w->SetProperty("EnableInfinite", "true");
      w->SetProperty("AutoPlay", "true");
      w->SetProperty("NifName", "bench.nif");
      if (!w->player.GetScene()) {
        state.SkipWithError("the scene did not load");
        return;
      }
      windows.push_back(w);
    }
    GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
    double framing = 0, updating = 0, submitting = 0;
    float t = 0.0f;
    for (auto _ : state) {
      renderer.calls.clear();
      double start = NifBenchNow();
      for (GeUINif* w : windows) {
        w->Update(1.0f / 60.0f);
        w->Draw();
      }
      framing += NifBenchNow() - start;
      t += 1.0f / 60.0f;
      start = NifBenchNow();
      for (GeUINif* w : windows) w->player.GetScene()->Update(t, true);
      updating += NifBenchNow() - start;
      start = NifBenchNow();
      for (GeUINif* w : windows) {
        w->player.GetScene()->Update(t, true);
        GeCamera view(w->player.GetViewportCamera());
        graphics->SetCamera(&view);
        graphics->SubmitObject(w->player.GetScene());
        graphics->SetCamera(nullptr);
      }
      submitting += NifBenchNow() - start;
    }
    state.counters["ratio_to_scene_updates"] = framing / updating;  // a figure
    state.counters["ratio_to_scene_updates_and_submits"] = framing / submitting;  // aim <= 3.2
  }
  GeGraphicsModuleImpl::DestroyInstance();
  renderer.defaultGroup = nullptr;
}
BENCHMARK(BM_NifWindowFrame100)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
