// Item tooltips: the computed components, the equipment attribute blocks, the component registry
// and the tooltip kinds, over a layout script that echoes each query's key, handle and context.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/MarkupReadBack.h"
#include "tests/support/RecordingScriptModule.h"

using namespace itemtest;

namespace {

// The odd answers here are deliberate inputs for the tests: ratio 1e12 overflows an int32, and
// type 14 and attribute 10 have no name (nil). Guides and Layouts start empty and are filled by
// the tests through TipsWorld::Lua. Component indexes come in from 0, while Lua lists start at 1,
// hence i + 1. AxGetTipsComponentConfigNum also records the name it was asked for, so a test can
// check the order of the queries.
const char* const kLayoutScript = R"(
function GetEquipTipString(k, h, c) return "E[" .. k .. "," .. h .. "," .. c .. "]" end
function GetGoodsTipString(k, h, c) return "G[" .. k .. "," .. h .. "," .. c .. "]" end
function AxGetSKGMGoodsTipString(k, h, c) return "S[" .. k .. "," .. h .. "," .. c .. "]" end
function AxGetSkgmEquipTips(k, h) return "K[" .. k .. "," .. h .. "]" end
function GetTimeLimitTipString(l, e) return "T[" .. l .. "," .. e .. "]" end
function GetTipsLayout(k) if k == "GemIconSize" then return 24 end return k end
Ratios = {[2] = 1.5, [3] = 1e12}
function GetEquipBaseAttrRatio(i) return Ratios[i] or 2 end
function AxEquipBaseAttrName(n) return "B" .. n end
function AxGetSecondLevelAddAttrAffixName(t) return "A" .. t .. "=" end
function AxGetSKGMSecondLevelAddAttrAffixName(t) if t == 14 then return nil end return "S" .. t .. "=" end
function AxGetEquipAddAttrName(id) if id == 10 then return nil end return "G" .. id end
Guides = {}
function CheckItemHasGuide(h) return Guides[h] == true end
Layouts = {}
function AxGetTipsComponentConfigNum(name)
  LuaRecorder.Record("ConfigNum", name)
  local l = Layouts[name] return l and #l or 0
end
function AxGetTipsComponentConfigName(name, i) return Layouts[name][i + 1] end
)";

// The client string list: quality colours "Q0".."Q8" at 13..21.
const std::vector<std::string>* ClientStrings() {
  // Built once and kept for the whole run, so the pointer handed out stays valid after the call.
  // The 22 entries end exactly at quality 8, index 13 + 8 = 21; the entries before 13 hold "-".
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l(22, "-");
    for (int q = 0; q <= 8; ++q) l[size_t(13 + q)] = "Q" + std::to_string(q);
    return l;
  }();
  return &list;
}

// A goods row for the tooltip tests, filled by position: {20, "药", "Icon_Drug", 1, 0, 3, 5} is
// type 1, quality 0, use type 3 with 5 uses per item. It differs from itemtest::GoodsRow in
// carrying the compose type, a flag and the positions.
struct TipsGoods {
  int32_t id;
  std::string name;
  std::string icon = {};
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
  // The members are built before this body runs, so the recording script module and the manager
  // exist by the time the script is loaded and the manager is published.
  TipsWorld() {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    EXPECT_EQ(luaL_dostring(L, kLayoutScript), 0);
    SetClientStringSource(&ClientStrings);
    SetItemManager(&manager);
  }
  // Undoes the process-wide settings, so that the next test starts without them. The body runs
  // before the members are destroyed, so the global manager pointer is cleared while the manager
  // still exists. The portal endurance source is not reset here; a test that sets it has to clear
  // it itself.
  ~TipsWorld() {
    AxItemTipsRegistry::Destroy();
    AxTipsComponentRegistry::Instance().Clear();
    SetItemManager(nullptr);
    SetClientStringSource(nullptr);
    SetOtherPlayerEquipSource(nullptr);
    SetOperateModeSource(nullptr);
  }

  // Runs code in the same Lua state as the layout script, so it can fill Guides and Layouts or
  // replace whole functions. A script error fails the test and prints the code.
  void Lua(const std::string& code) {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << code;
  }

  // Writes three files, basic, use and compose, and loads them as one goods table. The goods id
  // doubles as the key of its use and compose records, so no separate keys are needed.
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
      // The flags are 4 bytes apart, so plus 8 is the third of them.
      basic.PutI32(r, kGoodsFlagsAt + 8, g.flagC);
      // Only the states decide whether there is a use record; a position id beside two zero states
      // would be dropped.
      if (g.positions[0][0] || g.positions[1][0]) {
        basic.PutI32(r, 148, g.id);
        const size_t u = use.AddRecord();
        use.PutI32(u, 0, g.id);
        for (uint32_t p = 0; p < 2; ++p) {
          // A position takes the first two fields of a use condition: the state, then 4 bytes
          // further the id of a path list entry.
          use.PutI32(u, kGoodsUseConditionsAt + kGoodsUseConditionSize * p, g.positions[p][0]);
          use.PutI32(u, kGoodsUseConditionsAt + kGoodsUseConditionSize * p + 4, g.positions[p][1]);
        }
      }
      // Compose type 0 still gets a record; only a negative value, the default -1, means none.
      if (g.composeType >= 0) {
        basic.PutI32(r, 208, g.id);
        const size_t c = compose.AddRecord();
        compose.PutI32(c, 0, g.id);
        compose.PutI32(c, 4, g.composeType);
      }
    }
    // The three files have to be put before Load, which finds them by their common prefix.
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
    // The item is added first and then given its slot. The same pointer comes back with its own
    // type, so a test can keep working on it. Slot -1, the default, is what the header components
    // print for an item in no container.
    manager.Add(item);
    item->SetSlot(slot);
    return item;
  }

  // Members are destroyed in reverse order: the manager first, then the script module, and the
  // tables last, so the tables outlive the items' manager.
  ItemTables t;
  RecordingScriptModule scripts;
  ZQItemManager manager;
};

// An equipment record with the given table id; without a second argument its equipment part is all
// zero, which means no gems, set or attributes.
ITEM_PRO EquipPro(int32_t table, NORMAL_EQUIP_PRO e = {}) {
  return ItemProWriter().TypeId(uint32_t(table)).Equip(e).Record();
}

template <class C>
std::string Build(const ZQItem* item, int32_t context) {
  // A fresh component for each call, so no state passes from one case to the next. As a template,
  // it gives each component a plain function of type BuildFn, which lets one table of cases mix
  // components.
  C component;
  return component.BuildText(item, context);
}

using BuildFn = std::string (*)(const ZQItem*, int32_t);

TEST(ItemTips, ComputedComponentsWriteTheirExactMarkUp) {
  TipsWorld w;
  w.t.LoadEquip({{40, "剑"}});
  // Each row serves one right-click case: 20 has use type 3, 21 has compose type 1, 22 is later
  // marked as guided, and 23 has none of these. Row 30, of type 4, is for the mounts.
  w.LoadGoods({{20, "药", "Icon_Drug", 1, 0, 3, 5}, {21, "券", "", 1, 0, 0, 0, 1}, {22, "书", "", 1}, {23, "石", "", 1},
               {30, "马", "", 4}});
  ZQItem* sword = w.Keep(new GeEquipData(EquipPro(40)), 7);
  // A fixed handle makes the echoed texts predictable, such as "E[Bind,5,1]".
  sword->SetHandle(5);
  // Never given to Keep, so it has no slot and its header prints -1; the unique_ptr below deletes
  // it.
  ZQItem* loose = new GeEquipData(EquipPro(40));  // in no container
  std::unique_ptr<ZQItem> looseOwner(loose);
  NORMAL_GOODS_PRO stack{};
  // A stack of 0 is what brings up the "used up" line, and that only in context 9.
  stack.stack_count = 0;
  ZQItem* drug = w.Keep(new GeGoodsData(ItemProWriter().TypeId(20).Goods(stack).Record()), 3);
  // Two items of 5 uses each make a maximum of 10, and use_count supplies the 3, hence "3/10" in
  // the uses-left case.
  stack.stack_count = 2;
  stack.use_count = 3;
  ZQItem* pile = w.Keep(new GeGoodsData(ItemProWriter().TypeId(20).Expire(100).Goods(stack).Record()), 2);
  ZQItem* compose = w.Keep(new GeGoodsData(21), 4);
  ZQItem* guided = w.Keep(new GeGoodsData(22), 5);
  ZQItem* plain = w.Keep(new GeGoodsData(23), 6);
  // Must match the key set in Guides on the next line, because CheckItemHasGuide looks the item up
  // by its handle.
  guided->SetHandle(77);
  w.Lua("Guides[77] = true");

  MOUNT_GOODS_PRO m{};
  // Copies 4 bytes, which is the whole name when each of its two characters takes two bytes in the
  // character set of the compiled strings.
  std::memcpy(m.name, "小白", 4);
  m.gender = 3;
  m.speed = 7;
  m.bravery = 8;
  m.drop_down_rate = 9;
  std::unique_ptr<AxMountGoods> neuter(new AxMountGoods(ItemProWriter().TypeId(30).Mount(m).Record()));
  // The first mount was built from the record as it stood above, so it keeps gender 3 and no
  // refinement. From here on the changes reach only the second mount.
  m.gender = 1;
  // The refine count picks the quality colour of the mount lines: 2 gives Q2, while the unrefined
  // mount gets the plain FFFFFFFF.
  m.refine_count = 2;
  std::unique_ptr<AxMountGoods> refined(new AxMountGoods(ItemProWriter().TypeId(30).Mount(m).Record()));

  // The headers read as a kind byte, the table id and the slot: "\x01,40,7|" is equipment 40 in
  // slot 7. The comma also ends the hex escape, which would otherwise swallow a following digit.
  // In context 2 the equipment header gives 0 for the id, while the goods header still gives 20.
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
      {"uses left", &Build<AxTipsGoodsUseTime>, pile, 1, "<br><color|value=FF00FF00>剩余次数  3/10"},
      {"no uses left of none", &Build<AxTipsGoodsUseTime>, drug, 1, ""},
      {"expiry", &Build<AxTipsItemExpireTime>, pile, 1, "T[0,100]"},
      {"no expiry", &Build<AxTipsItemExpireTime>, drug, 1, ""},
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
  // The label is printed with a failure, since the line number is the same for all the cases.
  for (const auto& c : cases) EXPECT_EQ(c.build(c.item, c.context), c.text) << c.what;
  // A spread of components that read different item data, so the null check is tried on equipment,
  // goods and mount texts alike.
  for (BuildFn build : {&Build<AxTipsBind>, &Build<AxTipsPriceDesc>, &Build<AxTipsEquipPreInfo>,
                        &Build<AxTipsRightFunc>, &Build<AxTipsSuitAttr>, &Build<AxTipsMountSpeed>})
    EXPECT_EQ(build(nullptr, 1), "") << "a null item gives nothing";
}

// A mount's name comes from the item record, which another player's link data fills: read back by
// the interface's parser it shows as written, and the tooltip's own tags are the only ones.
TEST(ItemTips, AMountNameFromLinkDataReadsBackAsWritten) {
  TipsWorld w;
  for (const std::string& name : markuptest::HostileNames()) {
    MOUNT_GOODS_PRO m{};
    // A name longer than the record's field cannot arrive in a record, so it is left out rather
    // than cut.
    if (name.size() > sizeof m.name) continue;
    // No terminator is copied. Shorter names end at the zeroed rest of the field, and a name of
    // exactly the field's size fills it without one.
    std::memcpy(m.name, name.data(), name.size());
    m.gender = 1;
    AxMountGoods mount(ItemProWriter().TypeId(30).Mount(m).Record());
    // Parsing the finished text, instead of comparing it with an escaped form, checks what a
    // player would see, however the name was escaped.
    const markuptest::ReadBack read = markuptest::Read(Build<AxTipsMountName>(&mount, 1));
    EXPECT_EQ(read.text, "TitleFont" + name + "DefaultFont") << name;
    // A tag smuggled in by a name would show up here as an extra entry. TitleFont and DefaultFont
    // are not in the list because the echoing script returns these keys as plain text.
    EXPECT_EQ(read.TagNames(), (std::vector<std::string>{"cursor", "color"})) << name;
  }
}

// Puts the price, position, portal and repair components over small tables. Most come in pairs:
// one item that gets the line and one that must get an empty text, or a source that is missing and
// then present.
TEST(ItemTips, PricesRepairAndPositionsUseTheWorldsValues) {
  TipsWorld w;
  EquipRow row{40, "剑"};
  w.t.LoadEquip({row});
  w.t.LoadNumbered<AxGoodsSalePriceTable>({{20, 0, 1234567, 10000}});
  TipsGoods sold{20, "药"};
  // Without this flag the price component writes the "cannot be sold" line and never shows the
  // price.
  sold.flagC = 1;
  w.LoadGoods({sold, {25, "家族采集", "", 1, 0, 5, 0, -1, 0, {{1, 300}, {2, 301}}}, {26, "罗盘"}, {27, "路引", "", 7},
               {28, "传送符", "", 9}});
  // Only map 9 has a name. Map 8 is used below without a row, to reach the "unknown map" text.
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t r = maps.AddRecord();
  maps.PutI32(r, 0, 9);
  maps.PutText(r, 24, "洛阳");
  w.t.tables.Load<AxMapInfoTable>(maps);
  auto paths = tabletest::StoredTables::Writer<GePathListTable>();
  // Positions lead here by id: goods 25 names entries 300 and 301, and the later one gives map 8
  // at (300,400).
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

  // A position item carries its map and coordinates in its own record, unlike goods 25, whose
  // position comes from the tables.
  auto position = [](int32_t table, uint32_t map) {
    POSITION_GOODS_PRO p{};
    p.map_id = map;
    p.pos_x = 1000;
    p.pos_y = 2000;
    return AxPositionGoods(ItemProWriter().TypeId(uint32_t(table)).Position(p).Record());
  };
  // The same map 9 is given to goods of type 1 and of type 7; type 7 shows the map name without
  // the coordinates.
  const AxPositionGoods compass = position(26, 9), unknown = position(26, 8), pass = position(27, 9);
  EXPECT_EQ(Build<AxTipsPosGoodsPosInfo>(&compass, 1), "<br><style|value=EquipGemStyle>隐约记录着:洛阳(1000,2000)");
  EXPECT_EQ(Build<AxTipsPosGoodsPosInfo>(&unknown, 1), "<br><style|value=EquipGemStyle>隐约记录着:未知地图(1000,2000)");
  EXPECT_EQ(Build<AxTipsPosGoodsPosInfo>(&pass, 1), "<br><style|value=EquipGemStyle>隐约记录着:洛阳") << "type 7";

  const GeGoodsData portal(28);
  EXPECT_EQ(Build<AxTipsPortalEndure>(&portal, 1), "") << "no portal system";
  // The source fills both numbers and returns true; they are shown as given, "3/10".
  SetPortalEndureSource([](int32_t& current, int32_t& maximum) {
    current = 3;
    maximum = 10;
    return true;
  });
  EXPECT_EQ(Build<AxTipsPortalEndure>(&portal, 1), "<br><style|value=EquipEndureStyle>耐久度: 3/10");
  EXPECT_EQ(Build<AxTipsPortalEndure>(&drug, 1), "") << "not of type 9";
  // Needed here because the TipsWorld destructor leaves this source alone, and a later test would
  // still see 3/10.
  SetPortalEndureSource(nullptr);

  // Repair: part 1, level 4, maximum 128; half lost costs 150 in money kind 1, in operate mode 1.
  w.t.LoadEquip({{11, "盔", 0, 1, 1, 4, 128}});
  // LoadNumbered puts index i at byte 4 * i, so repair[13] lands at byte 52. The first field, 4,
  // matches the attribute level of the helmet above.
  std::vector<int32_t> repair(50, 0);
  repair[0] = 4;
  repair[2] = 10000;
  repair[3] = 200;
  repair[13] = 5000;
  w.t.LoadNumbered<AxEquipRepairPrice>({repair});
  w.t.MainPlayer(0, 10);
  NORMAL_EQUIP_PRO e{};
  // 64 of the maximum 128, so half the durability is lost.
  e.durability = 64;
  const GeEquipData worn(EquipPro(11, e));
  // No operate mode source is set yet, which counts as mode 0; the price appears only once the
  // mode is 1.
  EXPECT_EQ(Build<AxTipsEquipRepairPrice>(&worn, 1), "") << "operate mode 0";
  SetOperateModeSource([] { return 1; });
  EXPECT_EQ(Build<AxTipsEquipRepairPrice>(&worn, 1),
            "<br>修理价格 <style|value=V5_Bag_MoneyValue>150<img|file=Bag_V50.Bag_Money_SilverPaper>");
  // Equal to the maximum in the equipment row, so nothing is lost and the line disappears even in
  // mode 1.
  e.durability = 128;
  const GeEquipData whole(EquipPro(11, e));
  EXPECT_EQ(Build<AxTipsEquipRepairPrice>(&whole, 1), "") << "nothing to repair";
}

// Runs without a TipsWorld, so it starts with no client strings and has to set and clear that
// source itself.
TEST(ItemTips, MoneyAndQualityTexts) {
  // The third argument turns the style tag on and the fourth chooses which: false gives the red
  // style, true the bag style, as the third call shows. Kind 0 is drawn with the silver image.
  EXPECT_EQ(AxFormatMoneyText(1234567, 0, true, false, false),
            "<style|value=V5_Glob_TextValue_Red_Left>1,234,567<img|file=Bag_V50.Bag_Money_Silver>");
  EXPECT_EQ(AxFormatMoneyText(5, 3, false, false, true),
            "5<img|file=Bag_V50.Bag_Money_Glod><img|file=Bag_V50.Bag_Money_GlodPaper>");
  EXPECT_EQ(AxFormatMoneyText(100, 1, true, true, false),
            "<style|value=V5_Bag_MoneyValue>100<img|file=Bag_V50.Bag_Money_SilverPaper>");
  // Kinds 0 to 3 appear in the other calls; 4 lies past them and gives an error text instead of an
  // image.
  EXPECT_EQ(AxFormatMoneyText(5, 4, true, true, false), "(ErrorType)");
  // The amount is handled as an unsigned 64-bit number, so -1 wraps to 2^64 - 1 and prints all
  // twenty digits.
  EXPECT_EQ(AxFormatMoneyText(-1, 2, false, false, false),
            "18,446,744,073,709,551,615<img|file=Bag_V50.Bag_Money_Glod>");
  EXPECT_EQ(AxFormatGroupedNumber(0), "0");
  EXPECT_EQ(AxFormatGroupedNumber(123456), "123,456");
  EXPECT_EQ(AxGetQualityText(3), "(null)") << "no client strings";
  SetClientStringSource(&ClientStrings);
  EXPECT_EQ(AxGetQualityText(3), "Q3");
  // 12 is outside the colours 0 to 8 and falls back to quality 0.
  EXPECT_EQ(AxGetQualityText(12), "Q0");
  SetClientStringSource(nullptr);
}

// ---- equipment attribute blocks

TEST(ItemTipsAttributes, BaseAttributesShowTheEnhancementBonusOnlyWhereTheSecondRowGains) {
  TipsWorld w;
  // Career 0; part 1 holds the rows, part 2 two zero rows; attribute level 3 (E = 3, P = 2).
  w.t.LoadEquip({{40, "剑", 0, 1, 1, 3}, {41, "冠", 0, 2, 1, 3}});
  // The columns are career, part, type, base and growth, in units of 1/10000. The first row gives
  // 10 + 4 = 14 at E and 10 + 3 = 13 at P. Rows 1 and 2 share one line, as do 3 and 4, with the
  // second row's value written first; row 5 stands alone.
  w.t.LoadNumbered<AxDataEquipmentBaseAttr>({{0, 1, 1, 100000, 10000},  // 14 at E, 13 at P
                                             {0, 1, 2, 200000, 0},      // 20 and 20: no bonus
                                             {0, 1, 3, 10000, 10000},   // 5 and 4
                                             {0, 1, 4, 20000, 10000},   // 6 and 5
                                             {0, 1, 5, 50000, 10000},   // 9 and 8
                                             {0, 2, 1, 0, 0},
                                             {0, 2, 2, 0, 0}});
  auto equip = [](int32_t table, uint8_t quality) {
    NORMAL_EQUIP_PRO e{};
    e.attribute_num = quality;  // the quality of equipment
    return GeEquipData(EquipPro(table, e));
  };
  const std::string s = "<br><style|value=EquipNormalStyle>";
  // With the bonus, the values at P are scaled and cut to whole numbers: row 4 gives 5 * 1.5 =
  // 7.5, so 7, and the gain of 1 gives 1.5, so (+1). Row 2 gains nothing, so its whole pair stays
  // unmarked. Without the bonus the values at E are used: 6 * 1.5 = 9 and 5 * 1.5 = 7.5, so "9-7".
  // Ratio 1e12 stops at 2147483647 instead of overflowing.
  const struct {
    int32_t table;
    uint8_t quality;  // the ratio index
    bool bonus;
    std::string text;
  } cases[] = {
      {40, 2, true, s + "B1 30-19" + s + "B3 7(+1)-6(+1)" + s + "B5 12(+1)<br>"},  // ratio 1.5
      {40, 2, false, s + "B1 30-21" + s + "B3 9-7" + s + "B5 13<br>"},
      {40, 3, false, s + "B1 2147483647-2147483647" + s + "B3 2147483647-2147483647" + s + "B5 2147483647<br>"},
      {41, 2, true, ""},  // both values 0
  };
  for (const auto& c : cases) {
    const GeEquipData item = equip(c.table, c.quality);
    // The two components read the same item and rows; only the first splits off the enhancement
    // bonus.
    EXPECT_EQ(c.bonus ? Build<AxTipsEquipBaseAttr>(&item, 1) : Build<AxTipsEquipSkgmBaseAttr>(&item, 1), c.text)
        << c.table << " " << int(c.quality) << " " << c.bonus;
  }
  // The script would answer 2 for 8 and -1, so the 1 shows that it was not asked. Indexes 0 and 7
  // have no entry in Ratios and get the script's 2.
  for (auto [index, ratio] : std::vector<std::pair<int32_t, float>>{{2, 1.5f}, {0, 2.0f}, {7, 2.0f}, {8, 1.0f}, {-1, 1.0f}})
    EXPECT_FLOAT_EQ(GetEquipBaseAttrRatio(index), ratio) << index << ": above 7 is 1 without asking";
  GeGoodsData goods(20);
  EXPECT_EQ(Build<AxTipsEquipBaseAttr>(&goods, 1), "");
}

TEST(ItemTipsAttributes, AppendedAttributesSkipTypesOutsideTwoToThirtySix) {
  TipsWorld w;
  w.t.LoadEquip({{40, "剑", 0, 1, 1, 3}});
  // type, base, id, growth
  w.t.LoadEquipParams({{1, 10000, 1, 0},
                                      {2, 10000, 2, 10000},  // 5 at E, 4 at P
                                      {36, 30000, 3, 0},
                                      {37, 10000, 4, 0},
                                      {5, -50000, 6, 0}});  // negative
  NORMAL_EQUIP_PRO e{};
  e.attribute_num = 6;
  // Ids 1 to 6, of which only 2 and 3 reach the text: types 1 and 37 are out of range, id 5 has no
  // row and id 6 comes out negative. The id is not the type; id 3 has type 36.
  for (uint32_t i = 0; i < 6; ++i) e.attribute_ids[i] = i + 1;  // 5 has no row
  const GeEquipData item(EquipPro(40, e));
  // Type 2 has 4 at P and gains 1 up to E, hence "4(+1)". Type 36 has no growth, so its 3 stands
  // without a bonus.
  EXPECT_EQ(Build<AxTipsAppendAttr>(&item, 1),
            "<br><style|value=EquipAppendAttrStyle>A2=4(+1)<br><style|value=EquipAppendAttrStyle>A36=3");

  // Soul-gem equipment: the attached sums join their types 11..15; 14 has no name.
  SHIKIGAMI_EQUIP_PRO k{};
  // At level 3, attribute 2 shows its full value, 1 + 4 = 5, without splitting off a bonus as
  // plain equipment does.
  k.sk_level = 3;
  k.attribute_num = 2;
  k.attribute_ids[0] = 2;
  k.attribute_ids[1] = 3;
  AxShikigamiEquip soul(ItemProWriter().TypeId(40).Shikigami(k).Record());
  EXPECT_EQ(Build<AxTipsSkgmAppendAttr>(&soul, 1),
            "<style|value=EquipAppendAttrStyle>S2= 5<br><style|value=EquipAppendAttrStyle>S36= 3");
  CHAT_OBJ_COMMON block{};
  block.type = 1;
  // Entry i belongs to type 11 + i. Only 4 (type 11) and 6 (type 13) are shown: 0 and -1 are not
  // positive, and type 14 has no name in the script, so its 7 is dropped.
  const int32_t sums[5] = {4, 0, 6, 7, -1};  // strength, endurance, intelligence, spirit, luck
  // The block is raw bytes, with the five sums in a row from byte 36, so they are copied in rather
  // than assigned.
  for (uint32_t i = 0; i < 5; ++i) std::memcpy(block.data + 36 + 4 * i, &sums[i], 4);
  soul.SetExtraInfo(block);
  EXPECT_EQ(Build<AxTipsSkgmAppendAttr>(&soul, 1),
            "<style|value=EquipAppendAttrStyle>S2= 5<br><style|value=EquipAppendAttrStyle>S36= 3"
            "<br><style|value=EquipAppendAttrStyle>S11=<tab|value=92>(+4)"
            "<br><style|value=EquipAppendAttrStyle>S13=<tab|value=92>(+6)");
  EXPECT_EQ(Build<AxTipsSkgmAppendAttr>(&item, 1), "") << "plain equipment";
}

TEST(ItemTipsAttributes, GemHolesNameTheirGemsAndMarkEmptyHoles) {
  TipsWorld w;
  EquipRow row{42, "甲"};
  row.holeCount = 5;
  w.t.LoadEquip({row});
  // The name is cut at its opening bracket, so "红宝石(三级)" shows as "红宝石". The second name has its
  // closing bracket first and is shown whole.
  w.LoadGoods({{90, "红宝石(三级)", "Gem_Red", 1, 3}, {92, "蓝)宝(石", "Gem_Blue", 1, 2}});
  std::vector<int32_t> enchase90(25, 0), enchase91(25, 0), enchase92(25, 0);
  enchase90[0] = 90;
  // From index 13 on, the attributes come in groups of three: id, kind and value. 7, 1, 30 reads
  // "G7 +30", while kind 2 adds a percent sign, so 8, 2, 5 reads "G8 +%5".
  for (int i : {13, 14, 15, 16, 17, 18}) enchase90[size_t(i)] = std::vector<int32_t>{7, 1, 30, 8, 2, 5}[size_t(i - 13)];
  enchase91[0] = 91;
  enchase91[13] = 7;
  enchase91[14] = 1;
  enchase92[0] = 92;
  // The second group names attribute 10, for which the script returns nil, so only "G9 +4" is
  // shown for this gem.
  for (int i : {13, 14, 15, 16, 17, 18}) enchase92[size_t(i)] = std::vector<int32_t>{9, 1, 4, 10, 1, 1}[size_t(i - 13)];
  w.t.LoadNumbered<AxDataEnhanceEnchase>({enchase90, enchase91, enchase92});
  NORMAL_EQUIP_PRO e{};
  e.valid_slot_num = 5;
  e.gems[0].gem_id = 90;
  // A gem without a goods row gives no line at all, not even the one for an empty hole; the two
  // empty lines in the expected text come from holes 1 and 4.
  e.gems[2].gem_id = 91;  // no goods row
  e.gems[3].gem_id = 92;
  const GeEquipData item(EquipPro(42, e));
  // The size 24 is the script's answer for GemIconSize.
  const std::string empty = "<br><img|size=24,24|file=Tips_V50.Prop_glob_Small><style|value=EquipGemStyle> 未镶嵌";
  const std::string red = "<br><img|size=24,24|file=Gem_Red|quality=Q3|goods=1|scale=1|showBG=0><style|value=GemTextStyle3> 红宝石:";
  // A gem with two attributes repeats its icon and name on both lines, which is why the red prefix
  // occurs twice for hole 0.
  EXPECT_EQ(Build<AxTipsGemEnchaseAttr>(&item, 1),
            "<anchor|value=32>" + red + "G7 +30" + red + "G8 +%5" + empty +
                "<br><img|size=24,24|file=Gem_Blue|quality=Q2|goods=1|scale=1|showBG=0><style|value=GemTextStyle2> "
                "蓝)宝(石:G9 +4" +
                empty + "<anchor|value=0><br>")
      << "hole 1 holds 0, hole 4 lies past the gem list; gem 10's name is missing";
  EquipRow bare{43, "靴"};
  w.t.LoadEquip({bare});
  const GeEquipData none(EquipPro(43));
  EXPECT_EQ(Build<AxTipsGemEnchaseAttr>(&none, 1), "") << "no holes";
}

// The suit rows: 9 has five parts, two count bonuses and three souls; 10 two parts and the souls.
void LoadSuits(ItemTables& t) {
  auto sets = tabletest::StoredTables::Writer<AxDataEquipSet>();
  const char* names[5] = {"头", "身", "手", "脚", "腰"};
  for (auto [id, name, parts, bonuses] :
       std::vector<std::tuple<int32_t, const char*, int, bool>>{{9, "天罡", 5, true}, {10, "地煞", 2, false}}) {
    const size_t r = sets.AddRecord();
    sets.PutI32(r, 0, id);
    sets.PutText(r, 4, name);
    // Part names sit in text columns 16 bytes apart from byte 16, so the fifth is at byte 80. Suit
    // 10 writes only two of them, and that makes it a suit of two parts.
    for (int p = 0; p < parts; ++p) sets.PutText(r, uint32_t(16 + 16 * p), names[p]);
    if (bonuses) {
      // Two groups of three: worn count, attribute type and value. With 3 parts worn type 7 gives
      // 10; with 5 parts type 8 gives 20.
      for (auto [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{308, 3}, {312, 7}, {316, 10}, {320, 5}, {324, 8}, {328, 20}})
        sets.PutI32(r, at, value);
    }
    sets.PutI32(r, 368, 3);
    // A soul takes 44 bytes: a number, then five pairs of type and value, one for each element
    // value 1 to 5. Types and values are built so that the text shows where they came from: soul 0
    // with element 2 is type 12, value 200; soul 1 with element 3 is type 23, value 30.
    for (uint32_t k = 0; k < 3; ++k) {
      sets.PutI32(r, 372 + 44 * k, int32_t(k + 1));
      for (uint32_t v = 1; v <= 5; ++v) {
        sets.PutI32(r, 372 + 44 * k + 4 + 8 * (v - 1), int32_t(10 * (k + 1) + v));  // type
        sets.PutI32(r, 372 + 44 * k + 8 + 8 * (v - 1), int32_t(v * (k == 0 ? 100 : 10)));
      }
    }
  }
  t.tables.Load<AxDataEquipSet>(sets);
  std::vector<EquipRow> rows;
  // The equipment ids are 50 + part, the same sum that WornSuitPart uses, so part 1 is item 51.
  for (int32_t part = 1; part <= 5; ++part) rows.push_back({50 + part, names[part - 1], 0, part});
  t.LoadEquip(rows);
}

// The source function captures nothing and reads this pointer at each call, so a test can switch
// containers without setting the source again.
GeInfoDataBase* g_otherEquip = nullptr;

// Makes one part of a suit and puts it both in the manager and in the container. Keep has to come
// first, because SetItem gets no slot of its own and the item must already carry it. The elements
// fill the first entries, one for each soul, and the rest stay 0. Callers release the container
// before it goes out of scope.
GeEquipData* WornSuitPart(TipsWorld& w, GeInfoDataBase& container, int32_t part, int32_t slot, uint32_t set,
                       std::vector<uint8_t> elements) {
  NORMAL_EQUIP_PRO e{};
  e.set_id = set;
  for (size_t i = 0; i < elements.size(); ++i) e.element_attributes[i] = elements[i];
  auto* item = w.Keep(new GeEquipData(EquipPro(50 + part, e)), slot);
  container.SetItem(item);
  return item;
}

TEST(ItemTipsAttributes, SuitCountsWornPartsAndLightsSoulsInOrder) {
  TipsWorld w;
  LoadSuits(w.t);
  GeFixedInfoData<20> other;
  g_otherEquip = &other;
  SetOtherPlayerEquipSource([] { return g_otherEquip; });
  // Three of the five parts, all with element 2 for soul 0 and nothing for the other two souls.
  GeEquipData* head = WornSuitPart(w, other, 1, 0, 9, {2});
  WornSuitPart(w, other, 2, 1, 9, {2});
  WornSuitPart(w, other, 3, 2, 9, {2});

  const std::string img = " <img|size=14,14|file=Tips_V50.Tips_Soul_";
  // A worn part shows its own element for soul 0, unlit because that soul is not active, and empty
  // icons for the souls without an element. The %s is filled in by the lambda below.
  const std::string wornPart = "<br><style|value=EquipSuitPartStyle>  %s [" + img + "Red_00> " + img + "Empty> " + img +
                               "Empty> <style|value=EquipSuitPartStyle>]";
  const std::string missingPart = "<br><style|value=EquipDisableStyle>  %s [" + img + "Empty> " + img + "Empty> " +
                                  img + "Empty> <style|value=EquipDisableStyle>]";
  // Takes the frame by value, so that the shared template keeps its %s for the next part.
  auto line = [](std::string frame, const char* name) { return frame.replace(frame.find("%s"), 2, name); };
  // In context 4 the worn parts come from the other player's container. Three parts light the
  // bonus for 3 and leave the one for 5 disabled; element 2 selects type 12 with 200 for soul 0.
  EXPECT_EQ(Build<AxTipsSuitAttr>(head, 4),
            "<br>EquipTipLine<br><style|value=EquipSuitNameStyle>天罡(3/5)" + line(wornPart, "头") +
                line(wornPart, "身") + line(wornPart, "手") + line(missingPart, "脚") + line(missingPart, "腰") +
                "<br><style|value=EquipAppendAttrStyle>(3) 套装：A7=10<br><style|value=EquipDisableStyle>(5) 套装：A8=20"
                "<br><style|value=EquipDisableStyle>命魂朱雀：A12=200<br>E[Sprite,0,2]")
      << "3 of 5 parts with value 2: soul 0 waits for the whole suit";

  // Suit 10, both parts worn: the soul lines by the parts' element values.
  const struct {
    std::vector<uint8_t> first, second;
    std::string souls;
    bool litIcon;
  } cases[] = {
      {{1, 3}, {2, 3},
       "<br><style|value=EquipDisableStyle>命魂青龙：A11=100<br>E[Sprite,0,1]"
       "<br><style|value=EquipDisableStyle>地魂白虎：A23=30<br>(套装的三魂属性需要依次激活)",
       false},
      {{1, 3}, {1, 3},
       "<br><style|value=EquipFiveElementStyle>命魂青龙：A11=100<br><style|value=EquipFiveElementStyle>地魂白虎：A23=30",
       true},
  };
  // In the first case soul 0 has elements 1 and 2, which differ, so it stays off and is shown by
  // the first part's element. Soul 1 agrees on 3 but has to wait for soul 0, and a line says so.
  // In the second case both agree, so both light up and the lit icon appears.
  for (const auto& c : cases) {
    GeFixedInfoData<20> pair;
    g_otherEquip = &pair;
    GeEquipData* first = WornSuitPart(w, pair, 1, 0, 10, c.first);
    WornSuitPart(w, pair, 2, 1, 10, c.second);
    const std::string text = Build<AxTipsSuitAttr>(first, 4);
    // substr below throws when its start lies past the end, and a shorter text would make the
    // subtraction wrap, so the test stops here first.
    ASSERT_GE(text.size(), c.souls.size());
    EXPECT_EQ(text.substr(text.size() - c.souls.size()), c.souls) << text;
    EXPECT_EQ(text.find("Blue_01") != std::string::npos, c.litIcon) << text;
    EXPECT_NE(text.find("地煞(2/2)"), std::string::npos);
    // Emptied while the container still exists; the items themselves were also added to the
    // manager.
    pair.ReleaseAll();
  }
  // The last container of the loop is gone by now, and the source would otherwise still return its
  // address.
  g_otherEquip = nullptr;

  // Outside the equipment contexts only the item itself counts; it needs the player's container.
  EXPECT_EQ(Build<AxTipsSuitAttr>(head, 1), "") << "no container of the player";
  w.t.MainPlayer(0, 10);
  // This container is what the component looks for: the same call that gave an empty text above
  // now counts the item itself, 1 of 5.
  w.t.tables.Store().Add(6, ItemTables::kPlayer, new GeBagInfoData());
  EXPECT_NE(Build<AxTipsSuitAttr>(head, 1).find("天罡(1/5)"), std::string::npos);
  EXPECT_EQ(Build<AxTipsSuitAttr>(head, 3).find("天罡(1/5)"), std::string::npos) << "context 3 counts the bag: none";
  other.ReleaseAll();
}

// ---- registry and tooltip kinds

int g_factoryDeaths = 0;
// Registered under the name of the bind component but makes a line component, so the type of the
// result tells which factory was used. The destructor count shows when the registry deletes a
// factory.
struct CountingFactory : ITipsComponentFactory {
  ~CountingFactory() override { ++g_factoryDeaths; }
  AxItemTipsComponent* Create() override { return new AxTipsLine; }
};

TEST(ItemTipsRegistry, FirstFactoryOfANameWinsAndEveryComponentIsRegistered) {
  TipsWorld w;
  AxTipsComponentRegistry& registry = AxTipsComponentRegistry::Instance();
  registry.Clear();
  // Set back to 0 so that the counts below also hold when the test is repeated in one run.
  g_factoryDeaths = 0;
  registry.Register("AxTipsBind", new CountingFactory);
  registry.Register("AxTipsBind", new CountingFactory);
  EXPECT_EQ(g_factoryDeaths, 1) << "the second is deleted at once";
  // The component belongs to the caller, hence the unique_ptr.
  std::unique_ptr<AxItemTipsComponent> made(registry.CreateComponent("AxTipsBind"));
  EXPECT_NE(dynamic_cast<AxTipsLine*>(made.get()), nullptr) << "the first factory creates";
  registry.RegisterFactories();
  // The counting factory already holds one of the 72 names, so the total is the same as without
  // it.
  EXPECT_EQ(registry.Size(), 72u);
  made.reset(registry.CreateComponent("AxTipsBind"));
  EXPECT_NE(dynamic_cast<AxTipsLine*>(made.get()), nullptr) << "still the first";
  // Reloading deletes the counting factory too, which makes the second death; after that the name
  // is free for the regular factory.
  registry.Reload();
  EXPECT_EQ(g_factoryDeaths, 2);
  size_t count = 0;
  const char* const* names = GetTipsComponentNames(count);
  ASSERT_EQ(count, 72u);
  EXPECT_STREQ(names[0], "AxTipsItemBackImage");
  EXPECT_STREQ(names[71], "AxTipsRightFunc");
  // Goes through the published list of names, so a name listed without a factory is reported by
  // name.
  for (size_t i = 0; i < count; ++i) {
    made.reset(registry.CreateComponent(names[i]));
    EXPECT_NE(made, nullptr) << names[i];
  }
  EXPECT_EQ(registry.CreateComponent("axtipsbind"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(registry.CreateComponent(nullptr), nullptr);
}

TEST(ItemTipsRegistry, KindsFollowTheScriptsLayouts) {
  TipsWorld w;
  w.t.LoadEquip({{40, "剑"}});
  w.LoadGoods({{20, "药"}});
  // Entry 500 points to equipment 40, which the lookup by configuration id further down relies on.
  w.t.LoadNumbered<AxEquipmentConfig>({{500, 40}});
  w.Lua(R"(Layouts.AxNormalEquipTips = {"AxTipsEquipPreInfo", "AxTipsBind", "NoSuchComponent", "AxTipsBind", "AxTipsLine"}
           Layouts.AxShopEquipTips = {"AxTipsEquipPreInfo"}
           Layouts.AxShopGoodsTips = {"AxTipsGoodsPreInfo", "AxTipsGoodsIcon"})");
  // The factories must be registered and the layouts set before the first Instance call, because
  // that call reads the layouts and creates the components.
  AxTipsComponentRegistry::Instance().RegisterFactories();
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  ASSERT_NE(tips, nullptr);
  std::vector<std::string> asked;
  for (const auto& call : w.scripts.Recorder().Calls("ConfigNum")) asked.push_back(call.args[0].text);
  // One query for each tooltip kind, in a fixed order, including kinds whose layout is missing and
  // counts 0.
  EXPECT_EQ(asked, (std::vector<std::string>{"AxNormalEquipTips", "AxSKGMEquipTips", "AxNormalGoodsTips",
                                             "AxPosGoodsTips", "AxDynamicGoodsTips", "AxMountGoodsTips",
                                             "AxSKGMGoodsTips", "AxShopEquipTips", "AxShopGoodsTips",
                                             "AxShopSKGMEquipTips", "AxShopMountGoodsTips", "AxShopSKGMGoodsTips",
                                             "AxGemsGoodsTips"}));
  ASSERT_NE(tips->FindKind(1), nullptr);
  EXPECT_EQ(tips->FindKind(1)->GetComponentCount(), 4u) << "Bind twice, the unknown name left out";
  // A name listed twice gets two components of its own, not one shared object.
  EXPECT_NE(tips->FindKind(1)->GetComponent(1), tips->FindKind(1)->GetComponent(2));

  GeEquipData* sword = w.Keep(new GeEquipData(EquipPro(40)), 7);
  GeEquipData* spear = w.Keep(new GeEquipData(EquipPro(40)), 8);
  const std::string& first = tips->GetTipsText(sword, 1);
  EXPECT_EQ(first, "\x01,40,7|E[Bind," + std::to_string(sword->GetHandle()) + ",1]E[Bind," +
                       std::to_string(sword->GetHandle()) + ",1]<br>EquipTipLine");
  // Writing the second text replaces the first, since both references name the same string. A
  // caller that needs an earlier text has to copy it. Context 12 also drops both bind lines.
  const std::string& second = tips->GetTipsText(spear, 12);
  EXPECT_EQ(&first, &second) << "one text per kind";
  EXPECT_EQ(first, "\x01,40,8|<br>EquipTipLine");
  const GeGoodsData drug(20);
  EXPECT_EQ(tips->GetTipsText(&drug, 1), "") << "a layout count of 0";
  // An item whose kind has no tooltip gives an empty text, as a null item does.
  const AxFakeEquip fake(40);
  EXPECT_EQ(tips->GetTipsText(&fake, 1), "") << "kind 9 has no tooltip";
  EXPECT_EQ(tips->GetTipsText(nullptr, 1), "");

  const size_t held = w.manager.GetCount();
  EXPECT_EQ(tips->GetTipsTextById(500, AxItemTipsRegistry::kByEquipConfig, 1), "\x01,40,-1|");
  // The upper 32 bits are set on purpose and must be ignored. The result is copied, because it is
  // read again after further calls.
  const std::string goods = tips->GetTipsTextById(0xFFFFFFFF00000000ull | 20, AxItemTipsRegistry::kByGoodsTable, 1);
  // The lookup builds a temporary item, which took the latest handle, so the counter read
  // afterwards is the handle in the text. Its slot is -1 because it lies in no container.
  EXPECT_EQ(goods, "\x02,20,-1|G[Icon," + std::to_string(ZQItemManager::GetHandleCounter()) + ",1]")
      << "the low 32 bits name the goods";
  EXPECT_EQ(w.manager.GetCount(), held) << "no temporary item is left behind";
  EXPECT_EQ(tips->GetTipsTextById(spear->GetHandle(), AxItemTipsRegistry::kByHandle, 1), "\x01,40,8|E[Bind," +
                std::to_string(spear->GetHandle()) + ",1]E[Bind," + std::to_string(spear->GetHandle()) + ",1]<br>EquipTipLine");
  // 4 is none of the three ways of lookup used above, so nothing is found even though the handle
  // is valid.
  EXPECT_EQ(tips->GetTipsTextById(spear->GetHandle(), 4, 1), "");
  EXPECT_EQ(tips->GetTipsTextById(0, AxItemTipsRegistry::kByEquipConfig, 1), "") << "no temporary item of id 0";
  // Removes only the global pointer; the manager and its items live on, and the pointer is put
  // back for the rest of the test.
  SetItemManager(nullptr);
  EXPECT_EQ(tips->GetTipsTextById(spear->GetHandle(), AxItemTipsRegistry::kByHandle, 1), "") << "outside the world";
  SetItemManager(&w.manager);

  w.Lua(R"(Layouts.AxNormalEquipTips = {"AxTipsLine", "AxTipsEquipPreInfo"})");
  ReloadTipsLayout();
  // The instance is fetched again instead of going through the tips pointer, which was taken
  // before the reload. The new order of the layout shows in the text.
  EXPECT_EQ(AxItemTipsRegistry::Instance()->GetTipsText(sword, 1), "<br>EquipTipLine\x01,40,7|");
  EXPECT_EQ(AxTipsComponentRegistry::Instance().Size(), 72u);
}

TEST(ItemTipsRegistry, SampleScriptsGiveEveryKindALayoutOfKnownComponents) {
  TipsWorld w;
  // The test runs name the source tree (GE_SOURCE_DIR).
  const char* root = std::getenv("GE_SOURCE_DIR");
  // Skipped, not failed, when the variable is unset or empty, since the script cannot be located
  // then.
  if (!root || !*root) GTEST_SKIP() << "the source tree is not known";
  std::ifstream file(std::string(root) + "/data/script/ItemTips.lua", std::ios::binary);
  std::stringstream source;
  source << file.rdbuf();
  // A file that cannot be opened leaves the stream empty, so this also catches a missing script.
  ASSERT_FALSE(source.str().empty());
  // Runs in the state that already holds the echoing script, so the functions it defines replace
  // those of the same name.
  w.Lua(source.str());
  AxTipsComponentRegistry::Instance().RegisterFactories();
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  // Kind 9 is absent because it has no tooltip, as the fake equipment in the test above shows.
  const std::pair<uint8_t, const char*> kinds[] = {
      {1, "AxNormalEquipTips"},   {2, "AxNormalGoodsTips"},    {3, "AxShopEquipTips"},     {4, "AxShopGoodsTips"},
      {5, "AxMountGoodsTips"},    {6, "AxSKGMEquipTips"},      {7, "AxPosGoodsTips"},      {8, "AxDynamicGoodsTips"},
      {10, "AxShopSKGMEquipTips"}, {11, "AxShopMountGoodsTips"}, {12, "AxGemsGoodsTips"}, {13, "AxSKGMGoodsTips"},
      {14, "AxShopSKGMGoodsTips"}};
  for (auto [kind, layout] : kinds) {
    double named = 0;
    GeLuaCall("AxGetTipsComponentConfigNum").Invoke(GeLuaReadNumber, &named, layout);
    ASSERT_NE(tips->FindKind(kind), nullptr) << layout;
    EXPECT_GE(named, 8) << layout;
    // Unknown names are left out when a kind is built, so equal counts mean that each name in the
    // layout has a factory.
    EXPECT_EQ(double(tips->FindKind(kind)->GetComponentCount()), named) << layout << ": every name is a component";
  }
  // The echoing script answers 24 here and returns the key itself for the texts, so these values
  // also show that the sample script has taken over.
  EXPECT_EQ(GetTipsLayoutInt("GemIconSize"), 16);
  EXPECT_EQ(GetTipsLayoutString("GemTextStyle3"), "Q3");
  EXPECT_EQ(GetTipsLayoutString("NoSuchKey"), "");
  EXPECT_EQ(GetTipsLayoutInt("EquipTipLine"), 0) << "a text is no number";
}

}  // namespace
