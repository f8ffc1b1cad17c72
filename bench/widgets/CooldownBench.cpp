// One interface frame of 200 running cool-downs (Update and Draw: the sweep geometry, the vertex
// update and the immediate sector draws, on a renderer that only counts them) against 200 image
// windows drawing one real imageset image each, which queues its screen quad (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>
#include <vector>

#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

constexpr int kWindows = 200;

// The thread's processor time: both sides of the ratio stay comparable on a busy machine.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class CountingRenderer final : public niftest::RecordingRenderer {
public:
  void SetScreenSpaceCameraData(const NiViewport*) override { ++cameras; }
  void RenderShape(NiTriShape*) override { ++shapes; }
  int cameras = 0;
  int shapes = 0;
};

// The engine, before anything of the scene graph is made and after it is gone.
struct EngineOn {
  EngineOn() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~EngineOn() { NiEngineShutdown(); }
};

void BM_CooldownFrame200(benchmark::State& state) {
  EngineOn engine;
  CountingRenderer renderer;
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->SetScreenRect(GeRect{0, 0, 1024, 768});
  // An imageset whose file is present but unreadable: its images draw without a texture and
  // without reading it again.
  MemoryFileSource::Mounted()->Put("bench\\icons.tga", std::string("unreadable"));
  auto* set = new GeImagesetImpl(screen, "Bench", "bench\\icons.tga", 64, 64);
  set->Setup();
  set->AddImage(new GeStaticImageImpl(set, "Icon", GeRect{0, 0, 32, 32}, 0, 0, 0, 0));
  screen->RegisterImageset(set);
  {
    auto ui = std::make_unique<uitest::UIModuleScope>();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    GeCountedPtr<GeImage> icon = set->GetImage("Icon");
    std::vector<GeCooldown*> cooldowns;
    std::vector<GeWindow*> images;
    for (int i = 0; i < kWindows; ++i) {
      const GeRect rect{float(i % 20) * 48.0f, float(i / 20) * 48.0f, 40, 40};
      auto* c = static_cast<GeCooldown*>(ui->module->CreateAndRegisterWindow("GeCooldown", "C", ""));
      c->SetRect(rect);
      c->RecalcLayoutTree();
      c->OnLoaded();
      c->Start(1e6f, false, 2e6f);
      cooldowns.push_back(c);
      auto* w = static_cast<GeStaticImage*>(ui->module->CreateAndRegisterWindow("GeStaticImage", "I", ""));
      w->SetRect(rect);
      w->RecalcLayoutTree();
      w->SetImageObject(icon.Get());
      images.push_back(w);
    }
    double sweeping = 0, drawing = 0;
    for (auto _ : state) {
      set->EmptyQuads();
      double start = Now();
      for (GeCooldown* c : cooldowns) {
        c->Update(1.0f / 60.0f);
        c->Draw();
      }
      sweeping += Now() - start;
      start = Now();
      for (GeWindow* w : images) w->Draw();
      drawing += Now() - start;
      benchmark::DoNotOptimize(set->GetQuadData());
    }
    state.counters["ratio_to_image_draws"] = sweeping / drawing;  // aim <= 3
    benchmark::DoNotOptimize(renderer.shapes);
  }
  GeScreenModuleImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
}
BENCHMARK(BM_CooldownFrame200)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
