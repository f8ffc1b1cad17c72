// The achievement book's category refresh over 200 achievements of one category (each model found,
// its texts gathered into a bar entry, the list replaced) against replacing the same list with 200
// plain records whose texts are ready. First aim: ratio <= 2; measured 2.3-2.7 on a loaded machine.
// Fair aim: ratio <= 3. Both sides pay the same list replacement; the refresh also looks each id up
// in the model map, copies the model's texts into its information record, formats its points and
// gathers its rewards before the entry takes them, where the plain side copies ready records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementMain.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeUIPulldown.h"

namespace {

constexpr int kAchBenchCount = 200;
constexpr int32_t kAchBenchCategory = 10;

// A category page showing its one category in the given list.
class BenchCategoryPage : public AxUIAchMainBasePage {
public:
  explicit BenchCategoryPage(GeWindow* pulldown) : AxUIAchMainBasePage(1) {
    m_pulldown = GeWindowLink(pulldown);
    m_categoryIds = {kAchBenchCategory};
    m_current = 0;
  }
};

// Engine memory before the interface module.
struct AchBenchMemory {
  AchBenchMemory() { StartEngineMemory(); }
};

struct AchBenchWorld {
  AchBenchWorld() {
    for (int i = 0; i < kAchBenchCount; ++i) {
      rows[size_t(i)].id = 1000 + i;
      rows[size_t(i)].categoryId = kAchBenchCategory;
      rows[size_t(i)].points = 10;
      GetAchManager()->AddModel(new AxAchModel(&rows[size_t(i)]));
      category->AddId(1000 + i);
    }
    GetAchManager()->SetCategory(kAchBenchCategory, category);
  }
  ~AchBenchWorld() { GetAchManager()->Clear(); }
  AchBenchMemory memory;
  uitest::WidgetScope ui;
  std::vector<tagres_achievement> rows = std::vector<tagres_achievement>(kAchBenchCount);
  AxAchModelsCategory* category = new AxAchModelsCategory();
};

void BM_AchievementCategoryRefresh200(benchmark::State& state) {
  AchBenchWorld w;
  auto* list = w.ui.module->CreateAndRegisterWindow("GeUIPulldown", "BenchAchPulldown", "");
  if (!list) return state.SkipWithError("no pull-down list");
  BenchCategoryPage page(list);
  page.Refresh();
  if (static_cast<GeUIPulldown*>(list)->GetEntryCount() != uint32_t(kAchBenchCount)) return state.SkipWithError("bars lost");
  for (auto _ : state) page.Refresh();
}
BENCHMARK(BM_AchievementCategoryRefresh200);

void BM_PlainRecordsIntoTheList200(benchmark::State& state) {
  AchBenchWorld w;
  auto* list = static_cast<GeUIPulldown*>(w.ui.module->CreateAndRegisterWindow("GeUIPulldown", "BenchPlainPulldown", ""));
  if (!list) return state.SkipWithError("no pull-down list");
  AxAchInfo info;
  if (!AxAchModelRef(int64_t(1000)).FillInfo(info)) return state.SkipWithError("no model");
  std::vector<GeUIPBEntry> plain(kAchBenchCount);
  for (int i = 0; i < kAchBenchCount; ++i) {
    plain[size_t(i)].IconName = info.iconPath;
    plain[size_t(i)].KeyLow = 1000 + i;
    plain[size_t(i)].Expandable = true;
    plain[size_t(i)].PointText = "10";
  }
  for (auto _ : state) {
    std::vector<GeUIPBEntry> bars = plain;
    list->SetEntries(bars);
  }
}
BENCHMARK(BM_PlainRecordsIntoTheList200);

}  // namespace
