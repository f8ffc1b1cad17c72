// The team window's tick over five member rows that did not change against reading the counters
// the rows compare (each member's base and figure change counters) directly (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/TeamLayout.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace team_list_bench {

// Builds a team of five and a loaded team window, then times the window's Tick against a plain
// loop over the same members' change counters. The shared setup runs in a fixed order: memory
// manager, script module, folders and widget factories, layout text, members, and only then the
// layer and its panel. Both sides are timed in turn within each iteration by thread CPU time, so
// the ratio compares work done and leaves out time spent waiting.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kFirst = 100;
// Many rounds lie between two clock readings, so the cost of reading the clock hardly weighs on
// either sum.
constexpr int kRounds = 2000;

void BM_TeamListTick(benchmark::State& state) {
  static NiStandardAllocator allocator;
  // Function-local statics: Startup runs once even if the benchmark function is entered again, and
  // the allocator outlives the call.
  static const bool started = NiMemoryManager::Startup(&allocator);
  (void)started;
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  RegisterHypertextFactories(ui.module->GetFactoryRegistry());
  // The sample's buttons come from its control sets; plain buttons stand in for them here.
  std::string layout = layoutmanifest::Write(teamlayout::Manifest());
  // The search resumes where the replacement begins; "GeButton" does not contain "CommonButton",
  // so each hit is consumed and the loop ends.
  for (size_t at = layout.find("CommonButton"); at != std::string::npos; at = layout.find("CommonButton", at))
    layout.replace(at, 12, "GeButton");
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + teamlayout::kFile, layout);
  for (const char* f : {"FireEvent", "AxDelBubble"}) ui.recorder->Define(f);

  tabletest::StoredTables tables;
  SetTestMainPlayerId(kFirst);
  TeamSystem* team = GetTeamSystem();
  team->ClearSession();
  for (uint64_t i = 0; i < 5; ++i) {
    TeamMemberEntry* entry = team->FindOrAddMember(kFirst + i);
    if (!entry) return state.SkipWithError("no member");
    entry->orderIndex = int32_t(i);
    // The first member, whose id is the main player's, gets -1; the other four get 0 to 3.
    entry->headPos = i == 0 ? -1 : int32_t(i - 1);
    entry->infoReceived = true;
    GeBaseInfoData* base = entry->BaseInfo();
    base->SetName("队员" + std::to_string(i));
    base->SetLevel(uint8_t(20 + i));
    base->SetCareer(uint32_t(i));
  }
  {
    ZQUILayer layer;
    SetCurrentUILayer(&layer);
    auto* panel = new ZQUIPanelTeamList();
    panel->SetLayout(teamlayout::kFile);
    if (!layer.AddPanel(panel)) return state.SkipWithError("the window did not load");
    ui.module->FindWindow("bgTeamForm", "")->SetVisible(true);
    panel->Tick();  // the rows are filled once; the measured ticks find them unchanged
    double tick = 0, direct = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int i = 0; i < kRounds; ++i) panel->Tick();
      tick += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < kRounds; ++i)
        for (int32_t row = 0; row < 5; ++row) {
          // The pointer is used untested, which relies on rows 0 to 4 matching the five members
          // added above.
          const TeamMemberEntry* entry = team->FindMemberByIndex(row, kTeamSelectMembers);
          uint32_t counters = entry->BaseInfo()->GetChangeCount() + entry->FigureInfo()->GetChangeCount();
          // Without this the sum would be unused and the compiler could drop the reads being
          // timed.
          benchmark::DoNotOptimize(counters);
        }
      direct += Seconds() - start;
    }
    state.counters["ratio"] = direct > 0 ? tick / direct : 0;
    // The layer is a local of this block, so the global pointer to it is cleared before it is
    // destroyed.
    SetCurrentUILayer(nullptr);
  }
  team->ClearSession();
  SetTestMainPlayerId(0);
}
BENCHMARK(BM_TeamListTick)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace team_list_bench
