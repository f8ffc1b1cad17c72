// The steering, helper and overlay functions over the script test world with units: the player at
// the origin, two other players ("同伴" 500 away, "路人" 100 away), the ferryman (a kind-2 NPC) 500
// away and a monster; the operate mode's events, the camera keys, the interface switch, the hot-key
// list and its upload, the verification code, the margins, texts, fort bits and item use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"
#include "GameSource/AxGameScript/export/AxExportOverlay.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeGoodsCaption.h"

namespace export_steering_test {

using namespace scriptworld;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t kMonster = 0x0002000000000778ull;
constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;

AxIdType Id(uint64_t v) { return AxIdType::FromValue(v); }
// The first n bytes of a sent body (the record the message carries).
Bytes Head(const Bytes& body, size_t n) { return Bytes(body.begin(), body.begin() + std::min(n, body.size())); }

// The world's units over the script test world's records.
struct Units : MainWorldState {
  Units() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    m_mainPlayer->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
    mate = Add(kObjManOther, kMate, GePoint3{300.0f, 400.0f, 0.0f}, m_players);
    other = Add(kObjManOther, kOther, GePoint3{100.0f, 0.0f, 0.0f}, m_players);
    npc = Add(kObjManNPC, kNpc, GePoint3{0.0f, 500.0f, 0.0f}, m_npcs);
    GetOrCreateNPCData(kNpc)->SetState(2, nullptr, 0);
    monster = Add(kObjManNPC, kMonster, GePoint3{0.0f, 50.0f, 0.0f}, m_npcs);
    GetOrCreateNPCData(kMonster)->SetState(0, nullptr, 0);
    m_instances = new AxInstanceManager();
  }
  ~Units() override { RemoveUnitData(kMonster); }
  Unit* Add(int32_t kind, uint64_t id, const GePoint3& at, ManMng* manager) {
    auto* unit = static_cast<Unit*>(m_objects->Create(kind));
    unit->SetId(id);
    unit->SetPosition(at);
    manager->Add(unit);
    return unit;
  }
  Unit* mate;
  Unit* other;
  Unit* npc;
  Unit* monster;
};

// Characters and tables live in the engine's memory: the world comes after it and goes before.
class ExportSteering : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    m_world = std::make_unique<ScriptTestWorld>(
        std::initializer_list<const char*>{"FireEvent", "CheckShieldOtherPlayer", "AxSwitchGameOperateMode", "GetPlayerHeadIcon"});
  }
  void TearDown() override {
    AxGameOperateMode::Destroy();
    AxAcceleratorSupport::Instance().Clear();
    m_world.reset();
    niftest::NifEngineTest::TearDown();
  }
  std::vector<LuaRecorder::Call> Calls(const char* name) { return m_world->scripts.Recorder().Calls(name); }

  std::unique_ptr<ScriptTestWorld> m_world;
  ScriptTestWorld& World() { return *m_world; }
};

TEST_F(ExportSteering, TargetsTheNpcAndWalksToItAndMeasuresDistances) {
  auto units = std::make_unique<Units>();
  ManPlayer* player = units->GetMainPlayer();
  struct {
    const char* what;
    uint64_t id;
    bool picked;
  } const picks[] = {
      {"another player: no NPC record", kOther, false},
      {"a monster: an NPC record of kind 0", kMonster, false},
      {"an id not in view", kUnknown, false},
      {"the ferryman", kNpc, true},
  };
  for (const auto& c : picks) {
    World().scripts.Recorder().Clear();
    EXPECT_EQ(AxPickNpcById(Id(c.id)), c.picked) << c.what;
    EXPECT_EQ(World().scripts.Events("TargetChange").size(), c.picked ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(player->Unit::GetTargetId(), kNpc);
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActApproach);
  EXPECT_EQ(player->GetLastRequest().id, kNpc);
  EXPECT_EQ(player->GetLastRequest().position.y, 500.0f);

  // While the action state is 6 or 16 (dying, the player's record dead) the NPC is targeted but
  // no walk starts.
  World().Base().SetDeadFlag(1);
  for (int32_t state : {6, 16}) {
    player->ClearInteraction();
    ASSERT_EQ(player->GetPickTarget(), 0u);
    player->SetActionState(state);
    ASSERT_EQ(player->GetActionStateId(), state);
    EXPECT_TRUE(AxPickNpcById(Id(kNpc)));
    EXPECT_EQ(player->Unit::GetTargetId(), kNpc);
    EXPECT_EQ(player->GetPickTarget(), 0u) << state;
  }
  World().Base().SetDeadFlag(0);

  AxSetTargetId(Id(kOther));
  EXPECT_EQ(player->Unit::GetTargetId(), kOther);

  EXPECT_EQ(AxGetPlayerDistance(Id(kMate)), 500);
  EXPECT_EQ(AxGetPlayerDistance(Id(kNpc)), 500);
  EXPECT_EQ(AxGetPlayerDistance(Id(kSelf)), 0);
  EXPECT_EQ(AxGetPlayerDistance(Id(kUnknown)), -1);
  units->other->SetPosition(GePoint3{std::nanf(""), 0.0f, 0.0f});
  EXPECT_EQ(AxGetPlayerDistance(Id(kOther)), -1) << "a position that is not a number";

  units.reset();
  EXPECT_FALSE(AxPickNpcById(Id(kNpc))) << "outside the world";
  EXPECT_EQ(AxGetPlayerDistance(Id(kNpc)), -1);
  AxSetTargetId(Id(kNpc));
  AxPickNearestTarget();
}

TEST_F(ExportSteering, TheShieldCyclesThroughItsThreeModesAndAnnouncesEach) {
  Units units;
  World().scripts.Recorder().Clear();
  for (int i = 0; i < 3; ++i) AxSwitchHideOtherPlayer();
  const auto events = World().scripts.Events("StatusChanged");
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) EXPECT_EQ(e.args.at(1).text, "ShieldPlayer");
  EXPECT_EQ(events[2].args.at(2).text, "");
  EXPECT_EQ(units.GetPlayerManager()->GetShieldInspector().GetMode(), 0);
  // Every player is asked about once a switch.
  EXPECT_EQ(Calls("CheckShieldOtherPlayer").size(), 6u);
}

TEST_F(ExportSteering, TheOperateModeRaisesButtonEventsAndLeavesOnASceneClick) {
  AxGameOperateMode& mode = AxGameOperateMode::Get();
  World().scripts.Recorder().Clear();
  const auto button = [](int32_t action, int32_t which) {
    GeInputEvent e;
    e.kind = GE_INPUT_MOUSE_BUTTON;
    e.body.button = GeMouseButtonBody{0, action, which, 10, 10};
    return e;
  };
  // Mode 0: nothing fires and the scene keeps its click.
  mode.OnInputEvent(button(GE_ACTION_DOWN, GE_BUTTON_LEFT));
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_DOWN));
  EXPECT_TRUE(Calls("FireEvent").empty());
  EXPECT_TRUE(Calls("AxSwitchGameOperateMode").empty());

  mode.SetMode(2);
  mode.OnInputEvent(button(GE_ACTION_DOWN, GE_BUTTON_RIGHT));
  mode.OnInputEvent(button(GE_ACTION_UP, GE_BUTTON_RIGHT));
  GeInputEvent key;
  key.kind = GE_INPUT_KEY;
  mode.OnInputEvent(key);
  const auto fired = Calls("FireEvent");
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].args.at(0).text, "GameOpModeLBDown");
  EXPECT_EQ(fired[0].args.at(1).number, 2.0);
  EXPECT_EQ(fired[1].args.at(0).text, "GameOpModeLBUp");
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_UP));
  EXPECT_TRUE(mode.OnSceneMouse(GE_ACTION_DOWN));
  const auto left = Calls("AxSwitchGameOperateMode");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].args.at(0).number, 0.0);
  mode.SetMode(-1);
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_DOWN)) << "only modes above 0 take the click";
}

TEST_F(ExportSteering, CameraKeysAndTheInterfaceSwitch) {
  EXPECT_FALSE(AxSetCameraMoveState(true, true)) << "no scene module";
  AxSetCameraYawState(true, true);
  {
    uitest::UIModuleScope ui;
    GeSceneModuleImpl::Instance();
    GeSceneCameraImpl* camera = GeSceneModuleImpl::Peek()->GetSceneCamera();
    ASSERT_NE(camera, nullptr);
    AxSetCameraYawState(true, true);
    AxSetCameraYawState(true, false);
    AxSetCameraYawState(false, true);
    EXPECT_EQ(camera->GetYawState(), 2) << "releasing the positive key keeps the negative turn";
    AxSetCameraYawState(false, false);
    EXPECT_EQ(camera->GetYawState(), 0);
    EXPECT_TRUE(AxSetCameraMoveState(true, true));
    EXPECT_EQ(camera->GetZoomState(), 2);
    EXPECT_TRUE(AxSetCameraMoveState(false, true));
    EXPECT_EQ(camera->GetZoomState(), 0);
    camera->SetMode(1);
    EXPECT_FALSE(AxSetCameraMoveState(true, false)) << "outside the free mode";
    EXPECT_EQ(camera->GetZoomState(), 0);

    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 1) << "no root window yet";
    ASSERT_NE(ui.module->CreateRootWindow(), nullptr);
    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 0);
    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 1);
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
  }
  AxSwitchAllUIVisible();
}

AxAcceleratorRecord Record(uint8_t function, uint8_t key1, bool shift1, uint8_t key2, bool alt2) {
  AxAcceleratorRecord r(function);
  r.combineKey1.key = key1;
  r.combineKey1.bShift = shift1;
  r.combineKey1.bCtrl = true;
  r.combineKey2.key = key2;
  r.combineKey2.bAlt = alt2;
  return r;
}

TEST_F(ExportSteering, TheHotKeyListKeepsItsRecordsAndUploadsTheFirstHundred) {
  AxAcceleratorDesc desc;
  desc.Add(Record(0, 65, false, 0, false));
  EXPECT_EQ(desc.GetCount(), 0) << "function 0 is not kept";
  desc.Add(Record(7, 65, true, 66, true));
  desc.Add(Record(9, 0, false, 0, false));
  desc.Add(Record(9, 0, false, 0, false));
  ASSERT_EQ(desc.GetCount(), 3) << "duplicates are kept";
  EXPECT_EQ(desc.GetAt(1).functionId, 9);
  const AxAcceleratorRecord past = desc.GetAt(200);
  EXPECT_EQ(past.functionId, 0);
  EXPECT_EQ(past.combineKey1.key, 0);
  EXPECT_FALSE(past.combineKey2.bAlt);

  World().net.Clear();
  desc.Commit();
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 155);
  Bytes golden(408, 0);
  golden[0] = 3;
  // Function 7: Shift and Ctrl of the first key (0x04 | 0x02), Alt of the second (0x08).
  golden[4] = 7, golden[5] = 0x0E, golden[6] = 65, golden[7] = 66;
  // Function 9: Ctrl of the first key, packed though its key is 0.
  golden[8] = 9, golden[9] = 0x02;
  golden[12] = 9, golden[13] = 0x02;
  golden[404] = 1;
  EXPECT_EQ(Head(sent[0].body, golden.size()), golden);
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 3) << "sent: the current list";

  // 120 records: the first 100 go; without a connection the current list stays.
  AxAcceleratorDesc many;
  for (int i = 0; i < 120; ++i) many.Add(Record(uint8_t(1 + i), 0, false, 0, false));
  World().net.SetConnected(false);
  many.Commit();
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 3);
  World().net.SetConnected(true);
  World().net.Clear();
  many.Commit();
  ASSERT_EQ(World().net.Sent().size(), 1u);
  const Bytes body = World().net.Sent()[0].body;
  EXPECT_EQ(body[0], 100);
  EXPECT_EQ(body[4 + 99 * 4], 100) << "the hundredth function";
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 120);
}

TEST_F(ExportSteering, TheVerificationCodeIsCutOnACharacterAndSent) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  const std::string split = std::string(15, 'a') + "\xB0\xA1";  // the 16th byte starts a character
  const struct {
    const char* what;
    const char* code;
    std::string sent;
  } cases[] = {
      {"20 characters", twenty.c_str(), twenty.substr(0, 16)},
      {"a character across byte 16", split.c_str(), std::string(15, 'a')},
      {"300 bytes", nullptr, std::string(16, 'x')},
      {"null", nullptr, ""},
      {"short", "ab", "ab"},
  };
  const std::string long300(300, 'x');
  for (const auto& c : cases) {
    World().net.Clear();
    World().scripts.Recorder().Clear();
    const char* code = std::string(c.what) == "300 bytes" ? long300.c_str() : c.code;
    AxVerifyCodeCommitCode(code);
    const auto sent = World().net.Sent();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].id, 15805);
    Bytes expected(24, 0);
    expected[4] = uint8_t(c.sent.size());
    std::memcpy(expected.data() + 8, c.sent.data(), c.sent.size());
    EXPECT_EQ(Head(sent[0].body, 24), expected) << c.what;
    EXPECT_EQ(World().scripts.Events("VerifyCommited").size(), 1u) << c.what;
  }
  World().net.Clear();
  AxVerifyCodeRequire();
  AxVerifyCodeRefresh();
  AxVerifyCodeUIPoped();
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, 15802);
  EXPECT_EQ(sent[1].id, 15807);
  EXPECT_EQ(Head(sent[1].body, 4), Bytes(4, 0));
  EXPECT_EQ(sent[2].id, 15808);
  EXPECT_EQ(Head(sent[2].body, 1), Bytes{1});
  EXPECT_EQ(AxGetVerifyCodeLastTick(), double(AxVerifyCodeSupport::Instance().GetLastTick()));
}

TEST_F(ExportSteering, HelpersAnswerFromTheirObjectsOrTheirNeutralValues) {
  EXPECT_EQ(AxGetCurSceneState(), -1) << "outside the world";
  EXPECT_FALSE(AxGetRoleFortState());
  AxRoleEnterFortState();
  {
    Units units;
    EXPECT_EQ(AxGetCurSceneState(), -1) << "no instance";
    units.GetInstanceManager()->SetCurrent(std::make_unique<AxInstanceDefault>());
    EXPECT_EQ(AxGetCurSceneState(), -1) << "an instance of another kind";
    auto qsz = std::make_unique<AxInstanceQSZ>();
    qsz->SetProgress(4);
    units.GetInstanceManager()->SetCurrent(std::move(qsz));
    EXPECT_EQ(AxGetCurSceneState(), 4);

    AxRoleEnterFortState();
    AxRoleEnterLYZCState();
    EXPECT_TRUE(AxGetRoleFortState());
    EXPECT_TRUE(units.GetMainPlayer()->GetFortState(1));
    AxRoleLeaveFortState();
    EXPECT_FALSE(AxGetRoleFortState());
    EXPECT_TRUE(units.GetMainPlayer()->GetFortState(1));
    AxRoleLeaveLYZCState();
    EXPECT_FALSE(units.GetMainPlayer()->GetFortState(1));
  }

  // Kind 4 sets the second set only; another kind the first and its offset (y + height) / 2.
  GeGoodsCaption::ResetTileMargins();
  AxSetGoodsTileMargin(4, GeRect{9.0f, 9.0f, 9.0f, 9.0f});
  EXPECT_EQ(GeGoodsCaption::GetMargins(0)[0], 2.0f);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 2.0f);
  EXPECT_EQ(GeGoodsCaption::GetMargins(GeGoodsCaption::kKind2)[0], 9.0f);
  AxSetGoodsTileMargin(1, GeRect{1.0f, 3.0f, 5.0f, 7.0f});
  EXPECT_EQ(GeGoodsCaption::GetMargins(0)[3], 7.0f);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 5.0f);
  GeGoodsCaption::ResetTileMargins();

  EXPECT_STREQ(AxGetPlainText(nullptr), "");
  EXPECT_STREQ(AxGetPlainText("plain"), "plain");
  EXPECT_FALSE(AxValidRichText(nullptr));
  EXPECT_TRUE(AxValidRichText("a <b> c"));
  EXPECT_FALSE(AxValidRichText("a <b c"));
  EXPECT_STREQ(AxConvertLinkToText("no links"), "no links");
  EXPECT_FALSE(AxDragSpellToNewObtainBar(101)) << "no skill panel";
  EXPECT_EQ(AxGetMailNpcPathLength(3, 4), 0) << "no main layer";
  AxPlayPickGoodNifEndEffect("nothing");
  AxFlashWindow();
  EXPECT_FALSE(AxGetAppActive()) << "no application";

  World().net.Clear();
  AxDoPassportQuery(5);
  ASSERT_EQ(World().net.Sent().size(), 1u);
  EXPECT_EQ(World().net.Sent()[0].id, 14763);
}

TEST_F(ExportSteering, OverlaysStatisticsAndItemUse) {
  Units units;
  EXPECT_FALSE(AxSetActorHeadIcon(Id(kMate), 0, nullptr, GePoint{}, GeSize{})) << "a null image";
  EXPECT_FALSE(AxSetActorHeadIcon(Id(kMate), 0, "Icons.a", GePoint{}, GeSize{})) << "no actor";
  EXPECT_FALSE(AxSetActorHeadIcon(Id(kUnknown), 0, "Icons.a", GePoint{}, GeSize{}));
  EXPECT_FALSE(AxSetActorHeadIcon(Id(kMate), 0x80000000u, "Icons.a", GePoint{}, GeSize{}));
  AxRemoveActorHeadIcon(Id(kUnknown), 1);
  AxClearActorHeadIcon(Id(kUnknown));
  AxSetPlayerIcon(Id(kMate), nullptr);

  {
    // The readers answer 0 while no totals exist; a saturated total reads as the largest int.
    std::unique_ptr<AxGameTotalSystem> own;
    if (!AxGameTotalSystem::GetInstance()) {
      EXPECT_EQ(AxGetPlayerTotalHurt(Id(kMate)), 0);
      EXPECT_EQ(AxGetPlayerDpsValue(Id(kMate)), 0.0);
      own = std::make_unique<AxGameTotalSystem>();
    }
    AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance();
    totals->Clear();
    totals->AddHit(kMate, 1000, 0);
    totals->AddHit(kOther, int64_t(UINT32_MAX), 0);
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kMate)), 1000);
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kOther)), INT32_MAX);
    EXPECT_EQ(AxGetPlayerDpsValue(Id(kOther)), double(totals->GetDps(kOther)));
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kUnknown)), 0);
    EXPECT_EQ(AxGetPlayerDpsValue(Id(kUnknown)), 0.0);
    totals->Clear();
  }

  // The soul flight needs a QSZ instance and the object.
  struct SoulFlights : AxInstanceWorld {
    std::vector<std::pair<uint64_t, int32_t>> flights;
    bool PlaySoulFlight(uint64_t source, int32_t npcType, float) override {
      flights.emplace_back(source, npcType);
      return true;
    }
  } soulFlights;
  AxInstanceWorld& worldServices = GetInstanceWorld();
  SetInstanceWorld(&soulFlights);
  const uint32_t mate = units.mate->GetHandle();
  AxPlaySoulEffect(mate, 3, 1.5f);
  EXPECT_TRUE(soulFlights.flights.empty());
  units.GetInstanceManager()->SetCurrent(std::make_unique<AxInstanceQSZ>());
  AxPlaySoulEffect(0xFFFFu, 3, 1.5f);
  AxPlaySoulEffect(mate, 3, 1.5f);
  EXPECT_EQ(soulFlights.flights, (std::vector<std::pair<uint64_t, int32_t>>{{kMate, 3}}));
  SetInstanceWorld(&worldServices);

  // Item use: the request names the item's bag position.
  EXPECT_FALSE(AxUseItem(1)) << "no item manager";
  itemtest::ItemWorld items;
  ZQItem* goods = items.Add(0x99, 23);
  World().net.Clear();
  EXPECT_FALSE(AxUseItem(goods->GetHandle() + 1000));
  EXPECT_TRUE(AxUseItem(goods->GetHandle()));
  ASSERT_EQ(World().net.Sent().size(), 1u);
  EXPECT_EQ(World().net.Sent()[0].id, 2054);
  Bytes expected(16, 0);
  expected[0] = 23;
  EXPECT_EQ(Head(World().net.Sent()[0].body, 16), expected);
}

// Soul-gem experience goods (the first use condition of kind 3) need a worn soul gem: without it
// the use is refused and nothing is sent.
TEST_F(ExportSteering, SoulGemExperienceGoodsNeedSoulGemEquipment) {
  Units units;
  rbin::RbinWriter basic(256);
  basic.DeclareTextField(kGoodsNameAt);
  rbin::RbinWriter use(64);
  for (const auto& [id, key, kind] : {std::tuple{95, 7, 3}, std::tuple{96, 0, 0}}) {
    const size_t r = basic.AddRecord();
    basic.PutI32(r, 0, id);
    basic.PutI32(r, kGoodsTypeAt, 1);
    basic.PutI32(r, 148, key);
    if (!key) continue;
    const size_t u = use.AddRecord();
    use.PutI32(u, 0, key);
    use.PutI32(u, kGoodsUseCareerAt, -1);
    use.PutI32(u, kGoodsUseConditionsAt, kind);
  }
  tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
  tabletest::PutTable("res_goods_condition.rbin", use.Build(false));
  auto* table = new GeGoodsBasicTable();
  table->Load("res_goods_");
  World().tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);

  itemtest::ItemWorld items;
  auto* bag = new GeBagInfoData();
  GetDataStorage()->Add(6, kSelf, bag);
  itemtest::ItemParams p;
  p.id = 0x95, p.goodsId = 95, p.slot = 30;
  ZQItem* gem = items.Add(p);
  bag->SetItem(gem);
  World().net.Clear();
  EXPECT_FALSE(AxUseItem(gem->GetHandle())) << "no soul-gem equipment";
  EXPECT_TRUE(World().net.Sent().empty());
  // A worn soul gem that can still grow: synchronised by the server, below the player's level.
  World().Base().SetLevel(30);
  AxSKGMInfoPovider::Instance().OnSyncInfo(7, 1, 0, 0, 0);
  EXPECT_TRUE(AxUseItem(gem->GetHandle()));
  AxSKGMInfoPovider::Instance().Reset();
  ASSERT_EQ(World().net.Sent().size(), 1u);
  EXPECT_EQ(World().net.Sent()[0].id, 2054);
  EXPECT_EQ(World().net.Sent()[0].body.at(0), 30);
  GetDataStorage()->GetCategory(6)->Remove(kSelf);
}

// The four bound functions through the script module.
TEST_F(ExportSteering, TheBoundFunctionsReachTheWorld) {
  Units units;
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  const std::string npc = "GameScript.AxIdType(" + std::to_string(kNpc >> 32) + ", " + std::to_string(kNpc & 0xFFFFFFFFu) + ")";
  EXPECT_EQ(LuaEvalOn(L, "return GameScript.AxPickNpcById(" + npc + ")"), "ok:true");
  EXPECT_EQ(LuaEvalOn(L, "return GameScript.AxGetPlayerDistance(" + npc + ")"), "ok:500");
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSwitchHideOtherPlayer() return 1"), "ok:1");
  EXPECT_EQ(units.GetPlayerManager()->GetShieldInspector().GetMode(), 1);
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSwitchAllUIVisible() return 1"), "ok:1");
  EXPECT_NE(LuaEvalOn(L, "return GameScript.AxPickNpcById(5)").rfind("ok:", 0), 0u) << "a number is no id";
  // Keyboard steering: direction 0 with false holds the forward key, with true releases it; 4 is
  // no direction.
  const UnitMoveController& keys = units.GetMainPlayer()->GetMoveController();
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(0, false) return 1"), "ok:1");
  EXPECT_TRUE(keys.IsKeyHeld(0));
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(4, false) return 1"), "ok:1");
  for (int kind : {1, 2, 3}) EXPECT_FALSE(keys.IsKeyHeld(kind));
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(0, true) return 1"), "ok:1");
  EXPECT_FALSE(keys.IsKeyHeld(0));
}

}  // namespace export_steering_test
