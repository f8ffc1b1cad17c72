// The shop's page of eight goods drawn from its lists (names, status and tip texts, flags) against
// filling the same eight slots with the finished icons and texts directly (aim: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/ShopLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace shop_page_bench {

// CPU time of the calling thread, so time spent preempted or asleep does not count. Only
// differences between two readings mean anything.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Refills per clock span: 50 between two readings keep the cost of the clock itself small against
// the work.
constexpr int kRounds = 50;
constexpr uint64_t kNpc = 77;
constexpr uint32_t kShop = 3;

void BM_ShopRefreshGoodsPage(benchmark::State& state) {
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // The size less one leaves the terminating NUL out of the parsed text.
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  RegisterHypertextFactories(ui.module->GetFactoryRegistry());
  // The layout is served from memory under the folder prefix registered above, so it must be in
  // place before the panel is added to the layer.
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + shoplayout::kFile, shoplayout::Text());
  ui.recorder->Define("GetStringTableString", "'?'");

  itemtest::ItemTables t;
  t.MainPlayer(0, 20);
  t.tables.Store().Add(6, itemtest::ItemTables::kPlayer, new GeBagInfoData());
  const int64_t money[GeMainPlayerData::kMoneyKinds] = {5000, 300};
  GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer)->SetMoney(0, AxIdType{}, money);
  std::vector<itemtest::GoodsRow> rows;
  for (int32_t id = 1; id <= 8; ++id) {
    rows.push_back({id, "药" + std::to_string(id)});
    rows.back().icon = "potion", rows.back().maxHold = 10;
  }
  t.LoadGoods(rows);
  ZQItemManager items;
  // The manager is a local registered by pointer, hence the reset to null at the end, before it
  // goes out of scope.
  SetItemManager(&items);
  {
    // The inner block destroys the layer while the item manager is still registered.
    ZQUILayer layer;
    SetCurrentUILayer(&layer);
    auto* panel = new ZQUIPanelShop();
    panel->SetLayout(shoplayout::kFile);
    if (!layer.AddPanel(panel)) return state.SkipWithError("the shop did not load");
    panel->SetNpc(kNpc);
    panel->SetShopId(kShop);
    SHOP_RSP_OPEN rsp{};
    // The NPC and shop ids repeat those just given to the panel, and item_num matches the count
    // passed to ApplyShopRsp.
    rsp.npc_rid = kNpc, rsp.shop_id = kShop, rsp.shop_type = E_SHOP_NORMAL, rsp.tax_rate = 1500, rsp.item_num = 8;
    for (uint32_t i = 0; i < 8; ++i) {
      // Ids 1 to 8 are the goods rows loaded above; prices run from 100 for the first to 107 for
      // the last.
      rsp.items[i].item_type = 2, rsp.items[i].item_id = i + 1, rsp.items[i].cost_num = 1;
      rsp.items[i].cost_info[0] = SHOP_ITEM_COST{E_SCT_MONEY, 1, 100 + i};
    }
    panel->ApplyShopRsp(rsp, 8);
    // What the page wrote, for the direct run.
    struct Slot {
      GeContainer* container;
      GeWindow* text;
      // Own copies of the texts, so the direct run does not depend on strings that a page refresh
      // may rewrite.
      std::string icon, shown, tip;
    };
    std::vector<Slot> slots;
    for (int32_t i = 0; i < 8; ++i) {
      ZQItem* item = panel->GoodsItemAt(i);
      GeContainer* c = panel->GetSlotWindow(i);
      GeWindow* w = panel->GetSlotText(i);
      if (!item || !c || !w) return state.SkipWithError("a slot is missing");
      slots.push_back({c, w, item->GetIcon(), w->GetText(), item->GetShopItem()->GetExtraInfo()});
    }
    double page = 0, direct = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int r = 0; r < kRounds; ++r) panel->RefreshGoodsPage();
      page += Seconds() - start;
      start = Seconds();
      for (int r = 0; r < kRounds; ++r)
        for (int32_t i = 0; i < 8; ++i) {
          Slot& s = slots[size_t(i)];
          s.container->SetGoods(uint64_t(i + 1), s.icon.c_str(), 0, 0);
          s.text->SetText(s.shown.c_str());
          s.container->SetGoodsTooltipText(s.tip.c_str());
        }
      direct += Seconds() - start;
    }
    // Both sums cover the same number of refills, so they divide directly: 3 ms against 2 ms gives
    // 1.5.
    state.counters["ratio"] = direct > 0 ? page / direct : 0;
    SetCurrentUILayer(nullptr);
  }
  SetItemManager(nullptr);
}
// Five passes of 50 rounds make 250 refills of the eight slots on each side. The reported time
// holds both sides together, so only the counter compares them.
BENCHMARK(BM_ShopRefreshGoodsPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace shop_page_bench
