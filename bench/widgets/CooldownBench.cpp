// One interface frame of 200 running cool-downs (Update and Draw: the sweep geometry, the vertex
// update and five immediate sector draws each) against as many image windows drawing one image
// each (aim: ratio <= 3). The renderer and the image only count their draws.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

constexpr int kWindows = 200;

class CountingRenderer final : public niftest::RecordingRenderer {
public:
  void SetScreenSpaceCameraData(const NiViewport*) override { ++cameras; }
  void RenderShape(NiTriShape*) override { ++shapes; }
  int cameras = 0;
  int shapes = 0;
};

class CountingImage final : public GeImage {
public:
  GeImageset* GetImageset() const override { return nullptr; }
  const char* GetName() const override { return "Count"; }
  GeSize GetSize() const override { return GeSize{32, 32}; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
            const GeQuadTransform*) override {
    ++draws;
  }
  void DrawEx(bool, const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
              const GeQuadTransform*) override {}
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect&, const GeRect&, int32_t, int32_t) override {}
  void DrawCentreRotated(const GeRect&, float, int32_t, int32_t) override {}
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return GeRect{0, 0, 1, 1}; }
  NiTexturePtr GetTexture() override { return nullptr; }
  int draws = 0;
};

// The engine, before anything of the scene graph is made and after it is gone.
struct EngineOn {
  EngineOn() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~EngineOn() { NiEngineShutdown(); }
};

// The screen module at 1024 x 768 and the interface module with the widgets.
struct WidgetFrame {
  WidgetFrame() {
    GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0, 0, 1024, 768});
    ui = std::make_unique<uitest::UIModuleScope>();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
  }
  ~WidgetFrame() {
    ui.reset();
    GeScreenModuleImpl::DestroyInstance();
  }
  GeWindow* Place(const char* type, int i) {
    GeWindow* w = ui->module->CreateAndRegisterWindow(type, "W", "");
    w->SetRect(GeRect{float(i % 20) * 48.0f, float(i / 20) * 48.0f, 40, 40});
    w->RecalcLayoutTree();
    return w;
  }
  std::unique_ptr<uitest::UIModuleScope> ui;
};

void BM_RunningCooldowns(benchmark::State& state) {
  EngineOn engine;
  CountingRenderer renderer;
  {
    WidgetFrame frame;
    std::vector<GeCooldown*> cooldowns;
    for (int i = 0; i < kWindows; ++i) {
      auto* c = static_cast<GeCooldown*>(frame.Place("GeCooldown", i));
      c->OnLoaded();
      c->Start(1e6f, false, 2e6f);
      cooldowns.push_back(c);
    }
    for (auto _ : state) {
      for (GeCooldown* c : cooldowns) {
        c->Update(1.0f / 60.0f);
        c->Draw();
      }
    }
    benchmark::DoNotOptimize(renderer.shapes);
  }
}
BENCHMARK(BM_RunningCooldowns);

void BM_ImageDrawsBaseline(benchmark::State& state) {
  EngineOn engine;
  WidgetFrame frame;
  GeCountedPtr<CountingImage> image(new CountingImage);
  std::vector<GeWindow*> windows;
  for (int i = 0; i < kWindows; ++i) {
    auto* w = static_cast<GeStaticImage*>(frame.Place("GeStaticImage", i));
    w->SetImageObject(image.Get());
    windows.push_back(w);
  }
  for (auto _ : state) {
    for (GeWindow* w : windows) w->Draw();
  }
  benchmark::DoNotOptimize(image->draws);
}
BENCHMARK(BM_ImageDrawsBaseline);

}  // namespace
