// The character sheet's mount page and the mount refine panel over their sample layouts, with
// mount items built from server records, the mount tables from the table writer and a recording
// network: the page's selection, details, stars, training box, release and rename; the refine
// requests byte for byte, the stone rules, the answer's result box; and a missing control of
// either layout named in its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestItems.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/HorsePowerupLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace mountpaneltest {

// Main player's id. SetUp keys the base, fight and main player records and the bag by it, so the
// panels find the test's data only under this number.
constexpr uint64_t kSelf = 31;
// The slot of place 0 in the mount bag, so a mount at place p lies at 156 + p: place 1 is 157,
// which the release test expects in its request.
constexpr int32_t kMountSlot = 156;
// The ids form a chain that LoadTables writes: an item of type kGrade finds its grade row, that
// row names kKind, the kind row names kSpecies, and the species with the mount's level finds the
// experience row.
constexpr int32_t kGrade = 801, kKind = 5, kSpecies = 2, kFosterRow = 61, kFeed = 7;
// kAuxA and kAuxA2 are different goods with the same accessory kind 1, while kAuxB has kind 2. The
// test of a doubled kind depends on that pairing.
constexpr int32_t kMainStone = 11, kAuxA = 12, kAuxB = 13, kAuxA2 = 14;

// What the panels ask of the game: notices, boxes (handles from 100), panel switches, canvas models.
struct MountGame : GameInterface {
  // Plain logs in call order. Tests clear them before the step they judge, so an expected list
  // holds that step's calls alone.
  std::vector<std::string> notices, boxes, panels, canvas;
  uint32_t nextBox = 100;
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(text); }
  // Logs the kind before the text, as in "3 E_STRING_MOUNT_BIND_AFTER_REFINE". Handles count up
  // from 100, so two questions get different handles and none equals the 0 that the panels report
  // when no box is open.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(std::to_string(kind) + " " + text);
    return nextBox++;
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    panels.push_back(std::to_string(panel) + "=" + std::to_string(mode));
  }
  // The size is left out of the log. An appearance id of 0 is how a panel empties its canvas,
  // which the removal test looks for.
  void ShowAvatarCanvasModel(const char* name, int32_t appearanceId, float size) override {
    canvas.push_back(std::string(name) + " " + std::to_string(appearanceId));
  }
  void ShowAvatarCanvas(const char* name, bool on) override { canvas.push_back(std::string(name) + (on ? " on" : " off")); }
};

// Tests fill this by position, so the field order matters: {0x81, 0, 2, 3, 0, 3} is place 0, state
// 2 (deployed), level 3, refined 0 of 3 times. A new field belongs at the end, or the existing
// lists shift their meaning.
struct MountSpec {
  uint64_t id;
  int32_t place;  // 0..5 in the mount bag
  uint8_t state = 1, level = 3;
  uint16_t refine = 0, refineMax = 4;
  // Passed on as the item's flag byte. The refine tests use 1 for a bound mount, which is refined
  // without a question, and 0 for an unbound one.
  uint32_t flags = 0;
  const char* name = "踏雪";
  uint64_t exp = 100;
  bool foster = false;
};

class MountPanelTest : public paneltest::PanelTest {
protected:
  // The order counts: the game interface, the player id and the player's records are in place
  // before a panel is opened, and the widget factories are registered before a layout is loaded. A
  // failed ASSERT here ends the setup early.
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(net.ok());
    SetGameInterface(&game);
    SetTestMainPlayerId(kSelf);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetLevel(30);
    GetOrCreateFightData(kSelf);
    GetOrCreateMainPlayerData(kSelf);
    bag = new GeBagInfoData();
    tables.Store().Add(6, kSelf, bag);
    SCENE_BAG_INFO info{};
    // Container 2 holds the goods, with 40 of 96 places open, and container 4 the mounts, with all
    // 6 open. Every place the tests use lies within these sizes.
    info.cur_cap[2] = 40, info.max_cap[2] = 96, info.cur_cap[4] = 6, info.max_cap[4] = 6;
    ASSERT_TRUE(bag->SetSizes(&info, sizeof info));
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    for (const char* f : {"FireEvent", "IsLevelupLimited", "CheckUseableInGTS", "macro", "AxGetWarStandingType"})
      ui->recorder->Define(f, "false");
    ui->recorder->Define("GetStringTableString", "function(key) return key end");
    // Replaces the plain echo defined just before, so it has to run after it. A key without an
    // entry in Texts comes back unchanged, which is why the expected notices are raw keys such as
    // E_STRING_MOUNT_REFINE_AUX_SAME.
    Lua("GetStringTableString = function(key) return Texts[key] or key end Texts = {"
        "E_STRING_MOUNT_REFINE_RESULT_SUCCESS_TEXT = '%s refined', E_STRING_MOUNT_SEX_MALE = 'male'}");
    LoadTables();
    // Both layouts are written from their manifests, so the panels load the same control names
    // that the last test compares with their name tables.
    PutLayout(playerlayout::kFile, layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest())));
    PutLayout(horsepoweruplayout::kFile, layoutmanifest::Write(WithPlainButtons(horsepoweruplayout::Manifest())));
  }
  // The game interface points at a member of this fixture and the player id is global, so both are
  // reset here; otherwise they would outlast the test that set them.
  void TearDown() override {
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
    PanelTest::TearDown();
  }
  // An ASSERT in a helper leaves only the helper. A chunk that fails to compile or run is reported
  // with Lua's own message, and the calling test goes on.
  static void Lua(const std::string& code) {
    lua_State* L = GeLuaCall::GetState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  }
  // Writes the smallest set of rows the panels need. The second argument of each Put call is the
  // byte offset of the field in the record, so a change of a table's record layout has to be
  // followed here.
  void LoadTables() {
    auto grade = tabletest::StoredTables::Writer<AxMountInfoTable>();
    size_t r = grade.AddRecord();
    // The 20 is the player level that the sheet shows as needed for riding; the fixture's player
    // has level 30 and meets it.
    grade.PutI32(r, 0, kGrade), grade.PutI32(r, 4, kKind), grade.PutI32(r, 36, 20), grade.PutI32(r, 44, 4);
    // The grade's name differs from the name AddMount gives by default, so such a mount counts as
    // renamed already.
    grade.PutText(r, 48, "乌骓"), grade.PutI32(r, 76, 9);
    tables.Load<AxMountInfoTable>(grade);
    auto kind = tabletest::StoredTables::Writer<AxMountKindTable>();
    r = kind.AddRecord();
    kind.PutI32(r, 0, kKind), kind.PutI32(r, 4, kSpecies), kind.PutText(r, 8, "骏马"), kind.PutI32(r, 12, 5);
    // The appearance id of the kind: the canvas log shows it as "MountPowerupAvatar 77".
    kind.PutI32(r, 48, 77);
    tables.Load<AxMountKindTable>(kind);
    auto exp = tabletest::StoredTables::Writer<AxMountLevelupExpTable>();
    r = exp.AddRecord();
    // Only level 3 has a row, needing 500. A mount at level 3 with 100 experience shows 100/500
    // and a bar of 0.2, while levels 4 and 9 find no next level.
    exp.PutI32(r, 0, kSpecies), exp.PutI32(r, 4, 3), exp.PutI32(r, 8, 500);
    tables.Load<AxMountLevelupExpTable>(exp);
    auto foster = tabletest::StoredTables::Writer<AxMountFosterTable>();
    r = foster.AddRecord();
    foster.PutI32(r, 0, kFosterRow), foster.PutText(r, 4, "溜马"), foster.PutText(r, 8, "tip"), foster.PutText(r, 12, "");
    // The trainer asks for 3 pieces of kFeed, so a bag with 2 shows "2/3".
    foster.PutI32(r, 16, 1), foster.PutI32(r, 20, kFeed), foster.PutI32(r, 24, 3);
    tables.Load<AxMountFosterTable>(foster);
    auto main = tabletest::StoredTables::Writer<AxMountEnhanceGoodsTable>();
    r = main.AddRecord();
    main.PutI32(r, 0, kMainStone), main.PutI32(r, 4, 1), main.PutI32(r, 8, 10);
    tables.Load<AxMountEnhanceGoodsTable>(main);
    auto aux = tabletest::StoredTables::Writer<AxMountEnhanceAuxGoodsTable>();
    // The middle number is the accessory kind. Two rows share kind 1 on purpose, so that the
    // second of them can be refused beside the first.
    for (const auto& [id, kindId, level] : {std::tuple{kAuxA, 1, 10}, {kAuxB, 2, 10}, {kAuxA2, 1, 10}}) {
      r = aux.AddRecord();
      aux.PutI32(r, 0, id), aux.PutI32(r, 4, kindId), aux.PutI32(r, 8, level);
    }
    tables.Load<AxMountEnhanceAuxGoodsTable>(aux);
    auto config = tabletest::StoredTables::Writer<AxMountConfigTable>();
    config.PutI32(config.AddRecord(), 56, 0);
    tables.Load<AxMountConfigTable>(config);
  }
  // Builds the item from a server record, as the game would receive it, then puts it in the bag.
  // Id and slot must be free: tests that reuse them clear the slot first.
  ZQItem* AddMount(const MountSpec& s) {
    MOUNT_GOODS_PRO pro{};
    // Copies the bytes without a terminator. The record was zeroed, so a name shorter than the
    // field still ends in a zero, and a longer one is cut at the field's size.
    std::memcpy(pro.name, s.name, std::min<size_t>(std::strlen(s.name), sizeof pro.name));
    pro.kind_id = kKind, pro.species = kSpecies, pro.gender = 1, pro.state = s.state, pro.level = s.level;
    pro.bravery = 120, pro.speed = 150, pro.drop_down_rate = 80, pro.refine_count = s.refine, pro.refine_limit = s.refineMax;
    pro.exp = s.exp;
    if (s.foster) pro.foster_value[0].foster_id = kFosterRow;
    const int32_t slot = GeBagInfoData::ToSlot(4, s.place);
    ZQItem* item = world.Manager().AddItem(
        new itemtest::TestMount(ItemProWriter().TypeId(kGrade).Guid(s.id).Flag(uint8_t(s.flags)).Mount(pro).Record(), slot), 0);
    bag->SetItem(item);
    // The bag's entries are rebuilt after each change, so that lookups such as FindEntryByItemId
    // see the new item.
    bag->Rebuild();
    return item;
  }
  // Puts a stack in the goods container. The stack limit is fixed at 10, so counts should stay
  // within it.
  ZQItem* AddGoods(uint64_t id, int32_t place, int32_t goodsId, int32_t count) {
    itemtest::ItemParams p;
    p.id = id, p.slot = GeBagInfoData::ToSlot(2, place), p.goodsId = goodsId, p.stackCount = count, p.maxStack = 10;
    ZQItem* item = world.Add(p);
    bag->SetItem(item);
    bag->Rebuild();
    return item;
  }
  // Adds the sheet to the layer and runs one Update, but shows no page; each test picks its page
  // with ShowPage. The pointer is kept only for access, and the fixture does not delete the panel.
  ZQUIPanelPlayer* OpenSheet() {
    sheet = new ZQUIPanelPlayer();
    sheet->SetLayout(playerlayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(sheet));
    sheet->Update(0.1f);
    return sheet;
  }
  AxUIPanelHorseRefine* OpenRefine() {
    refine = new AxUIPanelHorseRefine();
    refine->SetLayout(horsepoweruplayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(refine));
    refine->ShowForm(GUPSS_SHOW);
    return refine;
  }
  // The refine panel shown afresh: its stones given back, the mount set anew.
  void Reopen() {
    // Lets a loop of cases share one panel. On the first call the panel is opened and then still
    // goes through the hide and show, so every case starts from the same state.
    if (!refine) OpenRefine();
    refine->OnSwitch(refine->GetMainForm(), false);
    refine->OnSwitch(refine->GetMainForm(), true);
  }
  GeWindow* Win(const std::string& name) { return M()->FindWindow(name.c_str(), ""); }
  // A window that does not exist counts as hidden, so an expected false also holds for a name that
  // is not in the layout. Enabled works the same way.
  bool Visible(const std::string& name) {
    GeWindow* w = Win(name);
    return w && w->IsVisible(false);
  }
  std::string Text(const std::string& name) {
    GeWindow* w = Win(name);
    // The marker keeps an absent window apart from one whose text is empty, since several tests
    // expect "".
    return w ? w->GetText() : "<missing>";
  }
  std::string Style(const std::string& name) {
    GeWindow* w = Win(name);
    std::string style;
    if (w) w->GetProperty("Style", style);
    return style;
  }
  bool Enabled(const std::string& name) {
    GeWindow* w = Win(name);
    return w && w->IsEnabled(false);
  }
  // Calls the panel's OnMessage directly, so a disabled button's message arrives as well. Code 401
  // is a button click, 201 a key in wParam, and 10003 a box's answer with the box handle in wParam
  // and the button in data. A window name, when given, must exist. The result is 1 when the panel
  // handled the message, 0 when it passes.
  int32_t Send(GeUIPanel* panel, uint32_t code, const std::string& window, uint32_t wParam = 0, uint32_t data = 0) {
    GeUIMSG msg{};
    msg.Msg = code;
    msg.SrcWindowId = window.empty() ? 0 : Win(window)->GetHandle();
    msg.wParam = wParam;
    msg.MsgData = data;
    return panel->OnMessage(msg);
  }
  // The 14621 requests sent, as hexadecimal.
  std::vector<std::string> MountRequests() {
    std::vector<std::string> out;
    for (const auto& m : net.Sent()) {
      // Requests of other kinds are skipped here and then dropped by the Clear below, so they
      // cannot be asked for afterwards.
      if (m.id != MOUNT_MSGID_REQ) continue;
      std::string hex;
      char b[3];
      // The record's 24 bytes (the unpacked body holds the whole union after them).
      for (size_t i = 0; i < m.body.size() && i < 24; ++i) std::snprintf(b, sizeof b, "%02x", m.body[i]), hex += b;
      out.push_back(hex);
    }
    // Emptying the log makes each call return only what was sent since the last one, so a second
    // call straight after gives an empty list.
    net.Clear();
    return out;
  }

  tabletest::StoredTables tables;
  ItemWorld world;
  RecordingNetSystem net;
  MountGame game;
  GeBagInfoData* bag = nullptr;
  ZQUIPanelPlayer* sheet = nullptr;
  // Null in each new test, as gtest builds a fresh fixture; Reopen takes null to mean that the
  // panel still has to be opened.
  AxUIPanelHorseRefine* refine = nullptr;
};

// Gives the four bytes in the little-endian order of the wire: 156 is 0x9c and becomes "9c000000".
// The buffer holds eight digits and the terminator.
std::string Hex32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, v >> 24);
  return b;
}

// ---- the mount page

TEST_F(MountPanelTest, EnteringThePageSelectsTheLowerDeployedMountAndHandsItToTheRefinePanel) {
  // State 1 is a resting mount and state 2 a deployed one. The first mount rests, so picking
  // simply the first place would give 0x71 and fail the test; of the two deployed ones, place 2
  // comes before place 4.
  AddMount({0x71, 0, 1});
  AddMount({0x72, 2, 2});
  AddMount({0x73, 4, 2});
  // The refine panel has to exist before the page is entered, since entering the page is what
  // hands it the selected mount.
  OpenRefine();
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  EXPECT_EQ(sheet->GetSelectedMount(), 0x72u);
  EXPECT_EQ(refine->GetSelectedMount(), 0x72u);
  EXPECT_EQ(Text("HorseNameText"), "踏雪");
  // The word expected here is not the 'male' set up in Texts, so the sheet does not take it from
  // that key. The stable panel does.
  EXPECT_EQ(Text("HorseSexText"), "雄性");
  EXPECT_EQ(Text("HorseRidelevelText"), "需玩家20级");
  EXPECT_EQ(Text("HorseStateButton"), "休息") << "a deployed mount rests";
  EXPECT_TRUE(Enabled("HorseMountButton")) << "a deployed mount at the player's level rides";
  // Without a deployed one the first mount; an already selected one stays.
  sheet->ShowPage(ZQUIPanelPlayer::kPageEquip);
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  EXPECT_EQ(sheet->GetSelectedMount(), 0x72u);
}

TEST_F(MountPanelTest, TheDetailsFollowTheMountsLevelExperienceAndRefineStars) {
  struct Case {
    const char* what;
    MountSpec mount;
    const char* expText;
    float bar;
    std::vector<int> empty, filled;  // star numbers shown
    bool powerup;
  };
  // The shown stars sit centred among ten: the first is (10 - maximum) / 2 + 1 in whole numbers. A
  // maximum of 4 gives 3 + 1, so stars 4 to 7, and a maximum of 3 also starts at 4 and ends at 6.
  // The filled ones are the first of that range, as many as the refine count, so 2 of 4 fills 4
  // and 5.
  const Case cases[] = {
      {"top level without a next level", {0x81, 0, 2, 9, 2, 4}, "已经是最高等级", 1.0f, {4, 5, 6, 7}, {4, 5}, true},
      {"a level with its experience", {0x81, 0, 2, 3, 0, 3, 0, "踏雪", 100}, "100/500", 0.2f, {4, 5, 6}, {}, true},
      {"refined to its maximum", {0x81, 0, 2, 3, 6, 6, 0, "踏雪", 100}, "100/500", 0.2f, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8}, false},
      {"a level without a next level below the top", {0x81, 0, 2, 4, 1, 2}, "", 0.0f, {5, 6}, {5}, true},
      {"no refining: the text", {0x81, 0, 2, 3, 0, 0}, "100/500", 0.2f, {}, {}, false},
  };
  OpenSheet();
  for (const Case& c : cases) {
    // Each case reuses id 0x81 in the same slot, so the mount of the case before has to go first.
    bag->ClearSlot(kMountSlot);
    AddMount(c.mount);
    sheet->Update(0.1f);
    sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
    // The text is compared only where one is expected. Without one the control is hidden, and what
    // it still holds does not matter.
    if (*c.expText) { EXPECT_EQ(Text("HorseExpProgressText"), c.expText) << c.what; }
    EXPECT_EQ(Visible("HorseExpProgressText"), *c.expText != '\0') << c.what;
    EXPECT_FLOAT_EQ(dynamic_cast<GeProgress*>(Win("HorseExpProgress"))->Progress, c.bar) << c.what;
    // All ten stars are checked in both rows, so a star left over from the case before fails the
    // next one.
    for (int i = 1; i <= 10; ++i) {
      const bool empty = std::count(c.empty.begin(), c.empty.end(), i) != 0;
      const bool filled = std::count(c.filled.begin(), c.filled.end(), i) != 0;
      EXPECT_EQ(Visible(playerlayout::Numbered("Mount_Star_Empty%02d", i)), empty) << c.what << " empty " << i;
      EXPECT_EQ(Visible(playerlayout::Numbered("Mount_Star%02d", i)), filled) << c.what << " filled " << i;
    }
    EXPECT_EQ(Visible("HorsePowerupText"), c.mount.refineMax == 0) << c.what;
    EXPECT_EQ(Enabled("HorsePowerupButton"), c.powerup) << c.what;
  }
}

TEST_F(MountPanelTest, ATrainerWhoseItemsTheBagHoldsShowsThemGreenAndTrains) {
  AddMount({0x91, 0, 2, 3, 0, 4, 0, "踏雪", 100, true});
  // One piece short of the 3 the trainer asks for, so both texts of the line start out red.
  ZQItem* feed = AddGoods(0x92, 0, kFeed, 2);
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  EXPECT_EQ(Text("HorseForsterText"), "0/1");
  EXPECT_EQ(Text("HorseTrainItemText1"), "溜马");
  EXPECT_EQ(Text("HorseTrainItemNumText2"), "2/3");
  EXPECT_EQ(Style("HorseTrainItemText2"), "Text_Red_Left");
  EXPECT_EQ(Style("HorseTrainItemNumText2"), "Text_Red_Right");
  // A third one in the bag: count of count in green, the button on.
  bag->ClearSlot(feed->GetSlot());
  AddGoods(0x93, 1, kFeed, 3);
  // The training texts are worked out again in Update; without it the sheet would still show 2/3.
  sheet->Update(0.1f);
  EXPECT_EQ(Text("HorseTrainItemNumText2"), "3/3");
  EXPECT_EQ(Style("HorseTrainItemText2"), "Text_Green_Left");
  EXPECT_EQ(Style("HorseTrainItemNumText2"), "Text_Green_Right");
  EXPECT_TRUE(Enabled("HorseTrainItemButton1"));
  EXPECT_EQ(Send(sheet, 401, "HorseTrainButton"), 1);
  EXPECT_TRUE(Visible("HorseTrainBox"));
  net.Clear();
  Send(sheet, 401, "HorseTrainItemButton1");
  // The record is the action 21, the mount's slot and the trainer's row: "15000000", "9c000000",
  // "3d000000", then twelve zero bytes up to the record's 24.
  EXPECT_EQ(MountRequests(), std::vector<std::string>{Hex32(21) + Hex32(kMountSlot) + Hex32(kFosterRow) + std::string(24, '0')});
  // Any page switch closes the box.
  sheet->ShowPage(ZQUIPanelPlayer::kPageEquip);
  // Coming back to the mount page shows that the box was really closed by the switch, and was not
  // just hidden along with its page.
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  EXPECT_FALSE(sheet->IsTrainBoxOpen());
  EXPECT_FALSE(Visible("HorseTrainBox"));
}

TEST_F(MountPanelTest, ReleasingGoesOnlyAfterButtonOneOfThePagesOwnBox) {
  AddMount({0xA1, 1, 1});
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  net.Clear();
  Send(sheet, 401, "HorseReleaseButton");
  ASSERT_EQ(game.boxes, std::vector<std::string>{"3 你确认要释放这匹坐骑！"});
  const uint32_t box = sheet->GetReleaseBox();
  // A wrong handle must not count as an answer, even with button 1. The next message has the right
  // handle but button 2, which ends the question without a request.
  Send(sheet, 10003, "", box + 7, 1);  // another box's answer
  Send(sheet, 10003, "", box, 2);      // cancelled
  EXPECT_TRUE(MountRequests().empty());
  EXPECT_EQ(sheet->GetReleaseBox(), 0u);
  Send(sheet, 10003, "", box, 1);  // the box is gone: nothing
  EXPECT_TRUE(MountRequests().empty());
  // Asks anew and gets a new handle, so the answer has to read the current one instead of the box
  // kept above.
  Send(sheet, 401, "HorseReleaseButton");
  Send(sheet, 10003, "", sheet->GetReleaseBox(), 1);
  EXPECT_EQ(MountRequests(), std::vector<std::string>{Hex32(41) + Hex32(kMountSlot + 1) + std::string(32, '0')});
  // The state button: rest sends 2 (deploy) for a resting mount.
  Send(sheet, 401, "HorseStateButton");
  // The 64-bit id in wire order, lowest byte first: 0xA1 and seven zero bytes.
  const std::string id = "a100000000000000";
  EXPECT_EQ(MountRequests(), std::vector<std::string>{Hex32(11) + id + Hex32(kMountSlot + 1) + Hex32(2) + Hex32(0)});
}

TEST_F(MountPanelTest, RenamingChecksTheNameBeforeSending) {
  AddMount({0xB1, 0, 1});
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  EXPECT_FALSE(Enabled("HorseChangeNameButton")) << "a name other than the grade's default: renamed once already";
  net.Clear();
  struct Case {
    const char* typed;
    std::vector<std::string> sent, boxes;
  };
  // An empty name closes the box without a word, a blank or a punctuation mark brings the warning,
  // and "Ma12" is sent as its bytes 4d 61 31 32 after the action 31 and the slot.
  const Case cases[] = {
      {"", {}, {}},
      {"a b", {}, {"1 坐骑名字非法"}},
      {"!?", {}, {"1 坐骑名字非法"}},
      {"Ma12", {Hex32(31) + Hex32(kMountSlot) + "4d613132" + std::string(24, '0')}, {}},
  };
  for (const Case& c : cases) {
    game.boxes.clear();
    // The button is disabled at this point, but the message goes straight to the panel, which
    // opens the box all the same.
    Send(sheet, 401, "HorseChangeNameButton");
    EXPECT_TRUE(Visible("HorseChangeNameBox"));
    Win("HorseNameInputText")->SetText(c.typed);
    // Key 13 is Enter. It closes the box in every case, whether or not the name was accepted.
    Send(sheet, 201, "", 13);
    EXPECT_FALSE(Visible("HorseChangeNameBox")) << c.typed;
    EXPECT_EQ(MountRequests(), c.sent) << c.typed;
    EXPECT_EQ(game.boxes, c.boxes) << c.typed;
    EXPECT_EQ(Text("HorseNameInputText"), "") << c.typed;
  }
}

TEST_F(MountPanelTest, AMountRemovedWhileSelectedClearsTheSelectionAndTheCanvas) {
  AddMount({0xC1, 0, 2});
  OpenRefine();
  OpenSheet();
  sheet->ShowPage(ZQUIPanelPlayer::kPageMount);
  refine->Update(0.1f);
  ASSERT_EQ(sheet->GetSelectedMount(), 0xC1u);
  EXPECT_NE(std::find(game.canvas.begin(), game.canvas.end(), "MountPowerupAvatar 77"), game.canvas.end());
  // Forgets the drawing done on selection, so the searches at the end can only find calls made
  // after the removal.
  game.canvas.clear();
  bag->ClearSlot(kMountSlot);
  // Neither panel is told of the removal. Each notices in its own Update that the selected mount
  // is no longer in the bag.
  sheet->Update(0.1f);
  refine->Update(0.1f);
  EXPECT_EQ(sheet->GetSelectedMount(), 0u);
  EXPECT_EQ(refine->GetSelectedMount(), 0u);
  EXPECT_EQ(Text("HorseNameText"), "");
  EXPECT_EQ(Text("MountPowerupNameText"), "");
  EXPECT_NE(std::find(game.canvas.begin(), game.canvas.end(), "HorseAvatar off"), game.canvas.end());
  EXPECT_NE(std::find(game.canvas.begin(), game.canvas.end(), "MountPowerupAvatar 0"), game.canvas.end());
}

// ---- the refine panel

TEST_F(MountPanelTest, RefineRequestsGoByteForByteOrTheStonesAreRefused) {
  struct Stone {
    uint64_t id;
    int32_t place, goods, count;
  };
  struct Case {
    const char* what;
    uint16_t level, max;
    std::vector<Stone> stones;  // right-clicked in order
    std::string sent;           // 24 bytes, or empty
    std::vector<std::string> notices;
  };
  const std::string mount = Hex32(kMountSlot);
  // Requests name goods by their bag slot, not by their id, so the expected text is built from the
  // place.
  const auto bagSlot = [](int32_t place) { return Hex32(uint32_t(GeBagInfoData::ToSlot(2, place))); };
  // The record holds the action 141, the mount's slot, the main stone's slot, the number of
  // accessories and two accessory slots. Click order does not matter: in the second case an
  // accessory goes in first, yet the main stone's slot leads. A refused stone leaves the others in
  // place, so the request still goes without it.
  const Case cases[] = {
      {"the main stone alone", 1, 4, {{0xD1, 0, kMainStone, 1}}, Hex32(141) + mount + bagSlot(0) + Hex32(0) + std::string(16, '0'), {}},
      {"main and two accessories", 1, 4, {{0xD2, 1, kAuxA, 1}, {0xD1, 0, kMainStone, 1}, {0xD3, 2, kAuxB, 1}},
       Hex32(141) + mount + bagSlot(0) + Hex32(2) + bagSlot(1) + bagSlot(2), {}},
      {"refined to its maximum", 4, 4, {{0xD1, 0, kMainStone, 1}}, "", {}},
      {"no main stone", 1, 4, {{0xD2, 1, kAuxA, 1}}, "", {}},
      {"a second accessory of the same kind", 1, 4, {{0xD2, 1, kAuxA, 1}, {0xD4, 3, kAuxA2, 1}, {0xD1, 0, kMainStone, 1}},
       Hex32(141) + mount + bagSlot(0) + Hex32(1) + bagSlot(1) + Hex32(0), {"E_STRING_MOUNT_REFINE_AUX_SAME"}},
      {"goods that are no stone", 1, 4, {{0xD5, 4, 99, 1}, {0xD1, 0, kMainStone, 1}},
       Hex32(141) + mount + bagSlot(0) + Hex32(0) + std::string(16, '0'), {"E_STRING_MOUNT_REFINE_NOT_MARTERIAL"}},
  };
  for (const Case& c : cases) {
    for (int32_t place = 0; place < 6; ++place) bag->ClearSlot(GeBagInfoData::ToSlot(2, place));
    bag->ClearSlot(kMountSlot);
    AddMount({0xE1, 0, 2, 3, c.level, c.max, 1});  // bound: no question
    for (const Stone& s : c.stones) AddGoods(s.id, s.place, s.goods, s.count);
    Reopen();
    refine->SetMount(0xE1);
    refine->Update(0.1f);
    // Cleared after the setup and before the stones, so the notices counted are those PutStone
    // causes.
    game.notices.clear();
    net.Clear();
    for (const Stone& s : c.stones) refine->PutStone(s.id);
    EXPECT_EQ(refine->CanRefine(), !c.sent.empty()) << c.what;
    EXPECT_EQ(Enabled("MountPowerupPowerButton"), !c.sent.empty()) << c.what;
    // The button's state is asked first because Send would reach the panel even if it were
    // disabled.
    if (Enabled("MountPowerupPowerButton")) Send(refine, 401, "MountPowerupPowerButton");
    const std::vector<std::string> sent = MountRequests();
    EXPECT_EQ(sent, c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent}) << c.what;
    EXPECT_EQ(game.notices, c.notices) << c.what;
  }
}

TEST_F(MountPanelTest, AnUnboundMountAsksFirstAndOnlyItsOwnBoxesYesSends) {
  // The flags stay 0 here, which makes the mount unbound; the other refine tests set 1 to skip the
  // question.
  AddMount({0xE2, 0, 2, 3, 1, 4});
  AddGoods(0xD1, 0, kMainStone, 1);
  OpenRefine();
  refine->SetMount(0xE2);
  refine->Update(0.1f);
  refine->PutStone(0xD1);
  net.Clear();
  Send(refine, 401, "MountPowerupPowerButton");
  ASSERT_EQ(game.boxes, std::vector<std::string>{"3 E_STRING_MOUNT_BIND_AFTER_REFINE"});
  // The handle next to the right one stands for another panel's box: nothing may be sent, and the
  // panel keeps its own box open for the answer that follows.
  Send(refine, 10003, "", refine->GetBindBox() + 1, 1);
  EXPECT_TRUE(MountRequests().empty());
  Send(refine, 10003, "", refine->GetBindBox(), 1);
  EXPECT_EQ(MountRequests().size(), 1u);
  EXPECT_EQ(refine->GetBindBox(), 0u);
}

TEST_F(MountPanelTest, TheResultBoxShowsBeforeAndAfterAndAStackOfMainStonesStaysForTheNextTry) {
  struct Case {
    const char* what;
    int32_t stack;
    bool slotKept;
  };
  for (const Case& c : {Case{"a stack of three", 3, true}, Case{"a single stone", 1, false}}) {
    bag->ClearSlot(kMountSlot);
    bag->ClearSlot(GeBagInfoData::ToSlot(2, 0));
    AddMount({0xE3, 0, 2, 3, 2, 4, 1});
    AddGoods(0xD1, 0, kMainStone, c.stack);
    // The first round opens the panel here; the second clears out the stone and the result of the
    // round before.
    Reopen();
    refine->SetMount(0xE3);
    refine->Update(0.1f);
    refine->PutStone(0xD1);
    Send(refine, 401, "MountPowerupPowerButton");
    // The server raises the mount's refine level before its answer comes.
    bag->ClearSlot(kMountSlot);
    AddMount({0xE3, 0, 2, 3, 3, 4, 1});
    MountRefineAnswer a;
    a.slot = kMountSlot, a.kind = 1, a.valueCount = 3;
    // The three values are speed, bravery and drop rate as AddMount sets them. One rises from 150
    // to 160 and is shown green, one stays at 120 in the plain style, and one falls from 80 to 70
    // and is shown red.
    const int32_t before[] = {150, 120, 80}, after[] = {160, 120, 70};
    std::copy(before, before + 3, a.before), std::copy(after, after + 3, a.after);
    refine->OnRefineResult(a);
    EXPECT_TRUE(Visible("MountPowerupSuccessBox")) << c.what;
    EXPECT_EQ(Text("MountPowerupSucessText"), "踏雪 refined") << c.what;
    EXPECT_EQ(Text("MountPowerupSucessStartText1"), "150");
    EXPECT_EQ(Text("MountPowerupSucessEndText1"), "160");
    EXPECT_EQ(Style("MountPowerupSucessStartText1"), "PlayerNameFont_Green");
    EXPECT_EQ(Style("MountPowerupSucessMidText2"), "PlayerNameFont");
    EXPECT_EQ(Style("MountPowerupSucessEndText3"), "PlayerNameFont_Red");
    // The mount already reads level 3 when the answer arrives, so the star is one less than its
    // level.
    EXPECT_EQ(refine->GetLitStar(), 2) << "the star the refine filled: the level before it";
    // The bag still holds the item in both rounds, as no server record removes it. The panel goes
    // by the stack: with three there is a stone for the next try, with one the slot is emptied.
    EXPECT_EQ(refine->GetStone(AxUIPanelHorseRefine::kSlotMain), c.slotKept ? 0xD1u : 0u) << c.what;
    EXPECT_EQ(Enabled("MountPowerupPowerButton"), c.slotKept) << c.what;
  }
  // Escape closes the result box while it shows, and passes otherwise.
  EXPECT_EQ(Send(refine, 201, "", 27), 1);
  EXPECT_FALSE(Visible("MountPowerupSuccessBox"));
  EXPECT_EQ(Send(refine, 201, "", 27), 0);
  // Closing the panel after a success: the sheet comes back.
  game.panels.clear();
  Send(refine, 401, "btnCloseHorsePowerupPanel");
  EXPECT_EQ(game.panels, (std::vector<std::string>{"43=2", "1=1"}));
}

TEST_F(MountPanelTest, HidingThePanelGivesTheStonesBack) {
  AddMount({0xE4, 0, 2, 3, 1, 4, 1});
  AddGoods(0xD1, 0, kMainStone, 1);
  AddGoods(0xD2, 1, kAuxA, 1);
  OpenRefine();
  refine->SetMount(0xE4);
  refine->PutStone(0xD1);
  refine->PutStone(0xD2);
  // A stone placed in the panel stays in the bag and is only marked as in use, so giving it back
  // means clearing the mark.
  EXPECT_NE(bag->FindEntryByItemId(0xD1)->mark, 0);
  refine->OnSwitch(refine->GetMainForm(), false);
  EXPECT_EQ(refine->GetStone(AxUIPanelHorseRefine::kSlotMain), 0u);
  EXPECT_EQ(refine->GetStone(AxUIPanelHorseRefine::kSlotAccess1), 0u);
  EXPECT_EQ(bag->FindEntryByItemId(0xD1)->mark, 0);
  EXPECT_EQ(bag->FindEntryByItemId(0xD2)->mark, 0);
}

// ---- both layouts

TEST_F(MountPanelTest, EveryControlOfBothLayoutsIsThereOnceAndAMissingOneIsNamedInItsBox) {
  struct Layout {
    std::string file, text;
    const std::vector<std::string>* names;
    bool refinePanel;
  };
  const Layout layouts[] = {
      {playerlayout::kFile, layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest())), &ZQUIPanelPlayer::ControlNames(), false},
      {horsepoweruplayout::kFile, layoutmanifest::Write(WithPlainButtons(horsepoweruplayout::Manifest())), &AxUIPanelHorseRefine::ControlNames(), true},
  };
  std::vector<std::string> sheetNames, refineNames;
  // The sheet's form is a tree and is collected through its levels, while the refine panel's
  // manifest is already a flat list.
  playerlayout::CollectNames(playerlayout::Form(), sheetNames);
  for (const layoutmanifest::Control& c : horsepoweruplayout::Manifest()) refineNames.push_back(c.name);
  for (const auto& [names, table] : {std::pair{&sheetNames, &ZQUIPanelPlayer::ControlNames()},
                                     std::pair{&refineNames, &AxUIPanelHorseRefine::ControlNames()}})
    for (const std::string& n : *table) EXPECT_EQ(std::count(names->begin(), names->end(), n), 1) << n;
  // The size and entry 44 pin down the order of the name table, which a reordered but complete
  // table would change.
  ASSERT_EQ(AxUIPanelHorseRefine::ControlNames().size(), 61u);
  EXPECT_EQ(AxUIPanelHorseRefine::ControlNames()[44], "MountPowerupPowerButton");
  // Each of the refine panel's windows missing in turn: its box, the panel goes on.
  const Layout& r = layouts[1];
  for (const layoutmanifest::Control& c : WithPlainButtons(horsepoweruplayout::Manifest())) {
    const std::string& name = c.name;
    // Controls that the panel does not look up by name are skipped, since it would raise no box
    // for them.
    if (std::count(r.names->begin(), r.names->end(), name) == 0) continue;
    std::string text = r.text;
    // The search includes the type before the name and the line end after it, so a name that
    // begins another control's name cannot match there.
    const size_t at = text.find(c.type + " " + name + "\n");
    ASSERT_NE(at, std::string::npos) << name;
    // Only the name changes. The control stays in the layout with its type and children, so
    // exactly one lookup fails.
    text.replace(at + c.type.size() + 1, name.size(), "Gone" + name);
    PutLayout("winHorsePowerupShort.fcf", text);
    platform::test::ClearMessageBoxes();
    // This panel is not added to the layer. The test owns it and calls OnInit itself, so nothing
    // else initialises it.
    auto panel = std::make_unique<AxUIPanelHorseRefine>();
    panel->SetLayout("winHorsePowerupShort.fcf");
    panel->OnInit();
    const auto boxes = platform::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].caption, name);
    // The forms are destroyed by hand because the next round loads windows with the same names and
    // must not find these.
    for (uint32_t form : panel->GetForms()) M()->DestroyWindowByHandle(form);
  }
}

}  // namespace mountpaneltest
