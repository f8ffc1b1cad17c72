// Art tips per frame: Update and DrawLayer over 200 live tips of one image each (keyed alpha and
// speed controllers, the screen grid, every tip placed among the others), against the 200 image
// draws alone of the same image at the same rectangles. The ratio is "vs_image_draws" (aim <= 2).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/MemoryFileSource.h"

namespace arttipbench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

GeSize Screen() { return GeSize{1024.0f, 768.0f}; }
GePoint3 Origin(const AxIdType&) { return GePoint3{}; }
// Each tip's unit stands at a point of a 20 x 10 spread over the screen.
int g_next = 0;
bool Spread(const AxIdType&, GePoint& out) {
  const int i = g_next++ % 200;
  out = GePoint{30.0f + float(i % 20) * 50.0f, 40.0f + float(i / 20) * 70.0f};
  return true;
}

void BM_ArtTips200(benchmark::State& state) {
  NiEngineStartup(nullptr);
  MemoryFileSource::Mounted()->Put("bench\\tips.tga", std::string("unreadable"));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  auto* set = new GeImagesetImpl(screen, "BenchTips", "bench\\tips.tga", 64, 32);
  set->Setup();
  set->AddImage(new GeStaticImageImpl(set, "Seal", GeRect{0, 0, 32, 32}, 0, 0, 0, 0));
  screen->RegisterImageset(set);
  AxArtTipManager::SetScreenSizeSource(&Screen);
  AxArtTipManager::SetUnitServices(AxArtTipUnitServices{&Origin, &Spread});
  AxArtTipManager::RemoveAll();
  constexpr int kTips = 200;
  const GeColor white{1, 1, 1, 1};
  for (int i = 0; i < kTips; ++i) {
    const uint32_t id = AxArtTipManager::CreateTip(AxIdType(1, 0), AxIdType(2, 0), 1e9f, 1.0f, 1.0f, ATLO_UI_BACK, 0,
                                                   0.1f, 1.0f, "", 0.0f, 0.0f, 1, false, true);
    AxArtTipManager::CreateComponent(id, "BenchTips", "Seal", white, white, 1.0f, GePoint{});
    AxArtTipManager::CreateAlphaController(id);
    AxArtTipManager::CreateAlphaControllerKey(id, 0.0f, 1.0f);
    AxArtTipManager::CreateAlphaControllerKey(id, 1e6f, 0.0f);
    AxArtTipManager::CreateSpeedController(id);
    AxArtTipManager::CreateSpeedControllerKey(id, 0.0f, GePoint{0.0f, -1e-4f});
  }
  // Past the placing age: every tip placed (and pushed where it overlaps) before the timing.
  for (int i = 0; i < 10; ++i) AxArtTipManager::Update(0.025f);
  GeCountedPtr<GeImage> seal = set->GetImage("Seal");
  std::vector<GeRect> rects;
  for (int i = 0; i < kTips; ++i) rects.push_back(GeRect{30.0f + float(i % 20) * 50.0f - 16.0f, 24.0f + float(i / 20) * 70.0f, 32, 32});
  double tips = 0, draws = 0;
  for (auto _ : state) {
    set->EmptyQuads();
    double start = Now();
    AxArtTipManager::Update(0.025f);
    AxArtTipManager::DrawLayer(ATLO_UI_BACK);
    tips += Now() - start;
    set->EmptyQuads();
    start = Now();
    for (const GeRect& r : rects) seal->DrawGradient(r, r, white, white, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, nullptr);
    draws += Now() - start;
  }
  state.counters["vs_image_draws"] = tips / draws;  // aim <= 2
  seal = nullptr;
  AxArtTipManager::RemoveAll();
  AxArtTipManager::SetUnitServices(AxArtTipUnitServices{});
  AxArtTipManager::SetScreenSizeSource(nullptr);
  GeScreenModuleImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
  NiEngineShutdown();
}
BENCHMARK(BM_ArtTips200)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace arttipbench
