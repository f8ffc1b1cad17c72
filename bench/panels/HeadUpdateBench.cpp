// The head panel's update with the player's and the target's records unchanged (the refresh every
// 0.5 s compares their change counters) against reading those two counters directly (aim: ratio
// <= 2).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace head_update_bench {

// Builds a UI world with an in-memory head layout and two entity records, shows the head panel for
// them, then times repeated updates against bare counter reads with the same thread CPU clock. The
// layout file and both records must be in place before the panel is added and given its target.
// Nothing inside the timed loops writes to the records, so the updates meet unchanged counters.
// Teardown goes the other way: the current layer is cleared, the layer is destroyed, then the
// records are removed.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kSelf = 0x100000071ull, kTarget = 0x200000072ull;
constexpr int kRounds = 20000;

void BM_HeadPanelUpdate(benchmark::State& state) {
  // Static, so the memory manager starts once per process, and before the UI scope below is built.
  static NiStandardAllocator allocator;
  static const bool started = NiMemoryManager::Startup(&allocator);
  (void)started;
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // The minus one leaves out the array's terminating zero, which is not part of the document text.
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  RegisterHypertextFactories(ui.module->GetFactoryRegistry());
  // The path is the configured Layout folder plus the file name later given to SetLayout; the two
  // have to agree or the panel finds no layout.
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + worldlayouts::kShown[0].file,
                                   layoutmanifest::Write(worldlayouts::HeadManifest()));
  ui.recorder->Define("FireEvent");
  ui.recorder->Define("GetPlayerHeadIcon", "'head01.tga'");

  tabletest::StoredTables tables;
  SetTestMainPlayerId(kSelf);
  // Both records are created here and stay until the end, which the baseline's unchecked lookups
  // rely on.
  for (uint64_t id : {kSelf, kTarget}) {
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetName(id == kSelf ? "墨客" : "艄公");
    // These values give 70 of 100 HP and 20 of 50 MP, so the bars stand at 70 and 40 percent,
    // neither empty nor full.
    base->SetMaxHp(100);
    base->SetHp(70);
    base->SetMaxMp(50);
    base->SetMp(20);
  }
  {
    // This block ends the layer's life before the records are removed below.
    ZQUILayer layer;
    SetCurrentUILayer(&layer);
    auto* panel = new ZQUIPanelHead();
    panel->SetLayout(worldlayouts::kShown[0].file);
    if (!layer.AddPanel(panel)) return state.SkipWithError("the head layout did not load");
    panel->SetTarget(kTarget, false);
    for (int i = 0; i < 4; ++i) panel->Update(0.5f);  // drawn once, the bars at rest
    double update = 0, direct = 0;
    for (auto _ : state) {
      double start = Seconds();
      // The step equals the panel's 0.5 s refresh interval, so each call is due for the counter
      // comparison. A smaller step would let many calls pass without it and make the ratio look
      // better than it is.
      for (int i = 0; i < kRounds; ++i) panel->Update(0.5f);
      update += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < kRounds; ++i) {
        // The lookup is repeated in each round, so the baseline pays for finding both records as
        // well as for reading their counters.
        uint32_t counters = FindBaseInfoData(kSelf)->GetChangeCount() + FindBaseInfoData(kTarget)->GetChangeCount();
        benchmark::DoNotOptimize(counters);
      }
      direct += Seconds() - start;
    }
    state.counters["ratio"] = direct > 0 ? update / direct : 0;
    // The current-layer pointer refers to a local object and must be cleared before that object
    // goes out of scope.
    SetCurrentUILayer(nullptr);
  }
  for (uint64_t id : {kSelf, kTarget}) RemoveEntityData(id);
  // Puts the main player id back to 0, so that nothing after this benchmark refers to a removed
  // record.
  SetTestMainPlayerId(0);
}
BENCHMARK(BM_HeadPanelUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace head_update_bench
