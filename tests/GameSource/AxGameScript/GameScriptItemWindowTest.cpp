// The item functions that look at live windows, called from Lua on the script test world with
// the main layer current: the trade, breeding and mount depot panels taking a right-clicked mount
// item while their forms show, the world map opened on a teleport target with its position
// marker, and the goods ids of bag slot windows, of a container and of dragged goods.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportBag.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/panels/ZQMailSlotGroups.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeUIModule.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace gamescriptitemwindow {

using namespace scriptworld;

constexpr int32_t kHerb = 501, kSword = 1001, kScroll = 801;
constexpr int32_t kTargetMap = 7;

// One hidden form named after the panel.
std::string Form(const char* name) {
  return std::string("GeForm ") + name + "\n{\n\tProperty Rect = x:10 y:20 w:200 h:100\n\tProperty Visible = false\n}\n";
}

class GameScriptItemWindows : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    AxScriptsManager::Instance();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""),
              nullptr);
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    ZQUIManager::SwitchLayer(3);
    main = ZQUIManager::GetMainLayer();
    ASSERT_NE(main, nullptr);
    for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{
             {APGT_DEAL, "DealForm"}, {APGT_HORSEBREED, "BreedForm"}, {APGT_HORSEDEPOT, "DepotForm"},
             {AGPT_WORLDMAP, "WorldMapForm"}}) {
      const std::string file = std::string(name) + ".fcf";
      MemoryFileSource::Mounted()->Put("UI\\Layout\\" + file, Form(name));
      main->CreatePanel(id, file.c_str());
      ASSERT_NE(main->GetPanel(id), nullptr) << name;
    }

    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    MOUNT_GOODS_PRO mount{};
    horse = Add(ItemProWriter().Guid(31).TypeId(kHerb).Mount(mount), 156);
    herbs = Add(ItemProWriter().Guid(21).TypeId(kHerb).Goods({5, 0}), 20);
    NORMAL_EQUIP_PRO sword{};
    this->sword = Add(ItemProWriter().Guid(11).TypeId(kSword).Equip(sword), 25);
    POSITION_GOODS_PRO far{};
    far.map_id = kTargetMap, far.pos_x = 120, far.pos_y = 340;
    scroll = Add(ItemProWriter().Guid(41).TypeId(kScroll).Position(far), 26);
    POSITION_GOODS_PRO here{};
    here.map_id = 1001, here.pos_x = 5, here.pos_y = 5;  // the player's map
    scrollHere = Add(ItemProWriter().Guid(42).TypeId(kScroll).Position(here), 27);
    bag->Rebuild();
    world.scripts.Recorder().Clear();
  }
  void TearDown() override {
    group.reset();
    ZQItemSlotGroup::SetItemReader(nullptr);
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    SetCurrentUILayer(nullptr);
    ui.reset();
    GeFileSystem::Instance()->ClearCache();
  }

  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, "local G = GameScript\n" + code); }
  static std::string Of(uint32_t handle) { return std::to_string(handle); }
  void Show(int32_t panel) { ZQUIManager::OpenPanelForm(main->GetPanel(panel)); }
  void Hide(int32_t panel) { ZQUIManager::ClosePanelForm(main->GetPanel(panel)); }
  template <class P>
  P* Panel(int32_t id) {
    return dynamic_cast<P*>(main->GetPanel(id));
  }
  GeContainer* Container(const char* name) {
    auto* c = static_cast<GeContainer*>(ui->module->CreateAndRegisterWindow("GeContainer", name, ""));
    ui->module->GetRootWindow()->AddChild(c);
    c->SetRect({0, 0, 32, 32});
    return c;
  }

  ScriptTestWorld world{{"FireEvent", "IsPitchFormVisble", "AxIsWriteAffixPanelShow", "AddItemPitch"}};
  itemtest::ItemWorld items;
  lua_State* L = nullptr;
  std::unique_ptr<uitest::UIModuleScope> ui;
  std::unique_ptr<ZQItemSlotGroup> group;
  ZQUILayer_Main* main = nullptr;
  GeBagInfoData* bag = nullptr;
  uint32_t horse = 0, herbs = 0, sword = 0, scroll = 0, scrollHere = 0;
};

// The first shown panel in the order trade, breeding, depot takes the item; with none shown the
// scripts hear of the right click.
TEST_F(GameScriptItemWindows, AMountItemGoesToTheFirstShownPanel) {
  const std::string deal = "G.AxDealHorseItem(" + Of(horse) + ") return true";
  auto* trade = Panel<AxUIPanelDeal>(APGT_DEAL);
  auto* breed = Panel<AxUIPanelHorseBreed>(APGT_HORSEBREED);
  auto* depot = Panel<AxUIPanelHorseDepot>(APGT_HORSEDEPOT);
  ASSERT_TRUE(trade && breed && depot);
  // The trade puts the item (code 3, the bag slot, the free position), the breeding its mount
  // (14621 type 61) and the stable a put into its first free slot (7982 action 1).
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  net.Clear();
  const auto sent = [&](int id, uint8_t first) {
    std::vector<int32_t> slots;
    for (const auto& m : net.Sent())
      if (m.id == id && m.body.size() >= 6 && m.body[0] == first)
        slots.push_back(id == MOUNT_MSGID_REQ ? int32_t(m.body[4] | m.body[5] << 8) : int32_t(m.body[1] | m.body[2] << 8));
    return slots;
  };
  const auto puts = [&] { return sent(DLMSG_REQ_DEAL_ACTION, E_DLACT_PUT_ITEM); };
  const auto breeds = [&] { return sent(MOUNT_MSGID_REQ, MOUNT_REQ_TYPE_BREED_PUT_MOUNT); };

  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_EQ(world.scripts.Recorder().Count("FireEvent"), 1u);
  EXPECT_TRUE(puts().empty() && breeds().empty());

  Show(APGT_HORSEDEPOT);
  Show(APGT_HORSEBREED);
  Show(APGT_DEAL);
  ASSERT_TRUE(trade->IsMainFormVisible());
  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_EQ(puts(), std::vector<int32_t>{156});
  Hide(APGT_DEAL);
  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_EQ(breeds(), std::vector<int32_t>{156});
  // The mail attachment window comes before the depot: a notice, nothing sent.
  world.scripts.Recorder().Define("AxIsWriteAffixPanelShow", "true");
  Hide(APGT_HORSEBREED);
  net.Clear();
  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "\xD7\xF8\xC6\xEF\xB2\xBB\xBF\xC9\xD3\xCA\xBC\xC4");  // 坐骑不可邮寄
  world.scripts.Recorder().Define("AxIsWriteAffixPanelShow", "false");
  // The stable's form here has no slot windows: it finds no free slot and sends nothing.
  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_TRUE(net.Sent().empty());
  // The stall window open: the stall takes it, whatever else shows.
  world.scripts.Recorder().Define("IsPitchFormVisble", "true");
  world.scripts.Recorder().Clear();
  ASSERT_EQ(Eval(deal), "ok:true");
  EXPECT_EQ(world.scripts.Recorder().Count("AddItemPitch"), 1u);
  // An unknown item: nothing at all.
  world.scripts.Recorder().Clear();
  ASSERT_EQ(Eval("G.AxDealHorseItem(987654) return true"), "ok:true");
  EXPECT_TRUE(world.scripts.Recorder().Calls().empty());
  EXPECT_TRUE(net.Sent().empty());
}

// A target on another map opens the world map there with the target marked; closing the map
// hides the marker. On the current map without a player nothing opens.
TEST_F(GameScriptItemWindows, TheTeleportCheckOpensTheWorldMapWithTheTargetMarked) {
  auto* map = Panel<ZQUIPanelWorldMap>(AGPT_WORLDMAP);
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->GetPositionMark().shown);
  EXPECT_EQ(Eval("return G.AxCheckItem_PositionHdbz(" + Of(scrollHere) + ")"), "ok:false");
  EXPECT_EQ(Eval("return G.AxCheckItem_PositionHdbz(" + Of(herbs) + ")"), "ok:false");
  EXPECT_FALSE(map->IsMainFormVisible());
  EXPECT_FALSE(map->GetPositionMark().shown);

  EXPECT_EQ(Eval("return G.AxCheckItem_PositionHdbz(" + Of(scroll) + ")"), "ok:true");
  EXPECT_TRUE(map->IsMainFormVisible());
  EXPECT_EQ(map->GetShownMap(), kTargetMap);
  const WorldMapPositionMark& mark = map->GetPositionMark();
  EXPECT_TRUE(mark.shown);
  EXPECT_EQ(mark.x, 120.0f);
  EXPECT_EQ(mark.y, 340.0f);
  Hide(AGPT_WORLDMAP);
  EXPECT_FALSE(map->GetPositionMark().shown);
  // The local check wants goods with a use record; these scrolls have no goods row.
  EXPECT_EQ(Eval("return G.AxCheckItem_LocalHdbz(" + Of(scroll) + ")"), "ok:false");
  EXPECT_FALSE(map->GetPositionMark().shown);
}

// The goods ids the windows show: the bag's slot group finds the first slot of a type and kind,
// a container answers its own, the dragged goods button its own; anything else 0.
TEST_F(GameScriptItemWindows, WindowLookupsReadTheGoodsIdsTheWindowsShow) {
  GeContainer* slots[] = {Container("BagSlot0"), Container("BagSlot1"), Container("BagSlot2")};
  // The items have no table rows: one icon for all.
  ZQItemSlotGroup::SetItemReader([](const ZQItem& item, GeInfoDataBase* list, ZQItemSlotGroup::ItemView& out) {
    ZQItemSlotGroup::ReadItemDefaults(item, list, out);
    out.icon = "Goods";
  });
  group = std::make_unique<ZQItemSlotGroup>();
  ASSERT_TRUE(group->Bind({slots[0], slots[1], slots[2]}, bag, AX_TIPS_CONTAINER_NORMAL));
  group->SetSlotItem(0, 21);
  group->SetSlotItem(1, 11);
  group->RefreshChanged(true);
  ASSERT_EQ(slots[0]->GetGoodsId(), 21u);
  ASSERT_EQ(slots[1]->GetGoodsId(), 11u);
  const std::string herb = std::to_string(kHerb), swordType = std::to_string(kSword);
  for (const auto& [code, expected] : std::vector<std::pair<std::string, std::string>>{
           {"return G.FindItemIdByTypeId(" + herb + ", false):ToDouble()", "ok:21"},
           {"return G.FindItemIdByTypeId(" + herb + ", true):ToDouble()", "ok:0"},
           {"return G.FindItemIdByTypeId(" + swordType + ", true):ToDouble()", "ok:11"},
           {"return G.FindItemIdByTypeId(" + swordType + ", false):ToDouble()", "ok:0"},
           {"return G.FindItemIdByTypeId(4242, false):ToDouble()", "ok:0"},
           {"return G.GetContainerGoodId(" + Of(slots[1]->GetHandle()) + "):ToDouble()", "ok:11"},
           {"return G.GetContainerGoodId(" + Of(slots[2]->GetHandle()) + "):ToDouble()", "ok:0"},
           {"return G.GetContainerGoodId(" + Of(ui->module->GetRootWindow()->GetHandle()) + "):ToDouble()", "ok:0"},
           {"return G.GetContainerGoodId(0):ToDouble()", "ok:0"},
           {"return G.GetDraggingGood():ToDouble()", "ok:0"},
       })
    EXPECT_EQ(Eval(code), expected) << code;
  // Dragging the herbs' goods button; a dragged window of another class counts as none.
  ui->module->SetDraggedGoods(slots[0]->GetGoodsButton());
  EXPECT_EQ(Eval("return G.GetDraggingGood():ToDouble()"), "ok:21");
  ui->module->SetDraggedGoods(nullptr);
  ui->module->SetDraggedGoods(slots[2]);
  EXPECT_EQ(Eval("return G.GetDraggingGood():ToDouble()"), "ok:0");
  ui->module->SetDraggedGoods(nullptr);
  // A group that let its bag go answers nothing.
  group.reset();
  EXPECT_EQ(Eval("return G.FindItemIdByTypeId(" + herb + ", false):ToDouble()"), "ok:0");
}

// The mailbox's container windows as scripts register them: a window given again keeps its one
// place, and one a script destroyed leaves its slot empty when the write group binds.
TEST_F(GameScriptItemWindows, TheMailboxHoldsEachContainerOnceAndSkipsOnesDestroyed) {
  ZQItemSlotGroup::SetItemReader([](const ZQItem& item, GeInfoDataBase* list, ZQItemSlotGroup::ItemView& out) {
    ZQItemSlotGroup::ReadItemDefaults(item, list, out);
    out.icon = "Goods";
  });
  ZQMailSlotGroups groups;
  MailSystem::SetSlotGroups(&groups);
  SetGeUIModuleFactory(GeUIModuleImpl::Factory());  // the mailbox looks windows up through the engine
  MailSystem& mail = *GetMailSystem();
  const std::string a = Of(Container("MailSlotA")->GetHandle());
  GeContainer* second = Container("MailSlotB");
  const std::string b = Of(second->GetHandle());
  ASSERT_EQ(Eval("G.ZQMailSystem_ClearContainerList()\n"
                 "for i = 1, 1000 do G.ZQMailSystem_AddContainer(0, " + a + ") end\n"
                 "G.ZQMailSystem_AddContainer(1, " + b + ") G.ZQMailSystem_AddContainer(1, " + b + ") return 1"),
            "ok:1");
  EXPECT_EQ(mail.GetContainers().size(), 2u);
  ASSERT_EQ(Eval("G.AxDestroyWindow(" + a + ") G.ZQMailSystem_InitWriteBagGroup() return 1"), "ok:1");
  ZQItemSlotGroup& write = *groups.Group(MailSlotGroups::kWrite);
  ASSERT_TRUE(write.IsActive());
  EXPECT_EQ(write.GetSlotCount(), 2);
  EXPECT_EQ(write.GetContainer(0), nullptr);
  ASSERT_EQ(Eval("G.ZQMailSystem_AddWriteAffix(0, 1, G.AxIdType(0, 21)) return 1"), "ok:1");
  write.RefreshChanged(true);
  EXPECT_EQ(second->GetGoodsId(), 21u);
  // A destroyed window is never registered.
  ASSERT_EQ(Eval("G.ZQMailSystem_AddContainer(2, " + a + ") return 1"), "ok:1");
  EXPECT_EQ(mail.GetContainers().size(), 2u);
  mail.ClearContainerList();
  MailSystem::SetSlotGroups(nullptr);
  SetGeUIModuleFactory(nullptr);
}

// The inspected player's item goes into a container window by its handle; handle 0 empties it.
TEST_F(GameScriptItemWindows, TheWatchedPlayersItemFillsAContainerAndHandleZeroEmptiesIt) {
  GeContainer* slot = Container("OtherPlayerEquip");
  const std::string id = Of(slot->GetHandle());
  ASSERT_EQ(Eval("G.AxSetOtherPlayerEquipContainer(" + id + ", " + Of(sword) + ") return 1"), "ok:1");
  EXPECT_EQ(slot->GetGoodsId(), uint64_t(sword));
  ASSERT_EQ(Eval("G.AxSetOtherPlayerEquipContainer(" + id + ", 0) return 1"), "ok:1");
  EXPECT_EQ(slot->GetGoodsId(), 0u);
  EXPECT_EQ(Eval("G.AxSetOtherPlayerEquipContainer(" + id + ", -1)"), "err:number must not be negative");
}

}  // namespace gamescriptitemwindow
