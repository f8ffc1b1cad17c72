// Arranging a vertical box of 50 customized containers, each moved by one pixel, against 50
// SetRect calls that move 50 plain windows as far (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/framework/GeBoxContainer.h"
#include "ui/framework/GeBoxLayout.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// Moves 50 windows by one pixel a round in two ways: through a box's scroll position and
// arrangement, or by setting each rectangle directly. Each benchmark builds its own BoxScene,
// whose destructor takes the interface module down, so no window pointer may be used after the
// scene ends. The two report separate times, and the ratio is worked out from those.
constexpr int kContainers = 50;

struct BoxScene {
  BoxScene() {
    module = GeUIModuleImpl::Instance();
    module->Init();
    root = module->CreateRootWindow();
  }
  ~BoxScene() { GeUIModuleImpl::DestroyInstance(); }
  GeWindow* Make(const char* type, const std::string& name, GeWindow* parent) {
    GeWindow* w = module->CreateAndRegisterWindow(type, name.c_str(), "");
    if (w) parent->AddChild(w);
    return w;
  }
  GeUIModuleImpl* module = nullptr;
  GeRootWindow* root = nullptr;
};

void BM_VBoxArrange50(benchmark::State& state) {
  BoxScene scene;
  auto* box = static_cast<GeVBoxLayout*>(scene.Make("GeVBoxLayout", "Box", scene.root));
  if (!box) {
    state.SkipWithError("no vertical box");
    // An early return still runs the scene's destructor, so the next benchmark starts from a new
    // module.
    return;
  }
  box->SetRect(GeRect{0, 0, 200, 200});
  for (int i = 0; i < kContainers; ++i) {
    GeWindow* c = scene.Make("GeBoxContainer", "C" + std::to_string(i), box);
    c->SetRect(GeRect{0, 0, 200, 20});
    c->SetProperty("Customized", "true");
  }
  box->OnLoaded();
  float position = 0.0f;
  for (auto _ : state) {
    // Alternates between 1 and 0, so every round asks for a position other than the last one.
    position = position == 0.0f ? 1.0f : 0.0f;
    box->SetScrollPosition(position);
    box->ArrangeChildren();
  }
  state.counters["range"] = box->GetScrollRange();
}
BENCHMARK(BM_VBoxArrange50);

void BM_SetRect50(benchmark::State& state) {
  BoxScene scene;
  GeWindow* parent = scene.Make("GeBoxContainer", "Parent", scene.root);
  std::vector<GeWindow*> windows;
  for (int i = 0; i < kContainers; ++i) windows.push_back(scene.Make("GeBoxContainer", "W" + std::to_string(i), parent));
  float shift = 0.0f;
  for (auto _ : state) {
    shift = shift == 0.0f ? 1.0f : 0.0f;
    // Window 3 goes to y = 59 in the first round and 60 in the next, so the rectangle differs at
    // each call.
    for (int i = 0; i < kContainers; ++i) windows[size_t(i)]->SetRect(GeRect{0, float(i) * 20.0f - shift, 200, 20});
  }
}
BENCHMARK(BM_SetRect50);

}  // namespace
