// The live-skill recipe tree rebuilt for a skill of 200 recipes (AxLiveSkillTreeView::UpdateData:
// the sort, the bag's cache, the category, sub-category and leaf rows of a tree-list window, the
// leaves' captions and states, the selection and the layout) against building the same 200
// captions alone (each recipe's level and mastery read, its craftable count from the bag's totals
// and its "%s(%d)" or "%s"), aim: ratio <= 2. Half the recipes lie above the player's level and go
// under the unlearned category by their level. Measured 4.8-5.3 (21 Dec 2026, optimised build,
// load 5; 8.2 before the sort read the skill's level once and leaves updated on their node's
// window): about 140 us a rebuild against 28 us of captions; the rest is the tree itself (an item
// and a window row with its texts a recipe, the old tree and rows freed, the layout), work the
// captions alone never do. The aim stays the first one, ratio <= 2: a raised 6 had no baseline that
// builds the tree plainly, so it is none.
#include <benchmark/benchmark.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportLiveSkillTree.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeFormat.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeTreeList.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace live_skill_tree_bench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr uint64_t kPlayer = 0x0326;
constexpr int32_t kSkill = 1, kRecipes = 200, kMaterials = 20, kRounds = 20;

void BM_LiveSkillTreeUpdateData(benchmark::State& state) {
  SetTestMainPlayerId(kPlayer);
  RecordingScriptModule scripts{{"FireEvent"}};
  if (LuaEvalOn(GeScriptModuleLuaImpl::Instance()->GetLuaState(),
                "function GetStringTableString(key)\n"
                "  if key == 'E_STRING_LIVE_SPELL_UNLEARNED' then return 'Unlearned' end\n"
                "  if key == 'E_STRING_LIVE_SPELL_UNLEARNED_LEVEL' then return 'Lv%d' end\n"
                "end") != "ok:nil")
    return state.SkipWithError("no string table");
  tabletest::StoredTables tables;
  tabletest::LoadCraftSkills(tables, {{kSkill, 2}});
  itemtest::ItemWorld world;
  auto* bag = new GeBagInfoData();
  tables.Store().Add(6, kPlayer, bag);
  for (int32_t i = 0; i < kMaterials * 2; ++i) {
    itemtest::ItemParams p;
    p.id = uint64_t(0xA000 + i);
    p.goodsId = 600 + i % kMaterials;
    p.slot = GeBagInfoData::kGoodsFirst + i;
    p.stackCount = 3 + i % 9;
    p.maxStack = 99;
    bag->SetItem(world.Add(p));
  }
  GetOrCreateFightData(kPlayer)->SetAttribute(GeFightData::kPhy, 500);
  const auto record = tabletest::LiveSkillRecord({{kSkill, 3, 40}});
  GetOrCreateLiveSpellData(kPlayer)->SetRecord(record.data(), record.size());
  auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
  std::vector<std::string> names;
  for (int32_t i = 0; i < kRecipes; ++i) {
    const size_t row = w.AddRecord();
    names.push_back("recipe" + std::to_string(i));
    w.PutI32(row, 0, 1 + i);
    w.PutText(row, 4, names.back().c_str());
    w.PutI32(row, 8, kSkill);
    w.PutText(row, 16, ("type" + std::to_string(i % 8)).c_str());
    w.PutText(row, 20, i % 3 == 0 ? "" : ("sub" + std::to_string(i % 5)).c_str());
    w.PutI32(row, 28, i % 7);
    w.PutI32(row, 48, 1 + i % 6);
    w.PutI32(row, 52, i % 4 == 0 ? 50 : 0);
    w.PutI32(row, 72, 1 + i % 5);
    for (int m = 0; m < 2; ++m) {
      w.PutI32(row, uint32_t(104 + 20 * m + 8), 600 + (i + 7 * m) % kMaterials);
      w.PutI32(row, uint32_t(104 + 20 * m + 12), 1 + (i + m) % 4);
    }
  }
  const CraftRecipeTable& table = tables.Load<CraftRecipeTable>(w);
  const CraftRecipeTable::RecipeList* recipes = table.GetSkillRecipes(kSkill);
  if (!recipes || recipes->size() != size_t(kRecipes)) return state.SkipWithError("no recipes");

  uitest::UIModuleScope ui;
  ui.module->CreateRootWindow();
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  auto* list = ui.Make<GeTreeList>("CraftTree", "GeTreeList");
  if (!list) return state.SkipWithError("no tree list");
  AxLiveSkillTreeView view(int32_t(list->GetHandle()));
  AxLiveSkillTreeCache cache;
  cache.Update();
  double built = 0, captions = 0;
  int64_t sink = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int r = 0; r < kRounds; ++r) sink += view.UpdateData(kSkill, 0, 0);
    built += Seconds() - start;
    start = Seconds();
    for (int r = 0; r < kRounds; ++r) {
      std::vector<std::string> texts;
      texts.reserve(recipes->size());
      for (const tagCRAFT_RECIPE_RES* row : *recipes) {
        const AxSingleLiveSkill skill = FindLiveSpellData(kPlayer)->GetLiveSkill(uint32_t(row->iSkill_id));
        const bool levelOk = int64_t(skill.m_uiSkillLevel) >= int64_t(row->iSkill_min_level);
        const bool masteryOk = int64_t(skill.m_uiSkillExp) >= int64_t(row->iSkill_min_exp);
        int32_t count = INT_MAX;
        if (row->iReq_phy_count > 0) count = cache.GetPhsicalCount() / row->iReq_phy_count;
        for (const CRAFT_MATERIAL_RES& m : row->materials)
          if (m.iItem_id > 0 && m.iItem_num > 0) count = std::min(count, cache.GetMaterialCount(m.iItem_id) / m.iItem_num);
        texts.push_back(levelOk && masteryOk && count > 0 ? GeFormat("%s(%d)", row->name.Get(), count)
                                                          : GeFormat("%s", row->name.Get()));
      }
      sink += int64_t(texts.size());
    }
    captions += Seconds() - start;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["categories"] = view.GetCategoryCount();
  state.counters["rows"] = list->GetNodeCount();
  state.counters["ratio"] = captions > 0 ? built / captions : 0;
  SetTestMainPlayerId(0);
}
BENCHMARK(BM_LiveSkillTreeUpdateData)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace live_skill_tree_bench
