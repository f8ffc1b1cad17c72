// Saving the machine's options: the store's SaveAll over its 49 items with two changed, against
// writing the same two values to the same file directly, in the same run (aim: at most 2 times).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <string>

#include "engine/config/GeIniDocument.h"
#include "engine/modules/GeOptionSet.h"

namespace {

double OptionNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_OptionSaveAll(benchmark::State& state) {
  OverrideOptionStoreModules(true);  // nothing to push into
  GeOptionSet* set = GeOptionSet::Instance();
  set->LoadGroup(GOG_COMMON);
  set->GetOption(53)->SetInt(1);
  set->GetOption(22)->SetValue("4");
  double store = 0, direct = 0;
  for (auto _ : state) {
    double t0 = OptionNow();
    set->SaveAll();
    store += OptionNow() - t0;
    t0 = OptionNow();
    GeIniDocument doc;
    doc.SetValue("UserOption", "GOT_AUDIO_BACKGROUND", "4");
    doc.SetValue("UserOption", "GOT_GAME_LOCK_SKILLPANEL", "1");
    benchmark::DoNotOptimize(doc.SaveUserFile("SystemOptionDirect", true));
    direct += OptionNow() - t0;
  }
  state.counters["ratio_to_direct"] = direct > 0 ? store / direct : 0.0;
  GeOptionSet::Release();
  OverrideOptionStoreModules(false);
  std::remove("systemoption.dat");
  std::remove("systemoptiondirect.dat");
}
BENCHMARK(BM_OptionSaveAll);

}  // namespace
