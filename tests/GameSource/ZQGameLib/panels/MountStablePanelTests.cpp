// The mount stable and the breeding panel over their sample layouts, with mount items built from
// server records in the world's stable container and the player's bag, the mount tables from the
// table writer and a recording network: the stable's pages, details, stars and selection, its
// moves and the breeding requests byte for byte, the breeding's chance, confirmations, team
// names, refused stones and the one quit of a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/MountHandlers.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestItems.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/HorseStableLayouts.h"
#include "tools/layout/PlayerLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace mountstabletest {

using horsestablelayouts::Numbered;

// kSelf is the main player and kMate the other member of the breeding team.
constexpr uint64_t kSelf = 31, kMate = 32;
// The breeding stones name kBabyGrade, whose row names kBabyKind. That is the path by which a
// stone's text comes to show the baby's kind.
constexpr int32_t kGrade = 801, kKind = 5, kSpecies = 2, kBabyGrade = 802, kBabyKind = 6;
// The mount page's second slot: the first free one while the first holds a mount.
constexpr int32_t kMountPageFirstFree = 157;
// The stones differ in level and chance: 10 and 30%, 10 and 100%, 60 and 50%. The player has level
// 30, so only kHighStone is above it.
constexpr int32_t kStone = 21, kSureStone = 22, kHighStone = 23;

struct StableGame : GameInterface {
  std::vector<std::string> panels, canvas;
  // When set, the mount handlers reach it and panel 42's visibility is its form's.
  AxUIPanelHorseBreed* breeding = nullptr;
  // Null unless a test sets breeding, so in most tests the mount handlers get no panel from here.
  HorseBreedViews* GetHorseBreedPanel() override { return breeding; }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    panels.push_back(std::to_string(panel) + "=" + std::to_string(mode));
    // Passes the mode on to the real form, so a handler that hides panel 42 runs the same hide
    // path as the panel's own ShowForm. Without it only the log would change.
    if (breeding && panel == 42) breeding->ShowForm(GeUIPanelStateSwitch(mode));
  }
  void ShowAvatarCanvasModel(const char* name, int32_t appearanceId, float) override {
    canvas.push_back(std::string(name) + " " + std::to_string(appearanceId));
  }
};

// The slot is the raw number in its container: from 0 in the stable and from 156 in the bag.
// Refine count and maximum come before the level, so {0x81, 0, 1, 3} is refined 1 of 3 times at
// the default level 3.
struct MountSpec {
  uint64_t id;
  int32_t slot;  // the stable's slot, or the bag's
  uint16_t refine = 0, refineMax = 4;
  uint8_t level = 3;
};

class MountStableTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(net.ok());
    SetGameInterface(&game);
    SetTestMainPlayerId(kSelf);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetLevel(30);
    // The breeding panel shows this name for the own side when the team has two members.
    base->SetName("墨客");
    GetOrCreateFightData(kSelf);
    GetOrCreateMainPlayerData(kSelf);
    bag = new GeBagInfoData();
    tables.Store().Add(6, kSelf, bag);
    SCENE_BAG_INFO info{};
    info.cur_cap[2] = 40, info.max_cap[2] = 96, info.cur_cap[4] = 6, info.max_cap[4] = 6;
    ASSERT_TRUE(bag->SetSizes(&info, sizeof info));
    // The stable's data is a member of the fixture and is reached through a global pointer, so
    // TearDown has to take it back.
    SetHorseDepotStoreData(&stable);
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    for (const char* f : {"FireEvent", "IsLevelupLimited", "CheckUseableInGTS", "macro", "AxGetWarStandingType",
                          "ShowSplitter", "AxChat_AddContentToInputBox", "AxUIShowGameInfo"})
      ui->recorder->Define(f, "false");
    
    // This lookup formats nothing. The patterns 'ride %d' and '%d%%' are filled in by the panels,
    // giving "ride 20" and "51%", and a key without an entry is shown as the key itself.
    Lua("GetStringTableString = function(key) return Texts[key] or key end Texts = {"
        "E_STRING_MOUNT_SEX_MALE = 'male', E_STRING_MOUNT_RIDE_REQUIRE_LEVEL = 'ride %d',"
        "E_STRING_MOUNT_BREED_BABY = 'baby %s', E_STRING_MOUNT_BREED_RATIO = '%d%%'}");
    LoadTables();
    PutLayout(playerlayout::kFile, layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest())));
    PutLayout(horsestablelayouts::kDepotFile, layoutmanifest::Write(WithPlainButtons(horsestablelayouts::DepotManifest())));
    PutLayout(horsestablelayouts::kBreedFile, layoutmanifest::Write(WithPlainButtons(horsestablelayouts::BreedManifest())));
  }
  // Team, panel finder, stable data, game interface and player id are all global. Each is reset
  // before the base teardown, so nothing keeps pointing into this fixture and no team carries over
  // to the next test.
  void TearDown() override {
    GetTeamSystem()->ClearSession();
    ZQUIPanelGoods::SetGamePanelFinder(nullptr);
    SetHorseDepotStoreData(nullptr);
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
    PanelTest::TearDown();
  }
  static void Lua(const std::string& code) {
    lua_State* L = GeLuaCall::GetState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  }
  // The second argument of each Put call is a byte offset in the record, so these numbers have to
  // follow the tables' record layouts.
  void LoadTables() {
    auto grade = tabletest::StoredTables::Writer<AxMountInfoTable>();
    // The two grades differ only in id and kind. Both carry the same name, so the baby is told
    // apart by its kind's name and not by its grade's.
    for (const auto& [id, kind] : {std::pair{kGrade, kKind}, {kBabyGrade, kBabyKind}}) {
      const size_t r = grade.AddRecord();
      grade.PutI32(r, 0, id), grade.PutI32(r, 4, kind), grade.PutI32(r, 36, 20), grade.PutI32(r, 44, 4);
      grade.PutText(r, 48, "乌骓"), grade.PutI32(r, 76, 9);
    }
    tables.Load<AxMountInfoTable>(grade);
    auto kind = tabletest::StoredTables::Writer<AxMountKindTable>();
    // The last number is the appearance id, seen in the canvas log as "HorseDepotAvatar 77" for
    // the grown kind.
    for (const auto& [id, name, model] : {std::tuple{kKind, "骏马", 77}, {kBabyKind, "小马", 78}}) {
      const size_t r = kind.AddRecord();
      kind.PutI32(r, 0, id), kind.PutI32(r, 4, kSpecies), kind.PutText(r, 8, name), kind.PutI32(r, 12, 5);
      kind.PutI32(r, 48, model);
    }
    tables.Load<AxMountKindTable>(kind);
    auto exp = tabletest::StoredTables::Writer<AxMountLevelupExpTable>();
    const size_t r = exp.AddRecord();
    exp.PutI32(r, 0, kSpecies), exp.PutI32(r, 4, 3), exp.PutI32(r, 8, 500);
    tables.Load<AxMountLevelupExpTable>(exp);
    auto stones = tabletest::StoredTables::Writer<AxMountBreedGoodsTable>();
    // Id, needed level and chance in percent. Every stone leads to the same baby grade.
    for (const auto& [id, level, percent] : {std::tuple{kStone, 10, 30}, {kSureStone, 10, 100}, {kHighStone, 60, 50}}) {
      const size_t s = stones.AddRecord();
      stones.PutI32(s, 0, id), stones.PutI32(s, 4, level), stones.PutI32(s, 8, percent), stones.PutI32(s, 12, kBabyGrade);
    }
    tables.Load<AxMountBreedGoodsTable>(stones);
    // The refusal of a stone is read from these rows. Short texts of their own let a test tell the
    // two refusals apart.
    handlertest::LoadGameErrors(tables, {{-31, 29, "ZQERR_MOUNT_PUTBREEDGOODS_CLIENT", 1, 0, "no stone"},
                                         {-32, 29, "ZQERR_MOUNT_LEVELUNDERGOODS_CLIENT", 1, 0, "too low"}});
  }
  // Creates the item in the world but puts it in no container; Stable and Owned do that. Speed is
  // 150, level 3 and experience 100, which the details test expects to see.
  ZQItem* MakeMount(const MountSpec& s) {
    MOUNT_GOODS_PRO pro{};
    std::memcpy(pro.name, "踏雪", std::strlen("踏雪"));
    pro.kind_id = kKind, pro.species = kSpecies, pro.gender = 1, pro.state = 1, pro.level = s.level;
    pro.bravery = 120, pro.speed = 150, pro.drop_down_rate = 80, pro.refine_count = s.refine, pro.refine_limit = s.refineMax;
    pro.exp = 100;
    return world.Manager().AddItem(
        new itemtest::TestMount(ItemProWriter().TypeId(kGrade).Guid(s.id).Mount(pro).Record(), s.slot), 0);
  }
  // Besides the rebuild this notifies the container's watchers. The depot draws the change in its
  // next Update, so tests run one before they look or click.
  ZQItem* Stable(const MountSpec& s) {
    ZQItem* item = MakeMount(s);
    stable.SetItem(item);
    stable.Rebuild();
    stable.NotifyAll();
    return item;
  }
  // The same for the player's bag, whose mount slots start at 156.
  ZQItem* Owned(const MountSpec& s) {
    ZQItem* item = MakeMount(s);
    bag->SetItem(item);
    bag->Rebuild();
    return item;
  }
  ZQItem* AddGoods(uint64_t id, int32_t place, int32_t goodsId, int32_t count) {
    itemtest::ItemParams p;
    p.id = id, p.slot = GeBagInfoData::ToSlot(2, place), p.goodsId = goodsId, p.stackCount = count, p.maxStack = 10;
    ZQItem* item = world.Add(p);
    bag->SetItem(item);
    bag->Rebuild();
    return item;
  }
  // The Update after showing lets the panel fill its slots at once, before a test sends the first
  // message.
  AxUIPanelHorseDepot* OpenDepot() {
    depot = new AxUIPanelHorseDepot();
    depot->SetLayout(horsestablelayouts::kDepotFile);
    EXPECT_TRUE(Layer().AddPanel(depot));
    depot->ShowForm(GUPSS_SHOW);
    depot->Update(0.0f);
    return depot;
  }
  // Showing the panel does not start a session. Tests call OnBreedOpen for that, or send the
  // server's event.
  AxUIPanelHorseBreed* OpenBreed() {
    breed = new AxUIPanelHorseBreed();
    breed->SetLayout(horsestablelayouts::kBreedFile);
    EXPECT_TRUE(Layer().AddPanel(breed));
    breed->ShowForm(GUPSS_SHOW);
    return breed;
  }
  ZQUIPanelPlayer* OpenSheet() {
    sheet = new ZQUIPanelPlayer();
    sheet->SetLayout(playerlayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(sheet));
    sheet->ShowForm(GUPSS_SHOW);
    sheet->Update(0.1f);
    return sheet;
  }
  GeWindow* Win(const std::string& name) { return M()->FindWindow(name.c_str(), ""); }
  GeContainer* Slot(const std::string& name) { return dynamic_cast<GeContainer*>(Win(name)); }
  bool Visible(const std::string& name) {
    GeWindow* w = Win(name);
    return w && w->IsVisible(false);
  }
  bool Enabled(const std::string& name) {
    GeWindow* w = Win(name);
    return w && w->IsEnabled(false);
  }
  std::string Text(const std::string& name) {
    GeWindow* w = Win(name);
    return w ? w->GetText() : "<missing>";
  }
  // Takes window handles instead of names, because drags need a target too. Code 401 is a button
  // click, 502 a click on goods with Ctrl in wParam and Shift in lParam, 503 a right click, and
  // 507 and 508 are drags with the receiving window in dest.
  int32_t Send(GeUIPanel* panel, uint32_t code, uint32_t source, uint32_t wParam = 0, uint32_t lParam = 0,
               uint32_t dest = 0) {
    GeUIMSG msg{};
    msg.Msg = code;
    msg.SrcWindowId = source;
    msg.DestWindowId = dest;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return panel->OnMessage(msg);
  }
  // An unknown name gives 0, the same value as no window at all.
  uint32_t Handle(const std::string& name) { return Win(name) ? Win(name)->GetHandle() : 0; }
  // The goods button of a slot, as the slot group puts it there (the tests draw no icons).
  uint32_t Goods(const std::string& slot) {
    // Clicks and drags come from the goods button inside a slot, not from the slot. A button
    // already there is used again, and one is created under the slot only when it has none; a name
    // that is no container gives 0.
    GeContainer* c = Slot(slot);
    if (!c) return 0;
    if (GeWindow* b = c->GetGoodsButton()) return b->GetHandle();
    GeWindow* button = M()->CreateAndRegisterWindow("GeGoodsButton", (slot + "Goods").c_str(), "");
    c->AddChild(button);
    return button->GetHandle();
  }
  // The stable's and the breeding's requests, as hexadecimal of their records.
  std::vector<std::string> Requests() {
    // Each entry starts with the message id, since two kinds of request are collected. Other
    // messages are dropped with the Clear at the end, and each call returns only what was sent
    // since the one before.
    std::vector<std::string> out;
    for (const auto& m : net.Sent()) {
      if (m.id != WHMSG_REQ_MOUNT_WH_ACTION && m.id != MOUNT_MSGID_REQ) continue;
      // The breeding record is 24 bytes long and the stable's 9: one for the action, two for each
      // of the slots and four at the end.
      const size_t n = m.id == MOUNT_MSGID_REQ ? 24 : 9;
      std::string hex = std::to_string(m.id) + ":";
      char b[3];
      for (size_t i = 0; i < m.body.size() && i < n; ++i) std::snprintf(b, sizeof b, "%02x", m.body[i]), hex += b;
      out.push_back(hex);
    }
    net.Clear();
    return out;
  }

  tabletest::StoredTables tables;
  ItemWorld world;
  RecordingNetSystem net;
  StableGame game;
  GeBagInfoData* bag = nullptr;
  AxStoreInfoData stable;
  AxUIPanelHorseDepot* depot = nullptr;
  AxUIPanelHorseBreed* breed = nullptr;
  ZQUIPanelPlayer* sheet = nullptr;
};

std::string Hex32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, v >> 24);
  return b;
}
// Two bytes, lowest first: 157 is 0x9d and becomes "9d00".
std::string Hex16(uint32_t v) {
  char b[5];
  std::snprintf(b, sizeof b, "%02x%02x", v & 0xFF, v >> 8 & 0xFF);
  return b;
}

// ---- the stable

TEST_F(MountStableTest, TheSlotCountPagesTheSlotsSixAtATime) {
  struct Case {
    int32_t slots, rightClicks;
    const char* page;
    int32_t enabled;  // the first n of the six
    bool left, right;
  };
  // Pages are counted in sixes and rounded up. With 13 slots there are 3 pages and the last has 13
  // - 12 = 1 usable slot; 40 is cut to 15, again 3 pages, with 15 - 12 = 3 usable. No slots at all
  // still show page 1 of 1.
  const Case cases[] = {
      {0, 0, "1/1", 0, false, false},
      {13, 0, "1/3", 6, false, true},
      {13, 2, "3/3", 1, true, false},
      {13, 5, "3/3", 1, true, false},  // no page past the last
      {40, 2, "3/3", 3, true, false},  // clamped to the stable's fifteen
  };
  OpenDepot();
  for (const Case& c : cases) {
    depot->OnRspMountWarehouse(c.slots);
    // The message reaches the panel even when the button is disabled, so with five clicks it is
    // the panel itself that has to stop at page 3.
    for (int32_t i = 0; i < c.rightClicks; ++i) Send(depot, 401, Handle("HorseDepotPageRight"));
    EXPECT_EQ(Text("HorseDepotPageText"), c.page) << c.slots;
    for (int32_t i = 1; i <= 6; ++i) {
      EXPECT_EQ(Enabled(Numbered("HorseDepot%d", i)), i <= c.enabled) << c.slots << " slot " << i;
      // The windows stay the same and only their slot index moves with the page: the first window
      // on page 3 stands for slot (3 - 1) * 6 + 0 = 12.
      EXPECT_EQ(Slot(Numbered("HorseDepot%d", i))->GetSlotIndex(), (depot->GetPage() - 1) * 6 + i - 1);
    }
    EXPECT_EQ(Enabled("HorseDepotPageLeft"), c.left) << c.slots;
    EXPECT_EQ(Enabled("HorseDepotPageRight"), c.right) << c.slots;
  }
  // The left button goes back one page.
  Send(depot, 401, Handle("HorseDepotPageLeft"));
  EXPECT_EQ(Text("HorseDepotPageText"), "2/3");
}

TEST_F(MountStableTest, TheSelectedMountsDetailsAndStars) {
  struct Case {
    const char* what;
    MountSpec mount;
    std::vector<int> empty, filled;  // star numbers shown
    bool powerupText;
  };
  // Stars are centred among ten, starting at (10 - maximum) / 2 + 1 in whole numbers: a maximum of
  // 3 gives 4, so 4 to 6. A maximum of 10 starts at 1 and uses them all. With 0, or with 12, which
  // is more than there are stars, the text takes their place.
  const Case cases[] = {
      {"refine maximum 3 at level 1", {0x81, 0, 1, 3}, {4, 5, 6}, {4}, false},
      {"refine maximum 12", {0x81, 0, 5, 12}, {}, {}, true},
      {"no refining", {0x81, 0, 0, 0}, {}, {}, true},
      {"refined to its maximum of 10", {0x81, 0, 10, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
  };
  OpenDepot();
  depot->OnRspMountWarehouse(6);
  for (const Case& c : cases) {
    // All cases share id 0x81 and slot 0, so the mount before has to leave first.
    stable.ClearSlot(0);
    Stable(c.mount);
    // The depot must have taken in the new mount before the click, or the slot would still show
    // the old state.
    depot->Update(0.0f);
    Send(depot, 502, Goods("HorseDepot1"));
    ASSERT_EQ(depot->GetSelectedMount(), 0x81u) << c.what;
    for (int i = 1; i <= 10; ++i) {
      const bool empty = std::count(c.empty.begin(), c.empty.end(), i) != 0;
      const bool filled = std::count(c.filled.begin(), c.filled.end(), i) != 0;
      EXPECT_EQ(Visible(Numbered("HorseDepot_Star_Empty%02d", i)), empty) << c.what << " empty " << i;
      EXPECT_EQ(Visible(Numbered("HorseDepot_Star%02d", i)), filled) << c.what << " filled " << i;
    }
    EXPECT_EQ(Visible("HorseDepotPowerupText"), c.powerupText) << c.what;
  }
  // These details are the same for every case apart from the refining, so they are read once, from
  // the last mount.
  EXPECT_EQ(Text("HorseDepotNameText"), "踏雪");
  EXPECT_EQ(Text("HorseDepotLevelText"), "3级");
  EXPECT_EQ(Text("HorseDepotSpeciesText"), "骏马");
  EXPECT_EQ(Text("HorseDepotSexText"), "male");
  EXPECT_EQ(Text("HorseDepotSpeedText"), "150");
  EXPECT_EQ(Text("HorseDepotRidelevelText"), "ride 20");
  EXPECT_EQ(Text("HorseDepotBreedProgressText"), "0/4");
  EXPECT_EQ(Text("HorseDepotExpProgressText"), "100/500");
  // No trainer is set on the mount, and Texts has no entry for this key, so the key itself
  // appears.
  EXPECT_EQ(Text("HorseDepotForsterText"), "E_STRING_MOUNT_CANT_FOSTER");
  EXPECT_TRUE(Visible("TrunHorseDepotLeft"));
  EXPECT_EQ(game.canvas.back(), "HorseDepotAvatar 77");
  // The mount leaves the stable: nothing stays selected, the view empties.
  stable.ClearSlot(0);
  // ClearSlot alone is followed here by the notice that Stable gives on adding, so the depot
  // learns of the removal in its next Update.
  stable.NotifyAll();
  depot->Update(0.0f);
  EXPECT_EQ(depot->GetSelectedMount(), 0u);
  EXPECT_EQ(Text("HorseDepotNameText"), "");
  EXPECT_FALSE(Visible("TrunHorseDepotLeft"));
  EXPECT_EQ(game.canvas.back(), "HorseDepotAvatar 0");
}

TEST_F(MountStableTest, OnlyAPlainClickSelectsACtrlClickLinksTheMountInChat) {
  OpenDepot();
  depot->OnRspMountWarehouse(6);
  Stable({0x82, 1});
  depot->Update(0.0f);
  const struct {
    const char* what;
    uint32_t ctrl, shift;
    uint64_t selected;
    size_t links;
  } cases[] = {{"ctrl", 1, 0, 0, 1}, {"shift", 0, 1, 0, 0}, {"plain", 0, 0, 0x82, 0}};
  // The plain click comes last because it is the one that selects. Run earlier, it would leave a
  // selection and the two others could not show that they make none.
  for (const auto& c : cases) {
    ui->recorder->Clear();
    // The panel returns 1 for all three clicks, so a click with a key held counts as handled even
    // when it selects nothing.
    EXPECT_EQ(Send(depot, 502, Goods("HorseDepot2"), c.ctrl, c.shift), 1);
    EXPECT_EQ(depot->GetSelectedMount(), c.selected) << c.what;
    EXPECT_EQ(ui->recorder->Count("AxChat_AddContentToInputBox"), c.links) << c.what;
  }
}

// ---- requests byte for byte

TEST_F(MountStableTest, TheStableAndBreedingRequestsGoByteForByte) {
  Owned({0x91, 156});
  ZQItem* stone = AddGoods(0x92, 3, kStone, 5);
  Stable({0x93, 2});
  // The sheet is opened on its mount page first, because the right click takes a mount out of the
  // stable to that page, and one of the drags starts there.
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  sheet->Update(0.1f);
  OpenDepot();
  depot->OnRspMountWarehouse(6);
  depot->Update(0.0f);
  OpenBreed();
  // Starts the session. Without it the hide at the end of the list would have nothing to quit.
  breed->OnBreedOpen();
  Goods("Horse1");  // the sheet's first slot shows its mount
  const std::string zero4 = "00000000";
  // Twenty zero bytes, which fill the record after the four bytes of an action that carries no
  // slot or count.
  const std::string reserve = std::string(8 * 5, '0');
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string sent;
  };
  // The stable's actions are 1 to put, 2 to take and 4 to move, each followed by source and target
  // slot. Window numbers start at 1 and slots at 0, so HorseDepot5 is slot 4. In the breeding
  // records, putting a mount sends its slot, putting stones sends slot and count, and the other
  // actions send the number alone.
  const Case cases[] = {
      {"a stabled mount right-clicked onto the mount page (take)",
       [&] { Send(depot, 503, Goods("HorseDepot3")); },
       "7982:02" + Hex16(2) + Hex16(kMountPageFirstFree) + zero4},
      {"a mount of the character stored (put)", [&] { depot->StoreMount(*bag->GetItemAt(156)); },
       "7982:01" + Hex16(156) + Hex16(0) + zero4},
      {"a stabled mount dragged to another stable slot (move)",
       [&] { Send(depot, 507, Goods("HorseDepot3"), 0, 0, Handle("HorseDepot5")); },
       "7982:04" + Hex16(2) + Hex16(4) + zero4},
      {"a mount dragged from the sheet into the stable (put)",
       [&] { Send(depot, 508, Goods("Horse1"), 0, 0, Handle("HorseDepot6")); },
       "7982:01" + Hex16(156) + Hex16(5) + zero4},
      {"breeding: put the mount", [&] { breed->PutMount(bag->GetItemAt(156)->GetHandle()); },
       "14621:" + Hex32(61) + Hex32(156) + std::string(32, '0')},
      {"breeding: put five stones", [&] { breed->PutStuff(stone->GetHandle(), 5); },
       "14621:" + Hex32(81) + Hex32(uint32_t(stone->GetSlot())) + Hex32(5) + std::string(24, '0')},
      {"breeding: withdraw the stones", [&] { Send(breed, 503, Handle("MountBreedStone1")); }, "14621:" + Hex32(91) + reserve},
      {"breeding: withdraw the mount", [&] { Send(breed, 509, Handle("MountBreedHorse1")); }, "14621:" + Hex32(71) + reserve},
      {"breeding: commit", [&] { Send(breed, 401, Handle("MountBreedOkButton1")); }, "14621:" + Hex32(101) + reserve},
      {"breeding: cancel", [&] { breed->SetOwnConfirmed(), Send(breed, 401, Handle("MountBreedOkButton1")); },
       "14621:" + Hex32(111) + reserve},
      {"breeding: quit on hide", [&] { breed->ShowForm(GUPSS_HIDE); }, "14621:" + Hex32(121) + reserve},
  };
  // The steps run in this order on one session, and the quit is last since it hides the panel. No
  // server answers, so mounts and stones stay where they are and later steps can use the same
  // slots.
  for (const Case& c : cases) {
    net.Clear();
    c.act();
    EXPECT_EQ(Requests(), std::vector<std::string>{c.sent}) << c.what;
  }
}

// ---- breeding

TEST_F(MountStableTest, TheOwnButtonCommitsOrCancelsByItsTextAndNothingElse) {
  OpenBreed();
  breed->OnBreedOpen();
  // The click goes by what the button currently says: one text commits with 101, the other cancels
  // with 111. With other text, or none, the click still counts as handled but sends nothing.
  const struct {
    const char* text;
    std::vector<std::string> sent;
  } cases[] = {{"确定", {"14621:" + Hex32(101) + std::string(40, '0')}},
               {"取消", {"14621:" + Hex32(111) + std::string(40, '0')}},
               {"已确认", {}},
               {"", {}}};
  for (const auto& c : cases) {
    Win("MountBreedOkButton1")->SetText(c.text);
    net.Clear();
    EXPECT_EQ(Send(breed, 401, Handle("MountBreedOkButton1")), 1);
    EXPECT_EQ(Requests(), c.sent) << c.text;
  }
  // The answers and events set both sides' texts and masks.
  breed->SetOwnConfirmed();
  breed->SetPartnerConfirmed();
  // The two sides read differently once confirmed: the own button offers to cancel, while the
  // partner's only reports the state.
  EXPECT_EQ(Text("MountBreedOkButton1"), "取消");
  EXPECT_EQ(Text("MountBreedOkButton2"), "已确认");
  EXPECT_TRUE(Visible("MountBreedOkMask1") && Visible("MountBreedOkMask2"));
  breed->SetOwnUnconfirmed();
  breed->SetPartnerUnconfirmed();
  EXPECT_EQ(Text("MountBreedOkButton1"), "确定");
  EXPECT_EQ(Text("MountBreedOkButton2"), "未确认");
  EXPECT_FALSE(Visible("MountBreedOkMask1") || Visible("MountBreedOkMask2"));
}

TEST_F(MountStableTest, TheChanceOfTheBabyFollowsTheStonesAndTheirCount) {
  const struct {
    int32_t percent, count, chance;
  } chances[] = {{30, 0, 0}, {30, 1, 30}, {30, 2, 51}, {100, 1, 100}, {100, 7, 100}, {0, 5, 0}, {50, -3, 0}};
  for (const auto& c : chances)
    EXPECT_EQ(AxUIPanelHorseBreed::BreedChance(c.percent, c.count), c.chance) << c.percent << " x" << c.count;
  // A display stone of each side: the baby's kind and the chance in the side's texts.
  OpenBreed();
  breed->OnBreedOpen();
  // Creates a display item that lies in no bag and hands over its handle, the way the panel is
  // given each side's stones.
  const auto stoneItem = [&](uint64_t id, int32_t goods, int32_t count, int32_t slot) {
    itemtest::ItemParams p;
    p.id = id, p.slot = slot, p.goodsId = goods, p.stackCount = count, p.maxStack = 10;
    return world.Add(p)->GetHandle();
  };
  // Slot 1 feeds the texts ending in 1 and slot 0 those ending in 2, so the numbers of slots and
  // texts do not match for the second side.
  breed->SetBreedSlot(1, stoneItem(0xA1, kStone, 2, 1));
  breed->SetBreedSlot(0, stoneItem(0xA2, kSureStone, 3, 0));
  // Reached through the stone's baby grade and that grade's kind, then set into the 'baby %s'
  // pattern.
  EXPECT_EQ(Text("MountBreedBaby1"), "baby 小马");
  EXPECT_EQ(Text("MountBreedRatio1"), "51%");
  EXPECT_EQ(Text("MountBreedRatio2"), "100%");
  // A replaced display stone is freed; an emptied slot clears its side's texts.
  const uint32_t first = breed->GetBreedSlot(1);
  breed->SetBreedSlot(1, stoneItem(0xA3, kStone, 1, 1));
  EXPECT_EQ(world.Manager().Find(first), nullptr);
  EXPECT_EQ(Text("MountBreedRatio1"), "30%");
  breed->SetBreedSlot(1, 0);
  EXPECT_EQ(Text("MountBreedRatio1"), "");
  EXPECT_EQ(breed->GetBreedSlot(1), 0u);
  // An index outside the panel's slots is refused and reads back as 0 instead of being stored.
  breed->SetBreedSlot(3, stoneItem(0xA4, kStone, 1, 3));
  EXPECT_EQ(breed->GetBreedSlot(3), 0u) << "no slot past the partner's mount";
}

TEST_F(MountStableTest, OnlyATeamOfTwoShowsThePlayersNames) {
  OpenBreed();
  GetOrCreateBaseInfoData(kMate)->SetName("侠客");
  const struct {
    const char* what;
    std::vector<std::pair<uint64_t, int32_t>> members;  // id, head position
    const char *own, *partner;
  } cases[] = {
      {"no team", {}, "", ""},
      {"a team of two", {{kSelf, -1}, {kMate, 0}}, "墨客", "侠客"},
      {"a team of three", {{kSelf, -1}, {kMate, 0}, {33, 1}}, "", ""},
  };
  for (const auto& c : cases) {
    // The team outlives a case, so it is emptied first; otherwise the members of the case before
    // would be counted too.
    GetTeamSystem()->ClearSession();
    for (const auto& [id, head] : c.members) GetTeamSystem()->FindOrAddMember(id)->headPos = head;
    // Opening the session reads the team again, which lets one panel serve all three cases.
    breed->OnBreedOpen();
    EXPECT_EQ(Text("MountBreedPlayerName1"), c.own) << c.what;
    EXPECT_EQ(Text("MountBreedPlayerName2"), c.partner) << c.what;
  }
}

TEST_F(MountStableTest, StonesAreJudgedBeforeTheirCountIsAskedFor) {
  ZQItem* mount = Owned({0xB1, 156});
  ZQItem* stone = AddGoods(0xB2, 0, kStone, 5);
  AddGoods(0xB3, 1, kHighStone, 1);
  AddGoods(0xB4, 2, 99, 1);
  OpenBreed();
  const struct {
    const char* what;
    uint64_t id;
    const char* shown;  // the game text, or null when the splitter asks
  } cases[] = {{"a mount", 0xB1, "no stone"},
               {"goods that are no stone", 0xB4, "no stone"},
               {"a stone above the player's level", 0xB3, "too low"},
               {"a stone", 0xB2, nullptr}};
  for (const auto& c : cases) {
    ui->recorder->Clear();
    breed->DropItemToBreed(c.id);
    const auto shown = ui->recorder->Calls("AxUIShowGameInfo");
    if (c.shown) {
      ASSERT_FALSE(shown.empty()) << c.what;
      EXPECT_EQ(shown[0].args[0].text, c.shown) << c.what;
      // A refused item must not open the splitter as well, so both recorded functions are checked
      // in each case.
      EXPECT_EQ(ui->recorder->Count("ShowSplitter"), 0u) << c.what;
    } else {
      EXPECT_TRUE(shown.empty()) << c.what;
      const auto asked = ui->recorder->Calls("ShowSplitter");
      ASSERT_EQ(asked.size(), 1u);
      // Lua numbers are doubles, so the item's handle is compared as one. The second argument
      // names the Lua function meant to receive the chosen count.
      EXPECT_EQ(asked[0].args[0].number, double(stone->GetHandle()));
      EXPECT_EQ(asked[0].args[1].text, "AxHorseBreedPutStuff");
    }
  }
  // A mount dragged from the bag panel's form is a stone drop: refused.
  PutLayout("bagprobe.fcf", "GeForm BagProbeForm\n{\n\tProperty Rect = 0,0,100,100\n"
                            "\tGeContainer ProbeSlot\n\t{\n\t\tProperty Rect = 0,0,40,40\n\t}\n}\n");
  // Static so that the lambda below can use it without a capture.
  static GeUIPanel* bagProbe = nullptr;
  bagProbe = new paneltest::ProbePanel("bag", 0.1f);
  bagProbe->SetLayout("bagprobe.fcf");
  ASSERT_TRUE(Layer().AddPanel(bagProbe));
  // Answers for panel 5 only. With it the breeding panel can recognise a drag that started in the
  // bag's form; TearDown removes it again.
  ZQUIPanelGoods::SetGamePanelFinder([](int32_t id) { return id == 5 ? bagProbe : nullptr; });
  // Points the probe's slot at the mount, so the dragged button stands for the item in bag slot
  // 156.
  Slot("ProbeSlot")->SetSlotIndex(mount->GetSlot());
  ui->recorder->Clear();
  net.Clear();
  // The target is the mount's own place in the panel, yet a drag from the bag goes through the
  // check for stones, so the mount is turned away and no request leaves.
  Send(breed, 507, Goods("ProbeSlot"), 0, 0, Handle("MountBreedHorse1"));
  const auto refused = ui->recorder->Calls("AxUIShowGameInfo");
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(refused[0].args[0].text, "no stone");
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MountStableTest, TheOwnMountIsMarkedWhileInAndHidingEndsTheSessionWithOneQuit) {
  ZQItem* mount = Owned({0xC1, 156});
  OpenBreed();
  breed->OnBreedOpen();
  // The first argument is a result flag, and only 0 lets the mount in. The refused call comes
  // first so that an untouched panel can be checked.
  breed->SetOwnHorse(1, 0xC1);
  EXPECT_EQ(breed->GetOwnHorse(), 0u) << "a flag changes nothing";
  breed->SetOwnHorse(0, 0xC1);
  EXPECT_EQ(breed->GetOwnHorse(), 0xC1u);
  EXPECT_EQ(breed->GetOwnHorseKind(), kGrade);
  // The mount stays in the bag and is only marked as used, so ending the session has to clear that
  // mark.
  EXPECT_EQ(bag->FindEntryByItemId(0xC1)->mark, AxUIPanelHorseBreed::kUsedMark);
  EXPECT_EQ(Text("MountBreedName1"), "踏雪");
  EXPECT_EQ(Text("MountBreedSpeicesText1"), "骏马");
  EXPECT_TRUE(Enabled("MountBreedOkButton1"));
  EXPECT_EQ(game.canvas.back(), "MountBreedAvatar1 77");
  (void)mount;
  net.Clear();
  // Hiding the form is what ends the session: it sends action 121, clears the mark and empties the
  // own side.
  breed->ShowForm(GUPSS_HIDE);
  EXPECT_EQ(Requests(), std::vector<std::string>{"14621:" + Hex32(121) + std::string(40, '0')});
  EXPECT_EQ(bag->FindEntryByItemId(0xC1)->mark, 0) << "the mount is given back";
  EXPECT_EQ(breed->GetOwnHorse(), 0u);
  EXPECT_EQ(Text("MountBreedName1"), "");
  // Shown and hidden again without a new session: no second quit.
  breed->ShowForm(GUPSS_SHOW);
  breed->ShowForm(GUPSS_HIDE);
  EXPECT_TRUE(Requests().empty());
  // The server ended the session itself: hiding asks nothing more.
  breed->ShowForm(GUPSS_SHOW);
  breed->OnBreedOpen();
  // The server's end closes the session before the form is hidden, so the hide finds nothing left
  // to quit.
  breed->OnBreedEnded();
  breed->ShowForm(GUPSS_HIDE);
  EXPECT_TRUE(Requests().empty());
}

// The server's end of a breeding (its failure, event 9, or its success, event 10) hides the panel
// without a quit; the player's own close sends the one quit.
TEST_F(MountStableTest, TheServersEndHidesTheBreedingWithoutAQuitAndTheCloseButtonQuitsOnce) {
  // This fixture loads no mount configuration otherwise, so the row with the breeding wait is
  // added for this test.
  auto config = tabletest::StoredTables::Writer<AxMountConfigTable>();
  config.PutI32(config.AddRecord(), AxMountConfigTable::kBreedWaitAt, 30);
  tables.Load<AxMountConfigTable>(config);
  Owned({0xC1, 156});
  OpenBreed();
  // Lets the real message handler find the panel and makes its hiding of panel 42 act on the form.
  // Without this the events would not reach the panel.
  game.breeding = breed;
  const auto event = [](int32_t type) {
    MOUNT_PKG_EVENT e{};
    e.type = type;
    // The event's data depends on its type, so the error code is filled in for a failure alone and
    // stays zero for the rest.
    if (type == MOUNT_EVT_TYPE_BREED_FAIL) e.event_data.error_code = -5;
    On_MOUNT_MSGID_EVENT(&e, int(sizeof e));
  };
  const struct {
    const char* what;
    std::function<void()> end;
    size_t quits;
  } cases[] = {
      {"the breeding failed", [&] { event(MOUNT_EVT_TYPE_BREED_FAIL); }, 0},
      {"the breeding succeeded", [&] { event(MOUNT_EVT_TYPE_BREED_SUCCESS); }, 0},
      {"the player closed it", [&] { Send(breed, 401, Handle("MountBreedCloseButton")); }, 1},
  };
  // Every case goes through a full session: show the form, start it with the server's event, and
  // put the mount in. The log is cleared after that, so only requests caused by the ending are
  // counted.
  for (const auto& c : cases) {
    breed->ShowForm(GUPSS_SHOW);
    event(MOUNT_EVT_TYPE_BREED);
    breed->SetOwnHorse(0, 0xC1);
    ASSERT_TRUE(breed->IsMainFormVisible()) << c.what;
    net.Clear();
    c.end();
    EXPECT_FALSE(breed->IsMainFormVisible()) << c.what;
    EXPECT_EQ(Requests().size(), c.quits) << c.what;
    // Whoever ends it, the panel is left the same: the mount is out of the panel and its mark in
    // the bag is gone. Only the number of quits differs.
    EXPECT_EQ(breed->GetOwnHorse(), 0u) << c.what;
    EXPECT_EQ(bag->FindEntryByItemId(0xC1)->mark, 0) << c.what << ": the mount is given back";
  }
  // Taken back before the teardown starts, so a late visibility call for panel 42 no longer
  // reaches the form.
  game.breeding = nullptr;
}

}  // namespace mountstabletest
