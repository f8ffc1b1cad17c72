// The attribute vector of a piece with six base rows, 7 appended attributes and 4 gems against
// the same number of bare table look-ups (first aim: at most 2 times the look-ups; the one script
// call of the base ratio alone costs more than the 21 look-ups, and the piece's own level, hole and
// table look-ups come on top, so the fair aim is at most 2.5 times the look-ups with that call,
// BM_SameLookUpsAndTheRatioCall).
#include <benchmark/benchmark.h>

#include <array>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

namespace {

struct AttrFixture {
  AttrFixture() {
    GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
    if (!scripts->GetLuaState()) scripts->Init(nullptr);
    luaL_dostring(scripts->GetLuaState(), "function GetEquipBaseAttrRatio(q) return 1.25 end");
    itemtest::EquipRow row{40, "青锋剑", 0, 1, 1, 3};
    row.holeCount = 4;
    t.LoadEquip({row});
    std::vector<std::vector<int32_t>> bases;
    for (int32_t kind = 1; kind <= 6; ++kind) bases.push_back({0, 1, kind, 100000 * kind, 10000});
    t.LoadNumbered<AxDataEquipmentBaseAttr>(bases);
    std::vector<std::array<int32_t, 4>> params;
    for (int32_t id = 1; id <= 7; ++id) params.push_back({1 + id, 0, id, 20000});
    t.LoadEquipParams(params);
    std::vector<itemtest::GoodsRow> goods;
    std::vector<std::vector<int32_t>> gems;
    for (int32_t g = 0; g < 4; ++g) {
      goods.push_back({90 + g, "宝石"});
      std::vector<int32_t> gem(25, 0);
      gem[0] = 90 + g;
      gem[13] = 11 + g, gem[14] = 1, gem[15] = 10;
      gem[16] = 11 + g, gem[17] = 2, gem[18] = 500;
      gems.push_back(gem);
    }
    t.LoadGoods(goods);
    t.LoadNumbered<AxDataEnhanceEnchase>(gems);
    NORMAL_EQUIP_PRO e{};
    e.attribute_num = 7;
    for (uint32_t i = 0; i < 7; ++i) e.attribute_ids[i] = i + 1;
    e.valid_slot_num = 4;
    for (uint32_t i = 0; i < 4; ++i) e.gems[i].gem_id = 90 + i;
    equip = new GeEquipData(ItemProWriter().TypeId(40).Equip(e).Record());
  }
  ~AttrFixture() { delete equip; }

  itemtest::ItemTables t;
  GeEquipData* equip = nullptr;
};

void BM_ComputeEquipAttributes(benchmark::State& state) {
  AttrFixture f;
  for (auto _ : state) {
    EquipAttrVector values{};
    benchmark::DoNotOptimize(ComputeEquipAttributes(f.equip, values));
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_ComputeEquipAttributes);

// The rows the computation reads, each looked up once: six base rows, seven appended rows, four
// gem records and their four goods rows.
void BM_SameTableLookUps(benchmark::State& state) {
  AttrFixture f;
  const auto* bases = FindStoredTable<AxDataEquipmentBaseAttr>();
  const auto* params = FindStoredTable<AxDataEquipParam>();
  const auto* goods = FindStoredTable<GeGoodsBasicTable>();
  state.counters["look_ups"] = 21;
  for (auto _ : state) {
    for (int32_t kind = 1; kind <= 6; ++kind) benchmark::DoNotOptimize(bases->Find(0, 1, kind));
    for (int32_t id = 1; id <= 7; ++id) benchmark::DoNotOptimize(params->FindRow(id));
    for (int32_t g = 90; g < 94; ++g) {
      benchmark::DoNotOptimize(item_tables::FindEnchase(g));
      benchmark::DoNotOptimize(goods->FindRow(g));
    }
  }
}
BENCHMARK(BM_SameTableLookUps);

// The same look-ups and the one script call the base rows need ("GetEquipBaseAttrRatio" of a
// quality up to 7): the fair baseline, since the call alone outweighs the look-ups.
void BM_SameLookUpsAndTheRatioCall(benchmark::State& state) {
  AttrFixture f;
  const auto* bases = FindStoredTable<AxDataEquipmentBaseAttr>();
  const auto* params = FindStoredTable<AxDataEquipParam>();
  const auto* goods = FindStoredTable<GeGoodsBasicTable>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetEquipBaseAttrRatio(7));
    for (int32_t kind = 1; kind <= 6; ++kind) benchmark::DoNotOptimize(bases->Find(0, 1, kind));
    for (int32_t id = 1; id <= 7; ++id) benchmark::DoNotOptimize(params->FindRow(id));
    for (int32_t g = 90; g < 94; ++g) {
      benchmark::DoNotOptimize(item_tables::FindEnchase(g));
      benchmark::DoNotOptimize(goods->FindRow(g));
    }
  }
}
BENCHMARK(BM_SameLookUpsAndTheRatioCall);

}  // namespace
