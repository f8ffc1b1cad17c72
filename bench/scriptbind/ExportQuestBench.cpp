// The scripts' trace text of an open quest with six counters (AxGetQuestTrace) against building
// the same six objective lines natively with the quest mark-up (aim: at most 1.2 times); read the
// ratio of BM_QuestTrace_Export to BM_QuestTrace_Native.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "GameSource/AxGameScript/export/AxExportQuest.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/BenchTables.h"
#include "tools/rbin/RbinTableWriter.h"

namespace export_quest_bench {

// Builds one quest on first use and lets both benchmarks read it, so neither pays for the set-up
// inside its timed loop. The exported form starts from the quest's id, while the native one holds
// the instance already and joins its objective lines itself. Both add up the text sizes, which
// keeps the results in use.
constexpr int32_t kQuest = 1, kCounters = 6;

struct QuestBenchWorld : MainWorldState {
  QuestBenchWorld() { m_quests = new ZQQuestGlobalManager(); }
};

// The quest's row and its six counters, made once for the program's run.
const AxQuestInstance& TheQuest() {
  // The static's initialiser runs once. The store and the world are not deleted, so the returned
  // quest stays usable by whichever benchmark comes second.
  static const AxQuestInstance* quest = [] {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    platform::test::SetMessageBoxEcho(false);
    auto* store = new GeDataStorage();
    rbin::RbinTableWriter quests(*FindTableRowById(AxQuestTable::kTableId));
    const size_t r = quests.AddRecord();
    quests.PutI32(r, 0, kQuest);
    quests.PutText(r, 8, "采药");
    quests.PutI32(r, 12, 7);
    tabletest::AddBenchTable<AxQuestTable>(*store, quests);
    SetDataStorage(store);
    new QuestBenchWorld();
    AxQuestInstance* q = GetQuestInstance(kQuest);
    // No benchmark state is at hand here to report an error through, so a quest that cannot be
    // made ends the program.
    if (!q || !q->IsValid()) std::abort();
    // The second argument runs 0, 1, 2, 0, 1, 2 and the fifth 500 to 505; the flag after the text
    // is true for the last counter alone.
    for (int32_t i = 0; i < kCounters; ++i)
      q->SetRequirement(i, i % 3, 2, 4, 500 + i, "采<RED,草药>" + std::to_string(i), i == kCounters - 1, false);
    q->SetStatus(QUEST_STATUS_OPEN);
    return q;
  }();
  return *quest;
}

void BM_QuestTrace_Export(benchmark::State& state) {
  // Called for its effect: the export finds the quest by id, so it must exist before the loop.
  TheQuest();
  size_t bytes = 0;
  for (auto _ : state) bytes += AxGetQuestTrace(kQuest).size();
  benchmark::DoNotOptimize(bytes);
}

void BM_QuestTrace_Native(benchmark::State& state) {
  const AxQuestInstance& quest = TheQuest();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string style = QuestMarkup::StyleTag("E_STYLE_QUEST_CONTENT");
    std::string out;
    for (int32_t i = 0; i < kCounters; ++i) out += QuestMarkup::ObjectiveLine(&quest, i, style, "  ", true);
    bytes += out.size();
  }
  benchmark::DoNotOptimize(bytes);
}

}  // namespace export_quest_bench

BENCHMARK(export_quest_bench::BM_QuestTrace_Export);
BENCHMARK(export_quest_bench::BM_QuestTrace_Native);
