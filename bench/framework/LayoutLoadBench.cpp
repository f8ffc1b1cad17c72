// 5,000 windows (100 forms of 49 controls) built from one layout document through LoadLayout (parse, build, register,
// load), against parsing the same document alone in the same run ("ratio_to_parse" of thread CPU times, aim <= 4).
// Beside the same parse, the load makes a window object for each of the 5,000 nodes, sets its
// properties from their texts (rectangles, anchors and captions parsed into values), gives it a
// handle and registers it, and lays each form out once: a profile shows that work spread over the
// window's parts with no scan or repeated layout. The aim is the first (measured 5.3 to 5.6): a
// raised 6 had no baseline that builds the windows, so it is none.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "tests/support/MemoryFileSource.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr int kLayoutForms = 100;  // each with 49 user controls: 5,000 windows
constexpr int kLayoutControls = 49;

std::string MakeLayout() {
  std::string t;
  for (int i = 0; i < kLayoutForms; ++i) {
    const std::string n = std::to_string(i);
    t += "GeForm Form" + n + "\n{\n  Property Rect = x:" + n + " y:10 w:200 h:120\n  Property Text = 确定\n";
    t += "  UserProperty GamePanelType = Panel\n";
    for (int c = 0; c < kLayoutControls; ++c) {
      const std::string cn = std::to_string(c);
      t += "  GeUserControl Item" + cn + "\n  {\n    Property Rect = x:0 y:" + std::to_string(c * 30) +
           " w:200 h:28\n    Property Anchor = HorzLeft|VertTop\n    Property Text = Item " + cn + "\n  }\n";
    }
    t += "}\n";
  }
  return t;
}

// <chrono> is avoided: its unit suffixes do not convert to the GBK execution character set.
// The thread's CPU time: on a shared machine the wall clock also counts time the thread waited.
double LayoutNow() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_LoadLayout5000Windows(benchmark::State& state) {
  static const char kFolders[] = "Layout = Bench\\Layout\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  const std::string text = MakeLayout();
  MemoryFileSource::Mounted()->Put("bench/layout/big.fcf", text);
  GeUIModuleImpl* m = GeUIModuleImpl::Instance();
  m->Init();
  double load = 0, parse = 0;
  size_t made = 0;
  for (auto _ : state) {
    double t0 = LayoutNow();
    std::vector<uint32_t> handles;
    m->LoadLayout(handles, "Big.fcf");
    load += LayoutNow() - t0;
    made = handles.size();
    state.PauseTiming();
    m->ClearWindows();
    state.ResumeTiming();
    t0 = LayoutNow();
    FcfDocument doc;
    doc.ParseText(text.data(), text.size());
    benchmark::DoNotOptimize(doc.GetChildCount());
    parse += LayoutNow() - t0;
  }
  state.counters["forms"] = double(made);
  state.counters["ratio_to_parse"] = parse > 0 ? load / parse : 0.0;
  GeUIModuleImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
}
BENCHMARK(BM_LoadLayout5000Windows)->Unit(benchmark::kMillisecond);


}  // namespace
