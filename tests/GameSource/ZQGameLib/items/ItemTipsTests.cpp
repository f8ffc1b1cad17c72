// Item tooltips: the computed components, the equipment attribute blocks, the component registry
// and the tooltip kinds, over a layout script that echoes each query's key, handle and context.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/RecordingScriptModule.h"

using namespace itemtest;

namespace {

const char* const kLayoutScript = R"(
function GetEquipTipString(k, h, c) return "E[" .. k .. "," .. h .. "," .. c .. "]" end
function GetGoodsTipString(k, h, c) return "G[" .. k .. "," .. h .. "," .. c .. "]" end
function AxGetSKGMGoodsTipString(k, h, c) return "S[" .. k .. "," .. h .. "," .. c .. "]" end
function AxGetSkgmEquipTips(k, h) return "K[" .. k .. "," .. h .. "]" end
function GetTimeLimitTipString(l, e) return "T[" .. l .. "," .. e .. "]" end
function GetTipsLayout(k) if k == "GemIconSize" then return 24 end return k end
Ratios = {[2] = 1.5, [3] = 1e12}
function GetEquipBaseAttrRatio(i) return Ratios[i] or 1 end
function AxEquipBaseAttrName(n) return "B" .. n end
function AxGetSecondLevelAddAttrAffixName(t) return "A" .. t .. "=" end
function AxGetSKGMSecondLevelAddAttrAffixName(t) if t == 14 then return nil end return "S" .. t .. "=" end
function AxGetEquipAddAttrName(id) if id == 10 then return nil end return "G" .. id end
Guides = {}
function CheckItemHasGuide(h) return Guides[h] == true end
Layouts = {}
function AxGetTipsComponentConfigNum(name) local l = Layouts[name] return l and #l or 0 end
function AxGetTipsComponentConfigName(name, i) return Layouts[name][i + 1] end
)";

// The client string list: quality colours "Q0".."Q8" at 13..21.
const std::vector<std::string>* ClientStrings() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l(22, "-");
    for (int q = 0; q <= 8; ++q) l[size_t(13 + q)] = "Q" + std::to_string(q);
    return l;
  }();
  return &list;
}

struct TipsGoods {
  int32_t id;
  std::string name;
  std::string icon;
  int32_t type = 1;
  int32_t quality = 0;
  int32_t useType = 0;
  int32_t usesPerItem = 0;
  int32_t composeType = -1;  // no compose record
  int32_t flagC = 0;         // may be sold
  // Use record positions: {state, position id} twice; none when both states are 0.
  int32_t positions[2][2] = {};
};

// A script state with the echoing layout script, the tables and an item manager.
class TipsWorld {
public:
  TipsWorld() {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    EXPECT_EQ(luaL_dostring(L, kLayoutScript), 0);
    SetClientStringSource(&ClientStrings);
    SetItemManager(&manager);
  }
  ~TipsWorld() {
    AxItemTipsRegistry::Destroy();
    AxTipsComponentRegistry::Instance().Clear();
    SetItemManager(nullptr);
    SetClientStringSource(nullptr);
    SetOtherPlayerEquipSource(nullptr);
    SetOperateModeSource(nullptr);
  }

  void Lua(const std::string& code) {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << code;
  }

  void LoadGoods(const std::vector<TipsGoods>& rows) {
    rbin::RbinWriter basic(256);
    basic.DeclareTextField(kGoodsNameAt);
    basic.DeclareTextField(kGoodsIconAt);
    rbin::RbinWriter use(64), compose(16);
    for (const TipsGoods& g : rows) {
      const size_t r = basic.AddRecord();
      basic.PutI32(r, 0, g.id);
      basic.PutText(r, kGoodsNameAt, g.name);
      basic.PutText(r, kGoodsIconAt, g.icon);
      basic.PutI32(r, kGoodsTypeAt, g.type);
      basic.PutI32(r, kGoodsQualityAt, g.quality);
      basic.PutI32(r, kGoodsMaxAddAt, 99);
      basic.PutI32(r, kGoodsUseTypeAt, g.useType);
      basic.PutI32(r, 88, g.usesPerItem);
      basic.PutI32(r, kGoodsFlagsAt + 8, g.flagC);
      if (g.positions[0][0] || g.positions[1][0]) {
        basic.PutI32(r, 148, g.id);
        const size_t u = use.AddRecord();
        use.PutI32(u, 0, g.id);
        for (uint32_t p = 0; p < 2; ++p) {
          use.PutI32(u, kGoodsUseConditionsAt + kGoodsUseConditionSize * p, g.positions[p][0]);
          use.PutI32(u, kGoodsUseConditionsAt + kGoodsUseConditionSize * p + 4, g.positions[p][1]);
        }
      }
      if (g.composeType >= 0) {
        basic.PutI32(r, 208, g.id);
        const size_t c = compose.AddRecord();
        compose.PutI32(c, 0, g.id);
        compose.PutI32(c, 4, g.composeType);
      }
    }
    tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
    tabletest::PutTable("res_goods_condition.rbin", use.Build(false));
    tabletest::PutTable("res_goods_transfer.rbin", compose.Build(false));
    auto* table = new GeGoodsBasicTable();
    table->Load("res_goods_");
    t.tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);
  }

  // Stores an item in the manager and gives it a slot.
  template <class T>
  T* Keep(T* item, int32_t slot = -1) {
    manager.Add(item);
    item->SetSlot(slot);
    return item;
  }

  ItemTables t;
  RecordingScriptModule scripts;
  ZQItemManager manager;
};

ITEM_PRO EquipPro(int32_t table, NORMAL_EQUIP_PRO e = {}) {
  return ItemProWriter().TypeId(uint32_t(table)).Equip(e).Record();
}

template <class C>
std::string Build(const ZQItem* item, int32_t context) {
  C component;
  return component.BuildText(item, context);
}

using BuildFn = std::string (*)(const ZQItem*, int32_t);

TEST(ItemTips, ComputedComponentsWriteTheirExactMarkUp) {
  TipsWorld w;
  w.t.LoadEquip({{40, "剑"}});
  w.LoadGoods({{20, "药", "Icon_Drug", 1, 0, 3}, {21, "券", "", 1, 0, 0, 0, 1}, {22, "书", "", 1}, {23, "石", "", 1},
               {30, "马", "", 4}});
  ZQItem* sword = w.Keep(new GeEquipData(EquipPro(40)), 7);
  sword->SetHandle(5);
  ZQItem* loose = new GeEquipData(EquipPro(40));  // in no container
  std::unique_ptr<ZQItem> looseOwner(loose);
  NORMAL_GOODS_PRO stack{};
  stack.stack_count = 0;
  ZQItem* drug = w.Keep(new GeGoodsData(ItemProWriter().TypeId(20).Goods(stack).Record()), 3);
  ZQItem* compose = w.Keep(new GeGoodsData(21), 4);
  ZQItem* guided = w.Keep(new GeGoodsData(22), 5);
  ZQItem* plain = w.Keep(new GeGoodsData(23), 6);
  guided->SetHandle(77);
  w.Lua("Guides[77] = true");

  MOUNT_GOODS_PRO m{};
  std::memcpy(m.name, "小白", 4);
  m.gender = 3;
  m.speed = 7;
  m.bravery = 8;
  m.drop_down_rate = 9;
  std::unique_ptr<AxMountGoods> neuter(new AxMountGoods(ItemProWriter().TypeId(30).Mount(m).Record()));
  m.gender = 1;
  m.refine_count = 2;
  std::unique_ptr<AxMountGoods> refined(new AxMountGoods(ItemProWriter().TypeId(30).Mount(m).Record()));

  const struct {
    const char* what;
    BuildFn build;
    const ZQItem* item;
    int32_t context;
    std::string text;
  } cases[] = {
      {"equip header", &Build<AxTipsEquipPreInfo>, sword, 1, "\x01,40,7|"},
      {"equip header, context 2", &Build<AxTipsEquipPreInfo>, sword, 2, "\x01,0,7|"},
      {"equip header, no container", &Build<AxTipsEquipPreInfo>, loose, 1, "\x01,40,-1|"},
      {"goods header keeps its id", &Build<AxTipsGoodsPreInfo>, drug, 2, "\x02,20,3|"},
      {"soul-gem goods header", &Build<AxTipsSKGMGoodsPreInfo>, drug, 2, "\x03,0,3|"},
      {"bind", &Build<AxTipsBind>, sword, 1, "E[Bind,5,1]"},
      {"no bind line in context 12", &Build<AxTipsBind>, sword, 12, ""},
      {"gear score of equipment only", &Build<AxTipsEquipGS>, drug, 1, ""},
      {"gear score", &Build<AxTipsEquipGS>, sword, 3, "E[Gs,5,3]"},
      {"soul-gem text has no context", &Build<AxTipsSkgmTipAoyi>, sword, 3, "K[aoyi,5]"},
      {"used up in context 9", &Build<AxTipsNormalGoodsExtraInfo>, drug, 9, "<br><color|value=FFFF0000>该物品已消耗完！"},
      {"used up elsewhere", &Build<AxTipsNormalGoodsExtraInfo>, drug, 1, ""},
      {"not for sale", &Build<AxTipsPriceDesc>, drug, 1,
       "<br><anchor|value=2><style|value=EquipNormalStyle>该物品无法出售<anchor|value=0>"},
      {"line", &Build<AxTipsLine>, drug, 1, "<br>EquipTipLine"},
      {"no mount line for gender 3", &Build<AxTipsMountSex>, neuter.get(), 1, ""},
      {"mount sex", &Build<AxTipsMountSex>, refined.get(), 1,
       "<br><color|value=FFFFFFFF>性别<cursor|value=100,-1>雄性<reset>"},
      {"plain mount speed", &Build<AxTipsMountSpeed>, neuter.get(), 1,
       "<br><color|value=FFFFFFFF>速度<cursor|value=100,-1>7<reset>"},
      {"refined mount in quality 2", &Build<AxTipsMountStable>, refined.get(), 1,
       "<br><color|value=Q2>稳定<cursor|value=100,-1>9<reset>"},
      {"mount figures", &Build<AxTipsMountGoodsExtraInfo>, refined.get(), 1,
       "<br><color|value=FF00FF00>速度  7<br>被击下概率  9<br>"},
      {"mount name", &Build<AxTipsMountName>, refined.get(), 1,
       "TitleFont<cursor|value=10,8><color|value=Q0>小白DefaultFont"},
      {"right click: use", &Build<AxTipsRightFunc>, drug, 1,
       "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击使用道具<><br></style>"},
      {"right click: compose", &Build<AxTipsRightFunc>, compose, 1,
       "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击合成新物品<><br></style>"},
      {"right click: guide", &Build<AxTipsRightFunc>, guided, 1,
       "<style|value=V5_Tips_Equip_Text_Orange_B><br><<右键点击获得帮助<><br></style>"},
      {"right click: nothing", &Build<AxTipsRightFunc>, plain, 1, ""},
      {"right click: no goods row", &Build<AxTipsRightFunc>, sword, 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.build(c.item, c.context), c.text) << c.what;
  for (BuildFn build : {&Build<AxTipsBind>, &Build<AxTipsPriceDesc>, &Build<AxTipsEquipPreInfo>,
                        &Build<AxTipsRightFunc>, &Build<AxTipsSuitAttr>, &Build<AxTipsMountSpeed>})
    EXPECT_EQ(build(nullptr, 1), "") << "a null item gives nothing";
}

TEST(ItemTips, PricesRepairAndPositionsUseTheWorldsValues) {
  TipsWorld w;
  EquipRow row{40, "剑"};
  w.t.LoadEquip({row});
  w.t.LoadNumbered<AxGoodsSalePriceTable>({{20, 0, 1234567, 10000}});
  TipsGoods sold{20, "药"};
  sold.flagC = 1;
  w.LoadGoods({sold, {25, "家族采集", "", 1, 0, 5, 0, -1, 0, {{1, 300}, {2, 301}}}});
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t r = maps.AddRecord();
  maps.PutI32(r, 0, 9);
  maps.PutText(r, 24, "洛阳");
  w.t.tables.Load<AxMapInfoTable>(maps);
  auto paths = tabletest::StoredTables::Writer<GePathListTable>();
  for (auto [id, map, x, y] : std::vector<std::array<int32_t, 4>>{{300, 9, 100, 200}, {301, 8, 300, 400}}) {
    const size_t p = paths.AddRecord();
    paths.PutI32(p, 0, id);
    paths.PutI32(p, 16, map);
    paths.PutI32(p, 20, x);
    paths.PutI32(p, 24, y);
  }
  w.t.tables.Load<GePathListTable>(paths);

  const GeGoodsData drug(20);
  EXPECT_EQ(Build<AxTipsPriceDesc>(&drug, 1),
            "<br><style|value=EquipNormalStyle>出售价格 <style|value=V5_Bag_MoneyValue>1,234,567"
            "<img|file=Bag_V50.Bag_Money_Silver>");
  const GeGoodsData gathering(25);
  EXPECT_EQ(Build<AxTipsNormalGoodsPosInfo>(&gathering, 1),
            "<br><style|value=EquipGemStyle>隐约记录着:未知地图(300,400)")
      << "the second entry in use replaces the first; map 8 has no name";
  EXPECT_EQ(Build<AxTipsNormalGoodsPosInfo>(&drug, 1), "") << "not family gathering goods";

  NORMAL_EQUIP_PRO e{};
  e.durability = 1;
  const GeEquipData worn(EquipPro(40, e));
  EXPECT_EQ(Build<AxTipsEquipRepairPrice>(&worn, 1), "") << "no repair row, no mode";
}

TEST(ItemTips, MoneyAndQualityTexts) {
  EXPECT_EQ(AxFormatMoneyText(1234567, 0, true, false, false),
            "<style|value=V5_Glob_TextValue_Red_Left>1,234,567<img|file=Bag_V50.Bag_Money_Silver>");
  EXPECT_EQ(AxFormatMoneyText(5, 3, false, false, true),
            "5<img|file=Bag_V50.Bag_Money_Glod><img|file=Bag_V50.Bag_Money_GlodPaper>");
  EXPECT_EQ(AxFormatMoneyText(100, 1, true, true, false),
            "<style|value=V5_Bag_MoneyValue>100<img|file=Bag_V50.Bag_Money_SilverPaper>");
  EXPECT_EQ(AxFormatMoneyText(5, 4, true, true, false), "(ErrorType)");
  EXPECT_EQ(AxFormatMoneyText(-1, 2, false, false, false),
            "18,446,744,073,709,551,615<img|file=Bag_V50.Bag_Money_Glod>");
  EXPECT_EQ(AxFormatGroupedNumber(0), "0");
  EXPECT_EQ(AxFormatGroupedNumber(123456), "123,456");
  EXPECT_EQ(AxGetQualityText(3), "(null)") << "no client strings";
  SetClientStringSource(&ClientStrings);
  EXPECT_EQ(AxGetQualityText(3), "Q3");
  EXPECT_EQ(AxGetQualityText(12), "Q0");
  SetClientStringSource(nullptr);
}

}  // namespace
