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
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeGoodsCaption.h"
#include "zqproto.h"

namespace export_steering_test {

using namespace scriptworld;
using Bytes = std::vector<uint8_t>;

// A unit the script test world does not set up by itself: Units creates both its object and its
// NPC record, and takes the record away again in its destructor.
constexpr uint64_t kMonster = 0x0002000000000778ull;
// No unit is ever added under this id, so lookups with it exercise the not-found answers.
constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;

AxIdType Id(uint64_t v) { return AxIdType::FromValue(v); }
// The first n bytes of a sent body (the record the message carries).
Bytes Head(const Bytes& body, size_t n) { return Bytes(body.begin(), body.begin() + std::min(n, body.size())); }

// The world's units over the script test world's records.
struct Units : MainWorldState {
  // The managers come first because Add and the main player need them. The main player is created
  // straight from the object manager and never added to m_players, so that manager holds two
  // players, mate and other; the shield test counts on this.
  Units() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    m_mainPlayer->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
    // A 3-4-5 triangle: sqrt(300 * 300 + 400 * 400) = 500, so the distance checks get a whole
    // number although both axes take part.
    mate = Add(kObjManOther, kMate, GePoint3{300.0f, 400.0f, 0.0f}, m_players);
    other = Add(kObjManOther, kOther, GePoint3{100.0f, 0.0f, 0.0f}, m_players);
    npc = Add(kObjManNPC, kNpc, GePoint3{0.0f, 500.0f, 0.0f}, m_npcs);
    // State 2 is what lets AxPickNpcById accept this NPC. The monster below gets 0 and is refused,
    // although it also has an NPC record.
    GetOrCreateNPCData(kNpc)->SetState(2, nullptr, 0);
    monster = Add(kObjManNPC, kMonster, GePoint3{0.0f, 50.0f, 0.0f}, m_npcs);
    GetOrCreateNPCData(kMonster)->SetState(0, nullptr, 0);
    // Starts without a current instance; tests that need one hand it over through SetCurrent.
    m_instances = new AxInstanceManager();
  }
  // The NPC record made for the monster is not a member of this object, so it has to be removed by
  // hand or the next test would find it.
  ~Units() override { RemoveUnitData(kMonster); }
  // The tab pick of the main procedure: the next unit of the list set here.
  Unit* PickTabTarget() override { return tabPick; }
  // Null means there is no candidate for the tab pick, which must leave the player's target as it
  // was.
  Unit* tabPick = nullptr;
  // Sets the id and position before registering the unit, so the manager never sees a half-filled
  // one. The returned pointer is kept for the tests' use and is not deleted here.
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
class ExportSteering : public niftest::NifEngineTest, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // The listed names are the script functions a test can read back through Calls, by the same
    // spelling. A test that watches another script function needs its name added here.
    m_world = std::make_unique<ScriptTestWorld>(
        std::initializer_list<const char*>{"FireEvent", "CheckShieldOtherPlayer", "AxSwitchGameOperateMode", "GetPlayerHeadIcon",
                                           "AcceleratorNotifySync", "AcceleratorNotifyResetDefault"});
  }
  // The operate mode and the hot-key support are singletons that outlive the fixture. They are
  // reset before the world goes, so that a mode or a list set by one test is not found by the
  // next.
  void TearDown() override {
    AxGameOperateMode::Destroy();
    AxAcceleratorSupport::Instance().Clear();
    m_world.reset();
    niftest::NifEngineTest::TearDown();
  }
  std::vector<LuaRecorder::Call> Calls(const char* name) { return m_world->scripts.Recorder().Calls(name); }

  // Held by pointer so that SetUp can build it after the base fixture's SetUp and TearDown can
  // drop it before the base's TearDown; a plain member would live outside both.
  std::unique_ptr<ScriptTestWorld> m_world;
  ScriptTestWorld& World() { return *m_world; }
};

TEST_F(ExportSteering, TargetsTheNpcAndWalksToItAndMeasuresDistances) {
  // On the heap so that the test can end the world midway with reset() and check the same
  // functions without it.
  auto units = std::make_unique<Units>();
  ManPlayer* player = units->GetMainPlayer();
  // The ferryman has to stay the last row: the checks after the loop read the target and the walk
  // request which his pick leaves behind.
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
    // Cleared for every row, so the count is that of this pick alone: one TargetChange for an
    // accepted pick, none for a refused one.
    World().scripts.Recorder().Clear();
    EXPECT_EQ(AxPickNpcById(Id(c.id)), c.picked) << c.what;
    EXPECT_EQ(World().scripts.Events("TargetChange").size(), c.picked ? 1u : 0u) << c.what;
  }
  // The qualified call reads the target held by the Unit base class.
  EXPECT_EQ(player->Unit::GetTargetId(), kNpc);
  // One pick does two things: it sets the target and asks for a walk. The request carries the
  // NPC's id and place, here y = 500.
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActApproach);
  EXPECT_EQ(player->GetLastRequest().id, kNpc);
  EXPECT_EQ(player->GetLastRequest().position.y, 500.0f);

  // While the action state is 6 or 16 (dying, the player's record dead) the NPC is targeted but
  // no walk starts.
  World().Base().SetDeadFlag(1);
  for (int32_t state : {6, 16}) {
    // Drops the pick target left by the earlier walk. Without this the zero expected after the
    // pick could not show that no walk started.
    player->ClearInteraction();
    ASSERT_EQ(player->GetPickTarget(), 0u);
    player->SetActionState(state);
    // Makes sure the state was really taken; otherwise the case would run in another state and
    // prove nothing about 6 or 16.
    ASSERT_EQ(player->GetActionStateId(), state);
    EXPECT_TRUE(AxPickNpcById(Id(kNpc)));
    EXPECT_EQ(player->Unit::GetTargetId(), kNpc);
    EXPECT_EQ(player->GetPickTarget(), 0u) << state;
  }
  // Back to alive, so that the remaining checks do not run on a dead record.
  World().Base().SetDeadFlag(0);

  AxSetTargetId(Id(kOther));
  EXPECT_EQ(player->Unit::GetTargetId(), kOther);

  // The answer is a whole number of units, 0 for the player himself and -1 for an id with no unit.
  // Callers therefore have to test for a negative value and not for 0.
  EXPECT_EQ(AxGetPlayerDistance(Id(kMate)), 500);
  EXPECT_EQ(AxGetPlayerDistance(Id(kNpc)), 500);
  EXPECT_EQ(AxGetPlayerDistance(Id(kSelf)), 0);
  EXPECT_EQ(AxGetPlayerDistance(Id(kUnknown)), -1);
  // Converting a NaN to an integer is undefined in C++, so the function has to catch it before the
  // conversion; it answers with the same -1 as for an unknown unit.
  units->other->SetPosition(GePoint3{std::nanf(""), 0.0f, 0.0f});
  EXPECT_EQ(AxGetPlayerDistance(Id(kOther)), -1) << "a position that is not a number";

  // From here on the player pointer dangles, as do the unit pointers. What follows goes through
  // ids and must not touch them.
  units.reset();
  EXPECT_FALSE(AxPickNpcById(Id(kNpc))) << "outside the world";
  EXPECT_EQ(AxGetPlayerDistance(Id(kNpc)), -1);
  // These two return nothing to compare; the check is that they come back without a world to act
  // on.
  AxSetTargetId(Id(kNpc));
  AxPickNearestTarget();
}

TEST_F(ExportSteering, TheShieldCyclesThroughItsThreeModesAndAnnouncesEach) {
  Units units;
  World().scripts.Recorder().Clear();
  // The mode starts at 0 and goes 1, 2, 0, so three switches end where they began, with one
  // StatusChanged for every step.
  for (int i = 0; i < 3; ++i) AxSwitchHideOtherPlayer();
  const auto events = World().scripts.Events("StatusChanged");
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) EXPECT_EQ(e.args.at(1).text, "ShieldPlayer");
  // The third switch returns to mode 0, whose event carries an empty text in place of a mode's
  // text.
  EXPECT_EQ(events[2].args.at(2).text, "");
  EXPECT_EQ(units.GetPlayerManager()->GetShieldInspector().GetMode(), 0);
  // Every player is asked about once a switch.
  EXPECT_EQ(Calls("CheckShieldOtherPlayer").size(), 6u);
}

TEST_F(ExportSteering, TheOperateModeRaisesButtonEventsAndLeavesOnASceneClick) {
  AxGameOperateMode& mode = AxGameOperateMode::Get();
  World().scripts.Recorder().Clear();
  // The kind and the filled body member have to agree, since the receiver picks the body by the
  // kind. The press or release and the button are what the tests vary.
  const auto button = [](int32_t action, int32_t which) {
    GeInputEvent e;
    e.kind = GE_INPUT_MOUSE_BUTTON;
    e.body.button = GeMouseButtonBody{0, action, which, 10, 10};
    return e;
  };
  // Mode 0: nothing fires and the scene keeps its click.
  mode.OnInputEvent(button(GE_ACTION_DOWN, GE_BUTTON_LEFT));
  // False means the click was not taken and the scene may use it; true means the operate mode
  // consumed it.
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_DOWN));
  EXPECT_TRUE(Calls("FireEvent").empty());
  EXPECT_TRUE(Calls("AxSwitchGameOperateMode").empty());

  // The mode number travels with the events: the second argument of FireEvent is expected to be
  // this 2.
  mode.SetMode(2);
  mode.OnInputEvent(button(GE_ACTION_DOWN, GE_BUTTON_RIGHT));
  mode.OnInputEvent(button(GE_ACTION_UP, GE_BUTTON_RIGHT));
  GeInputEvent key;
  key.kind = GE_INPUT_KEY;
  // A key event in an active mode must raise nothing, which is why exactly two calls are expected
  // after three inputs.
  mode.OnInputEvent(key);
  const auto fired = Calls("FireEvent");
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].args.at(0).text, "GameOpModeLBDown");
  EXPECT_EQ(fired[0].args.at(1).number, 2.0);
  EXPECT_EQ(fired[1].args.at(0).text, "GameOpModeLBUp");
  // The release is tried first and passes through. The press is the one that is taken, and it asks
  // the script to switch to mode 0.
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_UP));
  EXPECT_TRUE(mode.OnSceneMouse(GE_ACTION_DOWN));
  const auto left = Calls("AxSwitchGameOperateMode");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].args.at(0).number, 0.0);
  // A negative mode counts as no mode, so the test in the handler has to be for above 0 and not
  // for different from 0.
  mode.SetMode(-1);
  EXPECT_FALSE(mode.OnSceneMouse(GE_ACTION_DOWN)) << "only modes above 0 take the click";
}

TEST_F(ExportSteering, CameraKeysAndTheInterfaceSwitch) {
  // Before the module exists the move answers false and the yaw call does nothing. This must run
  // before the scene module is created below.
  EXPECT_FALSE(AxSetCameraMoveState(true, true)) << "no scene module";
  AxSetCameraYawState(true, true);
  {
    uitest::UIModuleScope ui;
    GeSceneModuleImpl::Instance();
    GeSceneCameraImpl* camera = GeSceneModuleImpl::Peek()->GetSceneCamera();
    ASSERT_NE(camera, nullptr);
    // The second argument picks the direction: true gives state 1, false gives state 2. A new
    // start replaces the running turn, and a stop works only for the direction that is running, so
    // stopping the positive turn here leaves 2.
    AxSetCameraYawState(true, true);
    AxSetCameraYawState(true, false);
    AxSetCameraYawState(false, true);
    EXPECT_EQ(camera->GetYawState(), 2) << "releasing the positive key keeps the negative turn";
    AxSetCameraYawState(false, false);
    EXPECT_EQ(camera->GetYawState(), 0);
    // The zoom numbers run the other way round from the yaw: true gives 2 here, while the yaw
    // gives 1 for true.
    EXPECT_TRUE(AxSetCameraMoveState(true, true));
    EXPECT_EQ(camera->GetZoomState(), 2);
    EXPECT_TRUE(AxSetCameraMoveState(false, true));
    EXPECT_EQ(camera->GetZoomState(), 0);
    camera->SetMode(1);
    // The refusal shows twice: the answer is false and the zoom state stays at 0.
    EXPECT_FALSE(AxSetCameraMoveState(true, false)) << "outside the free mode";
    EXPECT_EQ(camera->GetZoomState(), 0);

    // With no root window the switch is ignored and the interface stays enabled; once a root
    // exists the same call toggles it.
    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 1) << "no root window yet";
    ASSERT_NE(ui.module->CreateRootWindow(), nullptr);
    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 0);
    AxSwitchAllUIVisible();
    EXPECT_EQ(ui.module->IsEnabled(), 1);
    // These module singletons stay until they are destroyed. A scene module left over would break
    // the "no scene module" checks here and in the Lua camera test, whichever runs later.
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
  }
  // The interface module's scope has ended, so this call has nothing to toggle and just has to
  // return.
  AxSwitchAllUIVisible();
}

// Builds a record with the parts the packing test varies. The other flags keep their defaults,
// except the first key's Ctrl.
AxAcceleratorRecord Record(uint8_t function, uint8_t key1, bool shift1, uint8_t key2, bool alt2) {
  AxAcceleratorRecord r(function);
  r.combineKey1.key = key1;
  r.combineKey1.bShift = shift1;
  // Set for every record, even where key1 is 0. This is how the test below shows that the flag
  // bits are packed whether or not the key has a code.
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
  // The same record twice: the list neither merges nor rejects it, and both copies are expected in
  // the sent body.
  desc.Add(Record(9, 0, false, 0, false));
  desc.Add(Record(9, 0, false, 0, false));
  ASSERT_EQ(desc.GetCount(), 3) << "duplicates are kept";
  EXPECT_EQ(desc.GetAt(1).functionId, 9);
  // An index past the count gives a zero record instead of reading out of range. Since Add drops
  // function 0, a function id of 0 cannot be confused with a stored record.
  const AxAcceleratorRecord past = desc.GetAt(200);
  EXPECT_EQ(past.functionId, 0);
  EXPECT_EQ(past.combineKey1.key, 0);
  EXPECT_FALSE(past.combineKey2.bAlt);

  World().net.Clear();
  desc.Commit();
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 155);
  // Layout of the body: the count at byte 0, then 100 items of 4 bytes from byte 4 (function,
  // flags, first key, second key), then a flag at 4 + 100 * 4 = 404. The total is 408 bytes
  // whatever the count.
  Bytes golden(408, 0);
  golden[0] = 3;
  // Function 7: Shift and Ctrl of the first key (0x04 | 0x02), Alt of the second (0x08).
  golden[4] = 7, golden[5] = 0x0E, golden[6] = 65, golden[7] = 66;
  // Function 9: Ctrl of the first key, packed though its key is 0.
  golden[8] = 9, golden[9] = 0x02;
  // The third item starts at 4 + 2 * 4 = 12 and repeats the second, so duplicates go out as well.
  golden[12] = 9, golden[13] = 0x02;
  golden[404] = 1;
  EXPECT_EQ(Head(sent[0].body, golden.size()), golden);
  // Commit has a second effect besides sending: the list becomes the one AxGetAcceleratorDesc
  // returns.
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 3) << "sent: the current list";

  // 120 records: the first 100 go; without a connection the current list stays.
  AxAcceleratorDesc many;
  // The ids run from 1 to 120. Starting at 0 would lose the first record, because Add ignores
  // function 0, and the count would be 119.
  for (int i = 0; i < 120; ++i) many.Add(Record(uint8_t(1 + i), 0, false, 0, false));
  World().net.SetConnected(false);
  many.Commit();
  // Still 3 and not 120: a list that could not be sent must not replace the one in force.
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 3);
  World().net.SetConnected(true);
  World().net.Clear();
  many.Commit();
  ASSERT_EQ(World().net.Sent().size(), 1u);
  const Bytes body = World().net.Sent()[0].body;
  // The count byte has to be the capped number, not 120, since the body has room for 100 items.
  EXPECT_EQ(body[0], 100);
  EXPECT_EQ(body[4 + 99 * 4], 100) << "the hundredth function";
  // The cap applies to the message alone; the current list keeps all 120 records.
  EXPECT_EQ(AxGetAcceleratorDesc().GetCount(), 120);
}

TEST_F(ExportSteering, TheVerificationCodeIsCutOnACharacterAndSent) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // The whole text is 17 bytes. A plain cut at 16 would send the first half of the two-byte
  // character, so the expected text stops at 15.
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
  // Declared after the table, which is why the "300 bytes" row holds null there.
  const std::string long300(300, 'x');
  for (const auto& c : cases) {
    World().net.Clear();
    World().scripts.Recorder().Clear();
    // The long text is chosen by the row's name. Renaming that row without changing this
    // comparison would turn it into a second null case.
    const char* code = std::string(c.what) == "300 bytes" ? long300.c_str() : c.code;
    AxVerifyCodeCommitCode(code);
    const auto sent = World().net.Sent();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].id, 15805);
    // The body is 24 bytes: the text length at byte 4 and up to 16 bytes of text from byte 8, with
    // zeros in the rest. For "ab" that is a 2 at byte 4 and the two letters at 8 and 9.
    Bytes expected(24, 0);
    expected[4] = uint8_t(c.sent.size());
    std::memcpy(expected.data() + 8, c.sent.data(), c.sent.size());
    EXPECT_EQ(Head(sent[0].body, 24), expected) << c.what;
    // The event is expected for every row, so a null code still counts as committed: it goes out
    // with length 0.
    EXPECT_EQ(World().scripts.Events("VerifyCommited").size(), 1u) << c.what;
  }
  World().net.Clear();
  AxVerifyCodeRequire();
  AxVerifyCodeRefresh();
  AxVerifyCodeUIPoped();
  const auto sent = World().net.Sent();
  // One message for each of the three calls, in call order. The second carries four zero bytes and
  // the third a single 1 at its start.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, 15802);
  EXPECT_EQ(sent[1].id, 15807);
  EXPECT_EQ(Head(sent[1].body, 4), Bytes(4, 0));
  EXPECT_EQ(sent[2].id, 15808);
  EXPECT_EQ(Head(sent[2].body, 1), Bytes{1});
  // Compared with the support's own tick, as the value depends on when the test runs.
  EXPECT_EQ(AxGetVerifyCodeLastTick(), double(AxVerifyCodeSupport::Instance().GetLastTick()));
}

TEST_F(ExportSteering, HelpersAnswerFromTheirObjectsOrTheirNeutralValues) {
  // The same -1 covers no world, no instance and an instance of another kind. A real progress
  // value appears only once a QSZ instance is current.
  EXPECT_EQ(AxGetCurSceneState(), -1) << "outside the world";
  EXPECT_FALSE(AxGetRoleFortState());
  AxRoleEnterFortState();
  {
    Units units;
    EXPECT_EQ(AxGetCurSceneState(), -1) << "no instance";
    units.GetInstanceManager()->SetCurrent(std::make_unique<AxInstanceDefault>());
    EXPECT_EQ(AxGetCurSceneState(), -1) << "an instance of another kind";
    auto qsz = std::make_unique<AxInstanceQSZ>();
    // Set before the move below, after which qsz is null.
    qsz->SetProgress(4);
    units.GetInstanceManager()->SetCurrent(std::move(qsz));
    EXPECT_EQ(AxGetCurSceneState(), 4);

    // Both states are entered, then left one at a time, to show that they are separate bits:
    // leaving the first keeps bit 1, and the second call pair is what clears it.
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
  // The margins are static and shared by all captions, hence the reset before and after. Kind 4
  // leaves the first set at its default 2 and writes 9 to the second set.
  AxSetGoodsTileMargin(4, GeRect{9.0f, 9.0f, 9.0f, 9.0f});
  EXPECT_EQ(GeGoodsCaption::GetMargins(0)[0], 2.0f);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 2.0f);
  EXPECT_EQ(GeGoodsCaption::GetMargins(GeGoodsCaption::kKind2)[0], 9.0f);
  // For y = 3 and height 7 the offset is (3 + 7) / 2 = 5, and the height lands at index 3 of the
  // first set.
  AxSetGoodsTileMargin(1, GeRect{1.0f, 3.0f, 5.0f, 7.0f});
  EXPECT_EQ(GeGoodsCaption::GetMargins(0)[3], 7.0f);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 5.0f);
  GeGoodsCaption::ResetTileMargins();

  // Null gives an empty string and not null, so a script gets text in either case.
  EXPECT_STREQ(AxGetPlainText(nullptr), "");
  EXPECT_STREQ(AxGetPlainText("plain"), "plain");
  EXPECT_FALSE(AxValidRichText(nullptr));
  // A closed tag passes, while a "<" that is never closed makes the text invalid.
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
  // Removing from a unit that does not exist has to be a plain no-op, as have the clear and the
  // null icon after it.
  AxRemoveActorHeadIcon(Id(kUnknown), 1);
  AxClearActorHeadIcon(Id(kUnknown));
  AxSetPlayerIcon(Id(kMate), nullptr);

  {
    // The readers answer 0 while no totals exist; a saturated total reads as the largest int.
    std::unique_ptr<AxGameTotalSystem> own;
    // Constructing the system is what makes GetInstance find it, so own must live to the end of
    // the block. If one already exists it is used instead, and the zero answers without totals are
    // not checked.
    if (!AxGameTotalSystem::GetInstance()) {
      EXPECT_EQ(AxGetPlayerTotalHurt(Id(kMate)), 0);
      EXPECT_EQ(AxGetPlayerDpsValue(Id(kMate)), 0.0);
      own = std::make_unique<AxGameTotalSystem>();
    }
    AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance();
    totals->Clear();
    totals->AddHit(kMate, 1000, 0);
    // 4294967295 does not fit the int the script reads. The reader has to stop at 2147483647,
    // because a plain conversion would come out as -1.
    totals->AddHit(kOther, int64_t(UINT32_MAX), 0);
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kMate)), 1000);
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kOther)), INT32_MAX);
    EXPECT_EQ(AxGetPlayerDpsValue(Id(kOther)), double(totals->GetDps(kOther)));
    EXPECT_EQ(AxGetPlayerTotalHurt(Id(kUnknown)), 0);
    EXPECT_EQ(AxGetPlayerDpsValue(Id(kUnknown)), 0.0);
    // The system may be one that existed before this test, so its totals are not left behind.
    totals->Clear();
  }

  // The soul flight needs a QSZ instance and the object.
  struct SoulFlights : AxInstanceWorld {
    // Records the flights in place of playing them, so the test can see both how many started and
    // for which source.
    std::vector<std::pair<uint64_t, int32_t>> flights;
    bool PlaySoulFlight(uint64_t source, int32_t npcType, float) override {
      flights.emplace_back(source, npcType);
      return true;
    }
  } soulFlights;
  // Kept to be put back below. The recorder is a local object, and leaving it installed would
  // leave a dangling pointer after the test.
  AxInstanceWorld& worldServices = GetInstanceWorld();
  SetInstanceWorld(&soulFlights);
  // The function takes the object's handle, while the recorded flight names the unit by its id:
  // the handle of mate comes back as kMate.
  const uint32_t mate = units.mate->GetHandle();
  AxPlaySoulEffect(mate, 3, 1.5f);
  // The object exists, so what stops this flight is that no QSZ instance is current.
  EXPECT_TRUE(soulFlights.flights.empty());
  units.GetInstanceManager()->SetCurrent(std::make_unique<AxInstanceQSZ>());
  // The opposite case: the instance is there, but no object has this handle. The single recorded
  // flight below therefore belongs to the call after it.
  AxPlaySoulEffect(0xFFFFu, 3, 1.5f);
  AxPlaySoulEffect(mate, 3, 1.5f);
  EXPECT_EQ(soulFlights.flights, (std::vector<std::pair<uint64_t, int32_t>>{{kMate, 3}}));
  SetInstanceWorld(&worldServices);

  // Item use: the request names the item's bag position.
  EXPECT_FALSE(AxUseItem(1)) << "no item manager";
  // Created this late because the check just above needs the item manager to be absent.
  itemtest::ItemWorld items;
  ZQItem* goods = items.Add(0x99, 23);
  World().net.Clear();
  // A handle no item has is refused and sends nothing, which the count of exactly one message
  // confirms after the second use.
  EXPECT_FALSE(AxUseItem(goods->GetHandle() + 1000));
  EXPECT_TRUE(AxUseItem(goods->GetHandle()));
  ASSERT_EQ(World().net.Sent().size(), 1u);
  EXPECT_EQ(World().net.Sent()[0].id, 2054);
  Bytes expected(16, 0);
  // 23 is the position the item was given above; the request identifies the item by that and not
  // by its handle.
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
  // Goods 95 points to condition record 7, whose first condition is of kind 3. Goods 96 has key 0
  // and so gets no condition record.
  for (const auto& [id, key, kind] : {std::tuple{95, 7, 3}, std::tuple{96, 0, 0}}) {
    const size_t r = basic.AddRecord();
    basic.PutI32(r, 0, id);
    basic.PutI32(r, kGoodsTypeAt, 1);
    // The link between the two tables: this field of the goods row holds the id of its row in the
    // condition table, and 0 stands for none.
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
  // Load gets the prefix that both stored files share, so the names given to PutTable have to
  // begin with it.
  table->Load("res_goods_");
  World().tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);

  itemtest::ItemWorld items;
  auto* bag = new GeBagInfoData();
  GetDataStorage()->Add(6, kSelf, bag);
  itemtest::ItemParams p;
  // The object id 0x95 and the goods id 95 are different numbers. The slot, 30, is what the sent
  // request must start with.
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
  // Reset before the assertions: a failed ASSERT returns at once and would otherwise leave the
  // soul gem in the singleton for later tests.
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
  // Drops what opening the library left on the stack, so the evaluations start from an empty one.
  lua_settop(L, 0);
  // The id goes in as two 32-bit halves. A Lua number that is a double holds whole numbers exactly
  // only up to 2^53, so a full 64-bit id could lose its low bits.
  const std::string npc = "GameScript.AxIdType(" + std::to_string(kNpc >> 32) + ", " + std::to_string(kNpc & 0xFFFFFFFFu) + ")";
  EXPECT_EQ(LuaEvalOn(L, "return GameScript.AxPickNpcById(" + npc + ")"), "ok:true");
  EXPECT_EQ(LuaEvalOn(L, "return GameScript.AxGetPlayerDistance(" + npc + ")"), "ok:500");
  // The function returns nothing, so "return 1" is added to give a result that shows the chunk ran
  // without an error.
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSwitchHideOtherPlayer() return 1"), "ok:1");
  EXPECT_EQ(units.GetPlayerManager()->GetShieldInspector().GetMode(), 1);
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSwitchAllUIVisible() return 1"), "ok:1");
  // rfind with position 0 matches at the very start or not at all, so this checks that the answer
  // does not begin with "ok:", whatever the error text is.
  EXPECT_NE(LuaEvalOn(L, "return GameScript.AxPickNpcById(5)").rfind("ok:", 0), 0u) << "a number is no id";
  // Keyboard steering: direction 0 with false holds the forward key, with true releases it; 4 is
  // no direction.
  const UnitMoveController& keys = units.GetMainPlayer()->GetMoveController();
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(0, false) return 1"), "ok:1");
  EXPECT_TRUE(keys.IsKeyHeld(0));
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(4, false) return 1"), "ok:1");
  // Kind 0 is left out because the forward key is still held from the call above; direction 4 must
  // not have pressed another one.
  for (int kind : {1, 2, 3}) EXPECT_FALSE(keys.IsKeyHeld(kind));
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxSetMovingDirection(0, true) return 1"), "ok:1");
  EXPECT_FALSE(keys.IsKeyHeld(0));
}

// The keys' functions from Lua: the direction flags walk along the camera's yaw and cancel in
// pairs, the yaw keys stop only their own turn, a locked camera takes no zoom, the shield goes
// round to 0, the tab pick targets a selectable foe.
TEST_F(ExportSteering, ScriptsWalkByKeysTurnTheCameraAndPickTheNearestFoe) {
  Units units;
  AxScriptsManager::Instance();
  luaopen_GameScript(L());
  lua_settop(L(), 0);
  Run("G = GameScript");
  // These rows run before the scene module is created below, as the first one needs it absent.
  // Each pair is a chunk and its full answer, error text included.
  Check({
      {"return G.AxSetCameraMoveState(true, true)", "ok:false"},  // no scene module
      {"G.AxSetCameraYawState(true, true) return 1", "ok:1"},
      {"return G.AxSetCameraMoveState(1, true)", "err:Error in AxSetCameraMoveState (arg 1), expected 'bool' got 'number'"},
      {"return G.AxSetCameraYawState(true)", "err:Error in AxSetCameraYawState expected 2..2 args, got 1"},
      {"return G.AxPickNearestTarget(1)", "err:Error in AxPickNearestTarget expected 0..0 args, got 1"},
      {"return G.MOVING_FORWARD .. G.MOVING_BACKWARD .. G.MOVING_LEFTWARD .. G.MOVING_RIGHTWARD", "ok:0123"},
  });
  uitest::UIModuleScope ui;
  GeSceneModuleImpl::Instance();
  GeSceneCameraImpl* camera = GeSceneModuleImpl::Peek()->GetSceneCamera();
  ASSERT_NE(camera, nullptr);
  camera->SetYawDegrees(90.0f);
  const UnitMoveController& keys = units.GetMainPlayer()->GetMoveController();
  // Runs the chunk and returns the steering target as rounded text. The rounding hides the tiny
  // remainder that sine and cosine leave at 90 degrees. Held keys carry over from one call to the
  // next.
  const auto walk = [&](const std::string& code) {
    Run(code);
    const GePoint3 t = keys.GetKeyMoveTarget();
    return std::to_string(int(std::lround(t.x))) + " " + std::to_string(int(std::lround(t.y)));
  };
  // Forward at the yaw (90: +y), backward cancels it, leftward at the yaw minus 90 (+x).
  EXPECT_EQ(walk("G.AxSetMovingDirection(G.MOVING_FORWARD, false)"), "0 147");
  EXPECT_EQ(walk("G.AxSetMovingDirection(G.MOVING_BACKWARD, false)"), "0 0");
  // Forward is still held from the first step, so (0, 147) and leftward (147, 0) add up to "147
  // 147".
  EXPECT_EQ(walk("G.AxSetMovingDirection(G.MOVING_BACKWARD, true) G.AxSetMovingDirection(G.MOVING_LEFTWARD, false)"), "147 147");
  // Releasing forward leaves leftward alone, giving "147 0"; the directions -1 and 4 are ignored.
  EXPECT_EQ(walk("G.AxSetMovingDirection(0, true) G.AxSetMovingDirection(-1, false) G.AxSetMovingDirection(4, false)"), "147 0");
  Run("G.AxSetMovingDirection(2, true)");
  for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(keys.IsKeyHeld(kind)) << kind;

  const auto yaw = [&](const std::string& code) {
    Run(code);
    return camera->GetYawState();
  };
  EXPECT_EQ(yaw("G.AxSetCameraYawState(true, true)"), 1);
  EXPECT_EQ(yaw("G.AxSetCameraYawState(false, false)"), 1) << "stopping the other turn leaves this one";
  // Starting the opposite turn replaces the running one without a stop in between: 1 becomes 2.
  EXPECT_EQ(yaw("G.AxSetCameraYawState(true, false)"), 2);
  EXPECT_EQ(yaw("G.AxSetCameraYawState(false, false)"), 0);
  Check({
      {"return tostring(G.AxSetCameraMoveState(true, true)) .. ' ' .. tostring(G.AxSetCameraMoveState(true, false))", "ok:true true"},
  });
  // The last of the two zoom calls wins: true gave 2, then false gave 1.
  EXPECT_EQ(camera->GetZoomState(), 1);
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxSetCameraMoveState(false, false)"), "ok:true");
  EXPECT_EQ(camera->GetZoomState(), 0);
  camera->SetMode(1);
  Check({{"return tostring(G.AxSetCameraMoveState(true, true))", "ok:false"}});
  EXPECT_EQ(camera->GetZoomState(), 0) << "a locked camera keeps its state";
  Run("G.AxSetCameraYawState(true, true)");
  // The mode locks the yaw too. That call has no return value, so the unchanged state is the sign
  // of the refusal.
  EXPECT_EQ(camera->GetYawState(), 0);

  // Three shield switches: modes 1, 2, then 0 with an empty text.
  World().scripts.Recorder().Clear();
  Run("G.AxSwitchHideOtherPlayer() G.AxSwitchHideOtherPlayer() G.AxSwitchHideOtherPlayer()");
  const auto shield = World().scripts.Events("StatusChanged");
  ASSERT_EQ(shield.size(), 3u);
  EXPECT_EQ(shield[2].args.at(1).text, "ShieldPlayer");
  EXPECT_EQ(shield[2].args.at(2).text, "");
  EXPECT_EQ(units.GetPlayerManager()->GetShieldInspector().GetMode(), 0);

  // The tab pick: nothing without a candidate, the foe once it is picked.
  ManPlayer* player = units.GetMainPlayer();
  // Clears the target first, so that 0 after the pick means nothing was chosen.
  player->SetTarget(0, false);
  Run("G.AxPickNearestTarget()");
  EXPECT_EQ(player->Unit::GetTargetId(), 0u);
  units.tabPick = units.monster;
  Run("G.AxPickNearestTarget()");
  EXPECT_EQ(player->Unit::GetTargetId(), kMonster);
  GeSceneModuleImpl::DestroyInstance();
  GeFactoryModuleImpl::DestroyInstance();
  GeOptionModuleImpl::DestroyInstance();
}

// The hot-key records and list from Lua, and the 408 bytes of 155 a commit sends: the record has
// one constructor of its function id; key combinations read as copies and are written whole;
// GetAt past the count gives zeros; the second key's Shift is bit 0x40 and, its key being 0,
// comes back from 154 absent; only a sent list becomes the account's.
TEST_F(ExportSteering, ScriptsEditAndSaveTheAccountsHotKeys) {
  AxScriptsManager::Instance();
  luaopen_GameScript(L());
  lua_settop(L(), 0);
  // keyText writes the code followed by S, C and A for the modifiers, and recText joins function,
  // first key and second key. "9:112CA/75C" is function 9 with Ctrl+Alt on key 112 and Ctrl on key
  // 75. THREE is a global that later chunks reuse.
  Run("G = GameScript\n"
      "function keyText(k) return k.key .. (k.bShift and 'S' or '') .. (k.bCtrl and 'C' or '') .. (k.bAlt and 'A' or '') end\n"
      "function recText(r) return r.functionId .. ':' .. keyText(r.combineKey1) .. '/' .. keyText(r.combineKey2) end\n"
      "function key(code, shift, ctrl, alt) local k = G.AxCombineKey() k.key = code k.bShift = shift k.bCtrl = ctrl "
      "k.bAlt = alt return k end\n"
      "THREE = G.AxAcceleratorDesc() for i = 1, 3 do THREE:Add(G.AxAcceleratorRecord(i)) end");
  // Function ids and indexes are single bytes and wrap: 300 becomes 300 - 256 = 44, 260 becomes 4
  // and index 257 becomes 1. Fractions are cut off and negative numbers raise an error.
  Check({
      {"return G.AxAcceleratorRecord()", "err:Error in AxAcceleratorRecord expected 1..1 args, got 0"},
      {"return G.AxAcceleratorRecord(-1)", "err:number must not be negative"},
      {"return G.AxAcceleratorRecord(1, 2)", "err:Error in AxAcceleratorRecord expected 1..1 args, got 2"},
      {"return recText(G.AxAcceleratorRecord(300))", "ok:44:0/0"},
      {"return recText(G.AxAcceleratorRecord(7.9))", "ok:7:0/0"},
      // The getter hands out a copy; the setter copies a whole combination in.
      {"local r = G.AxAcceleratorRecord(5) local k = r.combineKey1 k.key = 65 return recText(r)", "ok:5:0/0"},
      {"local r = G.AxAcceleratorRecord(5) local k = key(65, true, false, true) r.combineKey2 = k k.key = 66 "
       "return recText(r)",
       "ok:5:0/65SA"},
      {"local r = G.AxAcceleratorRecord(5) r.functionId = 260 return r.functionId", "ok:4"},
      {"local r = G.AxAcceleratorRecord(5) r.combineKey1 = nil",
       "err:Error in combineKey1 (arg 2), expected 'AxCombineKey const &' got 'nil'"},
      {"local r = G.AxAcceleratorRecord(5) r.functionId = -3", "err:number must not be negative"},
      // The list: function 0 is ignored, GetAt past the count (255 of 3) is all zero, 257 is 1.
      {"local d = G.AxAcceleratorDesc() d:Add(G.AxAcceleratorRecord(0)) return d:GetCount()", "ok:0"},
      {"return THREE:GetCount() .. ' ' .. recText(THREE:GetAt(2)) .. ' ' .. recText(THREE:GetAt(255)) .. ' ' .. "
       "recText(THREE:GetAt(257))",
       "ok:3 3:0/0 0:0/0 2:0/0"},
      {"return THREE:GetAt(-1)", "err:number must not be negative"},
      {"local r = THREE:GetAt(0) r.functionId = 9 return THREE:GetAt(0).functionId", "ok:1"},
      {"return G.AxAcceleratorDesc(1)", "err:Error in AxAcceleratorDesc::AxAcceleratorDesc expected 0..0 args, got 1"},
      {"return THREE.GetCount()", "err:Error in GetCount expected 1..1 args, got 0"},
      {"return THREE:GetAt()", "err:Error in GetAt expected 2..2 args, got 1"},
      {"return THREE:Add()", "err:Error in Add expected 2..2 args, got 1"},
      {"return THREE:Clear(1)", "err:Error in Clear expected 1..1 args, got 2"},
      {"return THREE:Commit(1)", "err:Error in Commit expected 1..1 args, got 2"},
      {"return THREE.GetCount(1)", "err:Error in GetCount (arg 1), expected 'AxAcceleratorDesc const *' got 'number'"},
      {"return THREE.GetAt(1, 0)", "err:Error in GetAt (arg 1), expected 'AxAcceleratorDesc const *' got 'number'"},
      {"return THREE.Commit(1)", "err:Error in Commit (arg 1), expected 'AxAcceleratorDesc const *' got 'number'"},
      {"return THREE.Clear(1)", "err:Error in Clear (arg 1), expected 'AxAcceleratorDesc *' got 'number'"},
      {"return THREE.Add(1, G.AxAcceleratorRecord(1))", "err:Error in Add (arg 1), expected 'AxAcceleratorDesc *' got 'number'"},
      {"return THREE:Add(nil)", "err:Error in Add (arg 2), expected 'AxAcceleratorRecord const &' got 'nil'"},
      {"local d = G.AxAcceleratorDesc() d:Add(G.AxAcceleratorRecord(4)) d:Clear() return d:GetCount()", "ok:0"},
  });

  // Shift+B first, then the second key's Shift; Ctrl+Alt F1 and Ctrl+K; the second key's Shift
  // and nothing else.
  World().net.Clear();
  Run("local d = G.AxAcceleratorDesc()\n"
      "local a = G.AxAcceleratorRecord(2) a.combineKey1 = key(66, true, false, false) a.combineKey2 = key(0, true, false, false)\n"
      "local b = G.AxAcceleratorRecord(9) b.combineKey1 = key(0x70, false, true, true) b.combineKey2 = key(0x4B, false, true, false)\n"
      "local c = G.AxAcceleratorRecord(4) c.combineKey2 = key(0, true, false, false)\n"
      "d:Add(a) d:Add(b) d:Add(c) d:Commit()");
  bindingtest::Bytes golden(408, 0);
  golden[0] = 3;
  // 0x44 is 0x04, the first key's Shift, with 0x40, the second key's Shift. The second bit is sent
  // even though that key is 0.
  golden[4] = 2, golden[5] = 0x44, golden[6] = 66, golden[7] = 0;
  // In 0x13 the bit 0x02 is the first key's Ctrl; 0x10 and 0x01 together stand for the first key's
  // Alt and the second key's Ctrl.
  golden[8] = 9, golden[9] = 0x13, golden[10] = 0x70, golden[11] = 0x4B;
  golden[12] = 4, golden[13] = 0x40;
  golden[404] = 1;
  bindingtest::ExpectSent(World().net, LOGIN_MSGID_UISET_ACCOUNT_UP, golden);
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxGetAcceleratorDesc():GetCount()"), "ok:3");

  // Read back from 154: the second key without a code is absent, so its Shift is clear.
  UISET_ACCOUNT back{};
  // A copy, because the sent messages are cleared further down.
  const bindingtest::Bytes sent = World().net.Sent()[0].body;
  // The length is limited to the smaller of the two sizes. back starts zeroed, so a shorter body
  // would leave zeros at its end.
  std::memcpy(&back, sent.data(), std::min(sent.size(), sizeof back));
  World().scripts.Recorder().Clear();
  // Feeds the sent bytes back as if the server had returned them, so packing and unpacking are
  // checked against each other.
  AxAcceleratorSupport::Instance().OnAccountSettings(&back);
  EXPECT_EQ(Calls("AcceleratorNotifySync").size(), 1u);
  // The first record loses its second key's Shift on the way back ("/0" and not "/0S"), and the
  // third, which had nothing else, comes back as "4:0/0".
  Check({{"local d = G.AxGetAcceleratorDesc() return recText(d:GetAt(0)) .. ' ' .. recText(d:GetAt(1)) .. ' ' .. "
          "recText(d:GetAt(2))",
          "ok:2:66S/0 9:112CA/75C 4:0/0"}});

  // 120 records: the first 100 go and all 120 are kept; unsent, the kept list stays.
  World().net.Clear();
  Run("MANY = G.AxAcceleratorDesc() for i = 1, 120 do MANY:Add(G.AxAcceleratorRecord(i)) end MANY:Commit()");
  const auto many = World().net.Sent();
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0].body.at(0), 100);
  // The hundredth item begins at 4 + 99 * 4 = 400 and holds function 100.
  EXPECT_EQ(many[0].body.at(4 + 99 * 4), 100);
  EXPECT_EQ(many[0].body.at(4 + 100 * 4), 1) << "seted follows the hundredth item";
  World().net.SetConnected(false);
  // Sent while disconnected, so the three-record list must not replace the 120 that are in force.
  Run("THREE:Commit()");
  World().net.SetConnected(true);
  Check({{"return G.AxGetAcceleratorDesc():GetCount()", "ok:120"}});
  // Removes the last references to the lists, and the full collection then destroys them while the
  // script world still exists.
  Run("THREE, MANY = nil, nil");
  lua_gc(L(), LUA_GCCOLLECT, 0);
}

}  // namespace export_steering_test
