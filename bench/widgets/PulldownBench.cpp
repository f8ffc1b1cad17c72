// A pull-down list given 1,000 entries and scrolled to their middle against the same list given 10
// entries and scrolled as far: bars are made and filled only for the entries in view, so the work
// follows the bars shown, not the entries (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "engine/modules/GeScriptModule.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeUIPulldown.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace pulldownbench {

// Two pull-down lists under one parent, set up by the same lambda, take turns inside each
// iteration, and the thread's CPU time spent on each is summed apart. The timer the framework
// prints covers both lists, so the figure to read is the counter made from the two sums. A script
// fixture starts first and ends last, because the lists' layout numbers come from Lua functions.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Bars 40 high with their parts, as the scripts give them.
const char* const kScripts =
    "local r = {0,0,200,40, 4,4,32,32, 2,2,36,36, 40,0,100,20, 40,20,100,20, 150,0,40,20,\n"
    "           10,40,180,0, 0,0,0,0, 40,20,100,20, 4,0,0,0, 170,10,20,20}\n"
    "function GetPulldownPosotion(k) return r[k + 1] end\n"
    "function GetPulldownNormalStyle(i) return 'Default' end\n";

// Each entry carries two rewards, and each tenth one is finished: 100 of 1,000, but only the last
// (i = 9) of 10.
std::vector<GeUIPBEntry> Entries(int n) {
  std::vector<GeUIPBEntry> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    GeUIPBEntry& e = out[static_cast<size_t>(i)];
    e.KeyLow = i;
    e.MainTitle = "Entry " + std::to_string(i);
    e.OtherTitle = "Chapter";
    e.PointText = std::to_string(i);
    e.Rewards = {{"+5", "five"}, {"+10", "ten"}};
    e.Finished = i % 10 == 9;
  }
  return out;
}

// The script text is put in the memory file source before Init, and the module is destroyed before
// the files are cleared. Declare this ahead of the windows, so that reverse destruction ends them
// while the scripts still run.
struct ScriptsOn {
  ScriptsOn() {
    StartEngineMemory();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", kScripts);
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
  }
  ~ScriptsOn() {
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
};

void BM_PulldownEntriesAndScroll(benchmark::State& state) {
  ScriptsOn scripts;
  uitest::UIModuleScope ui;
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  GeWindow* holder = ui.module->CreateAndRegisterWindow("GeStaticImage", "Holder", "");
  // Both lists get the same 200 x 200 view, which five 40-high bars fill, so only the number of
  // entries differs.
  const auto make = [&](const char* name) {
    auto* list = static_cast<GeUIPulldown*>(ui.module->CreateAndRegisterWindow("GeUIPulldown", name, ""));
    holder->AddChild(list);
    list->SetRect(GeRect{0, 0, 200, 200});
    list->SetCacheCount(8);
    list->OnLoaded();
    return list;
  };
  GeUIPulldown* many = make("Many");
  GeUIPulldown* few = make("Few");
  // Built ahead of the loop, so making the strings is in neither sum.
  const std::vector<GeUIPBEntry> thousand = Entries(1000), ten = Entries(10);
  double manyTime = 0, fewTime = 0;
  for (auto _ : state) {
    double start = Now();
    many->SetEntries(thousand);
    // The range is asked for after SetEntries, so it belongs to the entries just given.
    many->SetScrollPos(many->GetScrollRange() * 0.5f);
    manyTime += Now() - start;
    start = Now();
    few->SetEntries(ten);
    few->SetScrollPos(few->GetScrollRange() * 0.5f);
    fewTime += Now() - start;
    benchmark::DoNotOptimize(many->GetVisibleBars().size() + few->GetVisibleBars().size());
  }
  state.counters["bars_1000"] = double(many->GetChildCount());
  state.counters["ratio_to_10_entries"] = manyTime / fewTime;  // aim <= 3
}
BENCHMARK(BM_PulldownEntriesAndScroll)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace pulldownbench
