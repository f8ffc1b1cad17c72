// The scripts' window functions against the interface module's own calls: 1000 windows found by
// name and shown or hidden through AxGetWindow + AxSetWindowVisible (handle resolved, proxy
// asked) against FindWindow + SetVisible on the window (aim: ratio <= 1.2).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxWindowCoreFunctions.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"

namespace {

// Two benchmarks do the same job on equal sets of 1000 named windows, once through the
// script-facing functions and once through the module and window objects. Each builds its own
// WindowBench, looks every window up by name in each iteration, sets its visibility and counts the
// hits.
constexpr int kWindows = 1000;

struct WindowBench {
  WindowBench() {
    ui = std::make_unique<uitest::UIModuleScope>();
    GeWindow* root = ui->module->CreateRootWindow();
    for (int i = 0; i < kWindows; ++i) {
      names.push_back("BenchWindow" + std::to_string(i));
      root->AddChild(ui->Make(names.back().c_str()));
    }
  }
  // Declared before the names, so it is destroyed after them.
  std::unique_ptr<uitest::UIModuleScope> ui;
  std::vector<std::string> names;
};

void BM_ScriptWindowFunctions(benchmark::State& state) {
  WindowBench b;
  bool visible = false;
  int64_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : b.names) {
      const uint32_t handle = AxGetWindow(name.c_str());
      AxSetWindowVisible(handle, visible);
      found += handle != 0;
    }
    // Passes alternate between hiding and showing, so from the second pass on each call asks for a
    // real change.
    visible = !visible;
  }
  // Every pass must find all the windows: 3 iterations need 3000 hits, otherwise the timing is
  // reported as an error.
  if (found != int64_t(state.iterations()) * kWindows) state.SkipWithError("a window was not found");
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_ScriptWindowFunctions);

void BM_ModuleWindowCalls(benchmark::State& state) {
  WindowBench b;
  GeUIModuleImpl* module = b.ui->module;
  bool visible = false;
  int64_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : b.names) {
      GeWindow* w = module->FindWindow(name.c_str(), "");
      if (w) w->SetVisible(visible);
      // Counted as in the script benchmark, so both loops carry the same bookkeeping.
      found += w != nullptr;
    }
    visible = !visible;
  }
  if (found != int64_t(state.iterations()) * kWindows) state.SkipWithError("a window was not found");
  state.SetItemsProcessed(state.iterations() * kWindows);
}
BENCHMARK(BM_ModuleWindowCalls);

}  // namespace
