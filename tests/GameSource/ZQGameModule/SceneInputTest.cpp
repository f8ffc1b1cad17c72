// The player acting in the world: scripted picks become hover highlights, scene cursors, targets,
// attacks, walks, pick-ups and chat links within the click window of a manual millisecond clock;
// Tab cycles through the enemies in range; spells find their cinematics by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "tests/support/ItemProWriter.h"
#include "tools/rbin/RbinWriter.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameModule/SpellCinematics.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/winuser.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/UITestSupport.h"
#include "tests/support/ViewChangeBuilders.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"
#include "engine/screen/GeScreenModule.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/RecordingReportSink.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"

namespace sceneinputtest {

namespace pt = platform::test;
using Steps = std::vector<std::string>;

Steps& Trace() {
  static Steps steps;
  return steps;
}
void RecordStep(const char* step) { Trace().push_back(step); }

constexpr uint64_t kRoleId = 0x1122334455ull;

// A scene object that records its highlight.
class PickActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void SetHighlighted(bool on) override { highlighted = on; }
  bool IsHighlighted() const override { return highlighted; }
  bool highlighted = false;
};

class SceneInputTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    sceneModuleBefore = GeSceneModuleImpl::Peek() != nullptr;
    InstallGameInterface();
    pt::SetMessageBoxEcho(false);
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    lua = std::make_unique<LuaRecorder>(GeScriptModuleLuaImpl::Peek()->GetLuaState());
    lua->Define("AxChat_AddContentToInputBox");
    lua->Define("FireEvent");
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
        "function GetSceneCursorState(i) return 'Cursor' .. i end\n"
        "MacroAnswers = {['Role.Career'] = function(c) return 'career' .. c end, ['Tab.SelectRange'] = 100,\n"
        "                GTS = 'home'}\n"
        "function macro(k, v) LuaRecorder.Record('macro', k, v) local a = MacroAnswers[k]\n"
        "  if type(a) == 'function' then return a(v) end return a end"));
    ui = std::make_unique<uitest::UIModuleScope>();
    pt::UseFakeClock(0, 1000);
    pt::ResetKeyState();
    AxEnterWorldValues& values = GetEnterWorldValues();
    values.roleId = kRoleId;
    values.roleName = "主角";
    values.position = GePoint3{0.0f, 0.0f, 0.0f};
    net = std::make_unique<RecordingNetSystem>();
    main = new MainProcedure();
    select = new SelectCharacterProcedure();
    GameProcedure* table[kProcedureCount] = {nullptr, select, nullptr, main, nullptr};
    SetProcedureTable(table);
    SwitchProcedure(select);
    SwitchProcedure(main);
    player = GetMainPlayer();
    ASSERT_NE(player, nullptr);
    SetCurrentMapLogicSource(nullptr);
    skills = main->GetSkillTest();
    ASSERT_NE(skills, nullptr);
    SetGameCallTraceSink(&RecordStep);
    lua->Clear();
    Trace().clear();
  }
  void TearDown() override {
    SetGameCallTraceSink(nullptr);
    ClearProcedureTable();
    delete main;
    delete select;
    SetGameInterface(nullptr);
    // Entering the world starts a scene module whose map holds engine objects: it goes before the
    // engine's memory does.
    if (!sceneModuleBefore) GeSceneModuleImpl::DestroyInstance();
    net.reset();
    ui.reset();
    lua.reset();
    Trace().clear();
    ZQUIManager::Destroy();
    GeOptionSet::Release();
    GetEnterWorldValues() = AxEnterWorldValues();
    AxGameOperateMode::Get().SetMode(0);
    SetLogicMapId(0);
    SetCurrentMapName("");
    SetCurrentMapLogicSource(nullptr);
    pt::ResetKeyState();
    pt::UseRealClock();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    pt::SetMessageBoxEcho(true);
    niftest::NifEngineTest::TearDown();
  }

  bool sceneModuleBefore = false;

  static PickActor* ActorOf(Unit* unit) { return static_cast<PickActor*>(unit->GetActor()); }
  static void Place(Unit* unit, float x, float y) {
    unit->SetActor(new PickActor());
    unit->GetActor()->SetVisible(true);
    unit->SetPosition(GePoint3{x, y, 0.0f});
  }
  // An NPC of the record kind (2: a talking NPC, others monsters) at (x, y).
  Unit* AddNpc(uint64_t id, int32_t kind, float x = 10.0f, float y = 0.0f, int32_t typeId = 7) {
    ManNPC* npc = main->CreateNpc(typeId, 0, id, kind);
    Place(npc, x, y);
    const uint8_t block[8] = {};
    GetOrCreateNPCData(id)->SetState(kind, block, sizeof block);
    return npc;
  }
  Unit* AddOtherPlayer(uint64_t id, float x, float y, const char* name = "other") {
    auto* other = static_cast<Unit*>(GetObjectManager()->Create(kObjManOther));
    other->SetId(id);
    other->SetName(name);
    Place(other, x, y);
    AddPlayer(other);
    return other;
  }
  Unit* AddEntity(uint64_t id, int32_t type = kObjTrophy) {
    auto* entity = static_cast<Unit*>(GetObjectManager()->Create(type));
    entity->SetId(id);
    Place(entity, 5.0f, 5.0f);
    GetEntityMng()->Add(static_cast<AxEntity*>(entity));
    return entity;
  }

  static MapPickResult On(Unit* unit) {
    MapPickResult pick;
    pick.kind = 1;
    pick.actor = unit->GetActor();
    return pick;
  }
  static MapPickResult Ground(float x, float y) {
    MapPickResult pick;
    pick.kind = 2;
    pick.point = GePoint3{x, y, 0.0f};
    return pick;
  }
  void Button(int32_t button, int32_t action, const MapPickResult& objects, uint8_t modifiers = 0,
              const MapPickResult& ground = MapPickResult()) {
    GeInputEvent e;
    e.kind = GE_INPUT_MOUSE_BUTTON;
    e.body.button = GeMouseButtonBody{modifiers, action, button, 0, 0};
    main->HandleSceneButton(e, ground, action == GE_ACTION_DOWN ? objects : MapPickResult());
  }
  // A press, the clock moved on by ms, and the release.
  void Click(int32_t button, const MapPickResult& objects, uint32_t ms = 50, uint8_t modifiers = 0,
             const MapPickResult& ground = MapPickResult()) {
    Button(button, GE_ACTION_DOWN, objects, modifiers);
    pt::SetTickCount(::timeGetTime() + ms);
    Button(button, GE_ACTION_UP, MapPickResult(), modifiers, ground);
  }
  std::string Cursor() { return ui->module->GetCursorState()->GetCursorName(); }
  std::vector<std::string> ChatInputs() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : lua->Calls("AxChat_AddContentToInputBox")) out.push_back(c.args[0].text);
    return out;
  }

  std::unique_ptr<LuaRecorder> lua;
  std::unique_ptr<uitest::UIModuleScope> ui;
  std::unique_ptr<RecordingNetSystem> net;
  MainProcedure* main = nullptr;
  SelectCharacterProcedure* select = nullptr;
  ManPlayer* player = nullptr;
  GameSkillTest* skills = nullptr;
};

// The click window: a release acts only within 200 ms of its press (the left window open below
// 200, the right one up to 200), measured over the wrapping millisecond clock.
TEST_F(SceneInputTest, ClicksActOnlyWithinTheirWindowOnTheWrappingClock) {
  Unit* talker = AddNpc(501, 2);
  Unit* monster = AddNpc(502, 1);
  skills->SetRelation(502, 0);
  const struct Case {
    int32_t button;
    uint32_t pressAt, ms;
    bool acts;
  } cases[] = {{GE_BUTTON_RIGHT, 1000, 250, false}, {GE_BUTTON_RIGHT, 1000, 200, true},
               {GE_BUTTON_RIGHT, 0xFFFFFFA0u, 150, true}, {GE_BUTTON_LEFT, 1000, 199, true},
               {GE_BUTTON_LEFT, 1000, 200, false},      {GE_BUTTON_LEFT, 0xFFFFFFA0u, 150, true}};
  for (const Case& c : cases) {
    player->SetTarget(0, 0);
    Trace().clear();
    pt::SetTickCount(c.pressAt);
    Click(c.button, On(c.button == GE_BUTTON_RIGHT ? monster : talker), c.ms);
    const uint64_t expected = c.button == GE_BUTTON_RIGHT ? 502 : 501;
    const Steps acts = c.button == GE_BUTTON_RIGHT ? Steps{"ManPlayer::AttackTarget"} : Steps{"ManPlayer::ApproachNpc"};
    EXPECT_EQ(player->GetTargetId(), c.acts ? expected : 0u) << c.button << " " << c.ms;
    Steps players;  // the local player's acts (its state changes aside)
    for (const std::string& step : Trace())
      if (step.rfind("ManPlayer::", 0) == 0) players.push_back(step);
    EXPECT_EQ(players, c.acts ? acts : Steps{}) << c.button << " " << c.ms;
  }
  EXPECT_EQ(player->GetLastRequest().position.x, 10.0f);
}

// Right clicks: a talking NPC that is no enemy is walked to, an enemy attacked, a friendly monster
// only targeted, a catchable enemy with a full horse bag never caught; a dying unit counts as an
// entity pick and an entity is picked up. A left click on a dying unit still targets it.
TEST_F(SceneInputTest, RightClicksTalkAttackOrPickUpAndLeftClicksTarget) {
  Unit* talker = AddNpc(601, 2);
  Unit* enemyTalker = AddNpc(602, 2);
  Unit* friendly = AddNpc(603, 1);
  Unit* enemyPlayer = AddOtherPlayer(604, 20.0f, 0.0f);
  Unit* dying = AddNpc(605, 1);
  Unit* entity = AddEntity(606);
  for (uint64_t id : {602u, 604u, 605u}) skills->SetRelation(id, 1);
  dying->SetActionState(kActionDying);
  const struct Case {
    Unit* unit;
    uint64_t target;
    ManPlayer::ActKind act;
  } cases[] = {{talker, 601, ManPlayer::kActApproach}, {enemyTalker, 602, ManPlayer::kActAttack},
               {friendly, 603, ManPlayer::kActNone},   {enemyPlayer, 604, ManPlayer::kActAttack},
               {dying, 0, ManPlayer::kActNone},        {entity, 0, ManPlayer::kActPickUp},
               {player, kRoleId, ManPlayer::kActNone}};
  Place(player, 0.0f, 0.0f);
  for (const Case& c : cases) {
    player->SetTarget(0, 0);
    const uint64_t before = player->GetLastRequest().id;
    Click(GE_BUTTON_RIGHT, On(c.unit));
    EXPECT_EQ(player->GetTargetId(), c.target) << c.unit->GetId();
    if (c.act != ManPlayer::kActNone) {
      EXPECT_EQ(player->GetLastRequest().kind, c.act) << c.unit->GetId();
      EXPECT_EQ(player->GetLastRequest().id, c.unit->GetId());
    } else {
      EXPECT_EQ(player->GetLastRequest().id, before) << c.unit->GetId();
    }
  }
  Click(GE_BUTTON_LEFT, On(dying));
  EXPECT_EQ(player->GetTargetId(), 605u);
  Click(GE_BUTTON_LEFT, On(entity));
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActPickUp);
  EXPECT_EQ(player->GetLastRequest().id, 606u);
}

// A left press keeps the object it picked: the release acts on it even though the cursor left it.
TEST_F(SceneInputTest, ALeftPressKeepsItsObjectAfterTheCursorLeaves) {
  Unit* talker = AddNpc(701, 2);
  Button(GE_BUTTON_LEFT, GE_ACTION_DOWN, On(talker));
  main->HandleSceneHover(Ground(-5.0f, -5.0f));
  EXPECT_EQ(main->GetHoveredActor(), nullptr);
  Button(GE_BUTTON_LEFT, GE_ACTION_UP, MapPickResult(), 0, Ground(-5.0f, -5.0f));
  EXPECT_EQ(player->GetTargetId(), 701u);
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActApproach);
}

// Ground clicks walk the player with a cursor tracker; Ctrl puts a position link into the chat
// input instead; Ctrl on a player puts the escaped name; Ctrl-release on an NPC its link.
TEST_F(SceneInputTest, GroundClicksWalkAndCtrlClicksInsertChatLinks) {
  Click(GE_BUTTON_LEFT, Ground(300.0f, 400.0f));
  auto* tracker = dynamic_cast<CursorTargetTracker*>(player->GetTargetTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetClickPoint().x, 300.0f);
  EXPECT_EQ(tracker->GetClickPoint().y, 400.0f);
  // Without a map logic the tracker has no point to walk to.
  GePoint3 point;
  EXPECT_FALSE(tracker->GetTargetPosition(point));
  EXPECT_TRUE(tracker->IsHaltOnEnd());
  EXPECT_EQ(&tracker->GetType(), &CursorTargetTracker::kType);
  EXPECT_EQ(tracker->GetType().base->base, &TargetTracker::kType);
  ASSERT_EQ(lua->Count("FireEvent"), 1u);  // a cursor tracker announces no path finding; the click closes it
  EXPECT_EQ(lua->Calls("FireEvent")[0].args[0].text, "ClosePathFindingForm");

  // Ctrl on the ground: no walk; the link needs a named map (none here), so the input stays empty.
  player->SetTargetTracker(nullptr);
  lua->Clear();
  Click(GE_BUTTON_LEFT, Ground(300.0f, 400.0f), 50, GE_MOD_CTRL);
  EXPECT_EQ(player->GetTargetTracker(), nullptr);
  EXPECT_EQ(lua->Count("FireEvent"), 0u);
  // Ctrl with Shift is mode 0: a walk.
  Click(GE_BUTTON_LEFT, Ground(300.0f, 400.0f), 50, GE_MOD_CTRL | GE_MOD_SHIFT);
  EXPECT_NE(player->GetTargetTracker(), nullptr);

  Unit* other = AddOtherPlayer(801, 5.0f, 5.0f, "a<b|c>");
  lua->Clear();
  Click(GE_BUTTON_LEFT, On(other), 50, GE_MOD_CTRL);
  EXPECT_EQ(ChatInputs(), std::vector<std::string>{});  // no base record
  EXPECT_EQ(player->GetTargetId(), 801u);  // the press kept the player; the release targeted it
  GetOrCreateBaseInfoData(801);
  player->SetTarget(0, 0);
  pt::SetTickCount(::timeGetTime() + 1000);  // past the window of the earlier press
  Click(GE_BUTTON_LEFT, On(other), 50, GE_MOD_CTRL);
  EXPECT_EQ(ChatInputs(), std::vector<std::string>{"a<<b<|c<>"});
  EXPECT_EQ(player->GetTargetId(), 0u);  // the name went in; the click ended there

  Unit* npc = AddNpc(802, 2, 208.0f, 312.0f);
  npc->SetName("商人|甲");
  lua->Clear();
  Click(GE_BUTTON_LEFT, On(npc), 50, GE_MOD_CTRL);
  EXPECT_EQ(ChatInputs(), std::vector<std::string>{});  // no current map
  SetLogicMapId(5);
  SetCurrentMapName("平原");
  Click(GE_BUTTON_LEFT, On(npc), 50, GE_MOD_CTRL);
  EXPECT_EQ(player->GetTargetId(), 802u);
  // The NPC type tag: name, map, data kind, table id and the position in world units.
  EXPECT_EQ(ChatInputs(), std::vector<std::string>{"<NPC_TYPE,商人|甲,5 2 7 208 312>"});
  // The world's map logic does not turn the NPC's position into cells.
  SetCurrentMapLogicSource([] { return GetMainMapLogic(); });
  lua->Clear();
  Click(GE_BUTTON_LEFT, On(npc), 50, GE_MOD_CTRL);
  EXPECT_EQ(ChatInputs(), std::vector<std::string>{"<NPC_TYPE,商人|甲,5 2 7 208 312>"});
  EXPECT_NE(player->GetLastRequest().kind, ManPlayer::kActApproach);
}

// Hover: a visible unit is highlighted and the cursor shows its interaction kind ("_" while the
// left button is down, kind 3 the unit's own name); leaving clears the highlight; an operate mode
// freezes the cursor and consumes presses; impassable ground is kind 4.
TEST_F(SceneInputTest, HoverHighlightsAndSetsTheSceneCursor) {
  auto* npc = static_cast<ManNPC*>(AddNpc(901, E_MONSTER_TYPE_STATIC));
  npc->SetName("怪");
  main->HandleSceneHover(On(npc));
  EXPECT_TRUE(ActorOf(npc)->highlighted);
  EXPECT_EQ(main->GetHoveredActor(), npc->GetActor());
  EXPECT_EQ(Cursor(), "怪");  // a quest NPC talks
  npc->SetCursorName("Aim");
  main->HandleSceneHover(On(npc));
  EXPECT_EQ(Cursor(), "Aim");
  // Not interactive: no kind, whatever the record says.
  npc->SetInteractive(false);
  main->HandleSceneHover(On(npc));
  EXPECT_EQ(Cursor(), "Cursor0");
  pt::SetKeyState(VK_LBUTTON, true);
  main->HandleSceneHover(On(npc));
  EXPECT_EQ(Cursor(), "Cursor0_");
  pt::SetKeyState(VK_LBUTTON, false);
  npc->SetInteractive(true);
  // An escort cart nobody fights offers nothing.
  Unit* cart = AddNpc(902, E_MONSTER_TYPE_QUEST, 30.0f);
  main->HandleSceneHover(On(cart));
  EXPECT_EQ(Cursor(), "Cursor0");
  main->HandleSceneHover(On(npc));
  EXPECT_EQ(Cursor(), "Aim");

  main->HandleSceneHover(Ground(-50.0f, -50.0f));
  EXPECT_FALSE(ActorOf(npc)->highlighted);
  EXPECT_EQ(main->GetHoveredActor(), nullptr);
  EXPECT_EQ(Cursor(), "Cursor4");

  // A hidden unit is not hovered.
  npc->GetActor()->SetVisible(false);
  main->HandleSceneHover(On(npc));
  EXPECT_FALSE(ActorOf(npc)->highlighted);
  EXPECT_EQ(Cursor(), "Cursor0");

  // The interface taking the input switches the highlight off.
  npc->GetActor()->SetVisible(true);
  main->HandleSceneHover(On(npc));
  GeInputEvent taken;
  main->OnInputTakenByInterface(taken);
  EXPECT_FALSE(ActorOf(npc)->highlighted);

  AxGameOperateMode::Get().SetMode(3);
  main->HandleSceneHover(Ground(-50.0f, -50.0f));
  EXPECT_EQ(Cursor(), "Aim");
  GeInputEvent press;
  press.kind = GE_INPUT_MOUSE_BUTTON;
  press.body.button = GeMouseButtonBody{0, GE_ACTION_DOWN, GE_BUTTON_RIGHT, 10, 10};
  pt::SetTickCount(5000);
  main->OnSceneInput(press);
  press.body.button.action = GE_ACTION_UP;
  main->OnSceneInput(press);
  EXPECT_EQ(player->GetTargetId(), 0u);

  main->ResetSceneInput();
  EXPECT_EQ(AxGameOperateMode::Get().GetMode(), 0);
  EXPECT_EQ(main->GetHoveredActor(), nullptr);

  // Asking to leave the world resets the scene input before the request goes.
  main->HandleSceneHover(On(npc));
  ASSERT_EQ(main->GetHoveredActor(), npc->GetActor());
  AxGameOperateMode::Get().SetMode(2);
  SendLeaveWorldRequest();
  EXPECT_EQ(AxGameOperateMode::Get().GetMode(), 0);
  EXPECT_EQ(main->GetHoveredActor(), nullptr);
}

// The main layer's goods caption is hidden when another object is hovered and when the hovered
// object is left; without a current main layer nothing is reached.
TEST_F(SceneInputTest, HoveringHidesTheMainLayersGoodsCaption) {
  auto* images = new uitest::FakeImageset("Cap");
  GeScreenModuleImpl::Instance()->RegisterImageset(images);
  for (int i : {16, 17, 18, 19, 20}) {
    const std::string name = "i" + std::to_string(i);
    images->Add(name.c_str());
    SetUIGlobeResName(i, ("Cap." + name).c_str());
  }
  uitest::RecordingFont font;
  // The world layer's own caption when it was built, else one made here.
  auto* caption = dynamic_cast<GeGoodsCaption*>(ui->module->FindWindow("__caption__", ""));
  if (!caption)
    caption = dynamic_cast<GeGoodsCaption*>(ui->module->CreateAndRegisterWindow("GeGoodsCaption", "__caption__", ""));
  ASSERT_NE(caption, nullptr);
  caption->SetFont(&font);
  Unit* npc = AddNpc(905, 1);
  const bool wasCurrent = ZQUIManager::IsMainLayerCurrent();
  ZQUIManager::SetMainLayerCurrent(false);
  EXPECT_EQ(ZQUIManager::GetMainLayer(), nullptr);
  caption->ShowTip("goods", GePoint{100.0f, 100.0f}, 77, GeColor{1, 1, 1, 1});
  ASSERT_TRUE(caption->IsTipVisible());
  main->HandleSceneHover(On(npc));
  EXPECT_TRUE(caption->IsTipVisible());

  ZQUIManager::SetMainLayerCurrent(true);
  ASSERT_NE(ZQUIManager::GetMainLayer(), nullptr);
  EXPECT_EQ(ZQUIManager::GetMainLayer()->GetGoodsCaption(), caption);
  main->HandleSceneHover(On(npc));
  EXPECT_FALSE(caption->IsTipVisible()) << "another object hovered";
  caption->ShowTip("goods", GePoint{100.0f, 100.0f}, 78, GeColor{1, 1, 1, 1});
  main->HandleSceneHover(Ground(30.0f, 30.0f));
  EXPECT_FALSE(caption->IsTipVisible()) << "the hovered object left";
  caption->ShowTip("goods", GePoint{100.0f, 100.0f}, 79, GeColor{1, 1, 1, 1});
  main->HandleSceneHover(Ground(40.0f, 40.0f));
  EXPECT_TRUE(caption->IsTipVisible()) << "nothing was hovered";

  ZQUIManager::SetMainLayerCurrent(wasCurrent);
  ui->module->DestroyWindow(caption);
  for (int i : {16, 17, 18, 19, 20}) SetUIGlobeResName(i, "");
  GeScreenModuleImpl::DestroyInstance();
}

// The current spell proxy: its state picks the cursor and stops the walk on click, a done
// report clears it before anything reads it again, and a right release ends there.
class RecordingProxy : public SpellProxy {
public:
  explicit RecordingProxy(int32_t state, Steps& steps) : steps(steps) { m_state = state; }
  bool Begin(int32_t) override { return false; }
  bool PickPoint(const GePoint3& p) override { return Step("ground", p.x); }
  bool Dismiss(const GePoint3& p) override { return Step("right", p.x); }
  void Update(float) override {}
  void ShowDecal(int32_t shown) override { steps.push_back(shown ? "in" : "out"); }
  bool Confirm(const GePoint3& p) override { return Step("left", p.x); }
  bool PickUnit(uint64_t id) override { return Step("unit", float(id)); }
  bool Step(const char* name, float v) {
    steps.push_back(std::string(name) + " " + std::to_string(int(v)));
    return doneAt == steps.back();
  }
  Steps& steps;
  std::string doneAt;
};

TEST_F(SceneInputTest, ARegionSpellTakesTheClicksUntilItReportsDone) {
  Steps steps;
  RecordingProxy proxy(SpellProxy::kTurning, steps);
  USpellManager* spells = main->GetSpellManager();
  ASSERT_NE(spells, nullptr);
  spells->SetSpellProxy(&proxy);
  Unit* monster = AddNpc(42, 1);
  main->HandleSceneHover(On(monster));
  EXPECT_EQ(Cursor(), "Cursor8");
  // A turning proxy does not walk; the ground press and the release with the unit reach it.
  Click(GE_BUTTON_LEFT, Ground(7.0f, 0.0f), 50, 0, Ground(9.0f, 0.0f));
  EXPECT_EQ(player->GetTargetTracker(), nullptr);
  EXPECT_EQ(steps, (Steps{"in", "ground 7", "left 9"}));
  steps.clear();
  proxy.doneAt = "unit 42";
  Click(GE_BUTTON_LEFT, On(monster), 50, 0, Ground(9.0f, 0.0f));
  EXPECT_EQ(steps, (Steps{"unit 42"}));
  EXPECT_EQ(main->GetCurrentSpellProxy(), nullptr);
  EXPECT_EQ(player->GetTargetId(), 42u);

  steps.clear();
  proxy.doneAt = "right 3";
  spells->SetSpellProxy(&proxy);
  Click(GE_BUTTON_RIGHT, On(monster), 50, 0, Ground(3.0f, 0.0f));
  EXPECT_EQ(steps, (Steps{"right 3"}));
  EXPECT_EQ(main->GetCurrentSpellProxy(), nullptr);
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActNone);

  // A placing proxy (state 3) shows the plain cursor and still keeps the ground click from walking.
  steps.clear();
  RecordingProxy placing(SpellProxy::kPlacing, steps);
  spells->SetSpellProxy(&placing);
  main->HandleSceneHover(Ground(5.0f, 0.0f));
  EXPECT_EQ(Cursor(), "Cursor0");
  Click(GE_BUTTON_LEFT, Ground(7.0f, 0.0f), 50, 0, Ground(9.0f, 0.0f));
  EXPECT_EQ(player->GetTargetTracker(), nullptr);
  spells->SetSpellProxy(nullptr);
}

// ---- Tab targeting

class TabTargetTest : public SceneInputTest {
protected:
  void SetUp() override {
    SceneInputTest::SetUp();
    // Monsters of type 7 (appearance deco id 1) and type 8 (deco id 5).
    rbin::RbinTableWriter w(*FindTableRowById(GeMonsterTypeData::kTableId));
    for (const auto& [id, deco] : {std::pair<int32_t, int32_t>{7, 1}, {8, 5}}) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutI32(r, 24, deco);
    }
    image = w.Build(false);
    auto* monsters = new GeMonsterTypeData();
    main->GetDataStorage()->Add(0, uint64_t(GeMonsterTypeData::kTableId), monsters);
    ASSERT_TRUE(monsters->LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  Unit* Enemy(Unit* unit) {
    skills->SetRelation(unit->GetId(), 0);
    return unit;
  }
  std::vector<uint64_t> Cycle(int n) {
    std::vector<uint64_t> ids;
    for (int i = 0; i < n; ++i) {
      Unit* unit = main->SelectNextTabTarget();
      ids.push_back(unit ? unit->GetId() : 0);
    }
    return ids;
  }
  std::vector<uint8_t> image;
};

TEST_F(TabTargetTest, ThreeEnemiesCycleAndLeavingTheRangeDropsOne) {
  Enemy(AddNpc(11, 1, 30.0f, 0.0f));
  Enemy(AddNpc(12, 1, 10.0f, 0.0f));
  Unit* far = Enemy(AddNpc(13, 1, 0.0f, 20.0f));
  AddNpc(14, 1, 5.0f, 0.0f);                      // not an enemy
  Enemy(AddNpc(15, 1, 100.0f, 0.0f));             // at the range: out
  Enemy(AddNpc(16, 1, 1.0f, 0.0f))->SetActionState(kActionBorn);
  EXPECT_EQ(Cycle(4), (std::vector<uint64_t>{12, 13, 11, 12}));
  far->SetPosition(GePoint3{500.0f, 0.0f, 0.0f});
  EXPECT_EQ(Cycle(2), (std::vector<uint64_t>{11, 12}));
  ASSERT_GE(lua->Count("macro"), 2u);
  EXPECT_EQ(lua->Calls("macro")[0].args[0].text, "Role.Career");
  EXPECT_EQ(lua->Calls("macro")[1].args[1].text, "career0");
}

TEST_F(TabTargetTest, AttackersFamiliesAndPrioritiesComeFirst) {
  Enemy(AddNpc(21, 1, 5.0f, 0.0f, 7));    // near, deco 1
  Enemy(AddNpc(22, 1, 50.0f, 0.0f, 8));   // far, deco 5: before the nearer one
  Enemy(AddOtherPlayer(23, 20.0f, 0.0f));
  Enemy(AddOtherPlayer(24, 60.0f, 0.0f));  // the rival
  Unit* excluded = Enemy(AddOtherPlayer(25, 2.0f, 0.0f));
  excluded->SetTabExcluded(true);
  // The rival's family is an enemy of the main player's (his family record, kept under his id).
  GetOrCreateBaseInfoData(24)->SetFamily(900, "rivals");
  GetOrCreateBaseInfoData(kRoleId)->SetFamily(800, "ours");
  std::vector<uint8_t> entry(family_block::kRelationSize, 0);
  PutLeU32(entry.data(), 0, 900);
  GetOrCreateFamilyData(kRoleId)->SetEnemyFamilies(1, entry.data(), entry.size());
  EXPECT_EQ(Cycle(4), (std::vector<uint64_t>{24, 23, 22, 21}));

  // Being attacked empties the list; the attacking NPC leads the NPCs, the attacking player all.
  player->OnHit(21);
  EXPECT_TRUE(main->GetTabTargets().empty());
  EXPECT_EQ(Cycle(1), (std::vector<uint64_t>{24}));
  player->OnHit(23);
  EXPECT_EQ(Cycle(4), (std::vector<uint64_t>{23, 24, 21, 22}));
}

// A refresh moves a candidate that came nearer forward and one that went away back; the one
// already returned keeps its turn.
TEST_F(TabTargetTest, MovedCandidatesTakeTheirNewPlaces) {
  Unit* nearest = Enemy(AddNpc(41, 1, 10.0f, 0.0f));
  Enemy(AddNpc(42, 1, 20.0f, 0.0f));
  Enemy(AddNpc(43, 1, 30.0f, 0.0f));
  Unit* farthest = Enemy(AddNpc(44, 1, 40.0f, 0.0f));
  EXPECT_EQ(Cycle(1), (std::vector<uint64_t>{41}));
  farthest->SetPosition(GePoint3{5.0f, 0.0f, 0.0f});
  nearest->SetPosition(GePoint3{50.0f, 0.0f, 0.0f});
  EXPECT_EQ(Cycle(5), (std::vector<uint64_t>{44, 42, 43, 44, 42}));
  std::vector<uint64_t> order;
  for (const TabTargetRecord& record : main->GetTabTargets()) order.push_back(record.id);
  EXPECT_EQ(order, (std::vector<uint64_t>{44, 42, 43, 41}));
}

TEST_F(TabTargetTest, NoCandidatesOrNoUsableRangeGiveNull) {
  EXPECT_EQ(Cycle(1), (std::vector<uint64_t>{0}));
  EXPECT_TRUE(main->GetTabTargets().empty());
  Enemy(AddNpc(31, 1, 5.0f, 0.0f));
  for (const char* range : {"'far'", "-5", "0/0", "nil"}) {
    ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString((std::string("MacroAnswers['Tab.SelectRange'] = ") + range).c_str()));
    EXPECT_EQ(Cycle(1), (std::vector<uint64_t>{0})) << range;
  }
}

// ---- spell cinematics

TEST_F(SceneInputTest, SpellCinematicsAreFoundByGroupGenderAndPhase) {
  USpellManager* spells = main->GetSpellManager();
  UCinematicManager* cinematics = main->GetCinematicManager();
  ASSERT_NE(spells, nullptr);
  ASSERT_NE(cinematics, nullptr);
  spells->AddSpellProperty(55, 1203);
  spells->AddSpellProperty(56, -7);
  GetOrCreateBaseInfoData(1)->SetGender(0);
  GetOrCreateBaseInfoData(2)->SetGender(1);
  GetOrCreateBaseInfoData(3)->SetGender(2);
  for (const char* name : {"1203m_Attack.cmt", "1203_Attack.cmt", "1203_Cast.cmt", "-7_Cast.cmt"})
    cinematics->AddCinematicData(name);

  const auto looked = [&](int32_t spell, uint64_t character, uint32_t kind) {
    Trace().clear();
    const UCinematicData* data = FindSpellCinematic(spell, character, kind);
    Steps names = Trace();
    names.push_back(data ? data->name : "null");  // stored names are upper case
    return names;
  };
  const auto find = [](const char* name) { return "UCinematicManager::FindData(" + std::string(name) + ")"; };
  EXPECT_EQ(looked(55, 1, 1), (Steps{find("1203m_Attack.cmt"), "1203M_ATTACK.CMT"}));
  EXPECT_EQ(looked(55, 2, 1), (Steps{find("1203f_Attack.cmt"), find("1203_Attack.cmt"), "1203_ATTACK.CMT"}));
  EXPECT_EQ(looked(55, 3, 6), (Steps{find("1203_Cast.cmt"), "1203_CAST.CMT"}));
  EXPECT_EQ(looked(55, 99, 2), (Steps{find("1203_Hurt.cmt"), find("1203_Hurt.cmt"), "null"}));
  EXPECT_EQ(looked(56, 99, 6), (Steps{find("-7_Cast.cmt"), "-7_CAST.CMT"}));
  for (uint32_t kind : {3u, 4u, 9u, 12u, 13u, 0u, 15u, 0xFFFFFFFFu}) EXPECT_EQ(looked(55, 1, kind), (Steps{"null"})) << kind;
  EXPECT_EQ(looked(77, 1, 1), (Steps{"null"}));  // no spell property
  const char* words[] = {"Attack", "Hurt", "HurtGround", "Cast", "Fly", "AttackGround", "CastGround", "ChongFeng", "CastFinish"};
  const uint32_t kinds[] = {1, 2, 5, 6, 7, 8, 10, 11, 14};
  for (size_t i = 0; i < 9; ++i) EXPECT_STREQ(SpellCinematicPhaseWord(kinds[i]), words[i]);
}

// ---- objects entering and leaving view (message 16011)

constexpr uint64_t kGroup = 7;

uint64_t Le64(const uint8_t* b) { return uint64_t(GetLeU32(b, 4)) << 32 | GetLeU32(b, 0); }

class ViewChangeTest : public SceneInputTest {
protected:
  void SetUp() override {
    SceneInputTest::SetUp();
    GetEnterWorldValues().mapGroupId = kGroup;
    net->Clear();
  }
  static void Deliver(const serverpkt::Bytes& body) { OnViewChangeMessage(body.data(), int(body.size())); }
  static viewsync::NpcFields Npc(uint64_t id, int32_t x, int32_t y) {
    viewsync::NpcFields npc;
    npc.id = id, npc.x = x, npc.y = y, npc.name = "\xB4\xAC\xB7\xF2", npc.configId = 101, npc.dataType = 2;
    return npc;
  }
  // The object sync requests sent so far: (code, ids) per message id.
  struct Request {
    int id;
    int code;
    std::vector<uint64_t> ids;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> Requests() const {
    std::vector<Request> out;
    for (const RecordingNetSystem::Message& m : net->Sent()) {
      if (m.id != SCENE_MSGID_NPC_INFO_REQ && m.id != SCENE_MSGID_ACTOR_INFO_REQ && m.id != SCENE_MSGID_ENTITY_INFO_REQ)
        continue;
      EXPECT_GE(m.body.size(), 258u);  // the unpacked record
      Request r{m.id, m.body.size() > 0 ? m.body[0] : -1, {}};
      for (size_t i = 0; m.body.size() >= 258 && i < m.body[1] && i < 32; ++i) r.ids.push_back(Le64(m.body.data() + 2 + 8 * i));
      out.push_back(r);
    }
    return out;
  }
  InvalidObjectMng& Pending() { return *main->GetInvalidObjectMng(); }
};

// The road of an NPC into view: its brief registers it and asks for it once at the next update
// (16231, code 121), again only after 3 s; its full record builds the NPC where the record puts it
// (world units), named, with its talk data; a left click walks to it and, standing in reach, the
// player talks to it (2108 with its id).
TEST_F(ViewChangeTest, ABriefAskedForInFullBuildsAnNpcTheClickTalksTo) {
  Deliver(viewsync::NpcBrief(kGroup, {0x777}));
  EXPECT_TRUE(Pending().Contains(1, 0x777));
  main->GetInvalidObjectMng()->Update(0.1f);
  main->GetInvalidObjectMng()->Update(2.0f);
  EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_NPC_INFO_REQ, 121, {0x777}}}));
  net->Clear();
  main->GetInvalidObjectMng()->Update(1.0f);  // 3 s: the periodic pass skips the id asked at once
  main->GetInvalidObjectMng()->Update(3.0f);  // 6 s: asked again
  EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_NPC_INFO_REQ, 121, {0x777}}}));

  Place(player, 1000.0f, 1000.0f);
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x777, 1040, 1200)}));
  EXPECT_FALSE(Pending().Contains(1, 0x777));
  Unit* npc = FindNpcById(0x777);
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->IsNpc());
  EXPECT_EQ(npc->GetName(), "\xB4\xAC\xB7\xF2");
  EXPECT_FLOAT_EQ(npc->GetPosition().x, 1040.0f);
  EXPECT_FLOAT_EQ(npc->GetPosition().y, 1200.0f);
  ASSERT_NE(FindNPCData(0x777), nullptr);
  EXPECT_EQ(FindNPCData(0x777)->GetKind(), 2);
  EXPECT_EQ(FindNPCData(0x777)->GetTemplateId(), 101);
  EXPECT_EQ(FindBaseInfoData(0x777)->GetMaxHp(), 100);
  ASSERT_EQ(lua->Calls("FireEvent").size(), 2u);
  EXPECT_EQ(lua->Calls("FireEvent")[0].args[0].text, "MonsterOwnerChange");
  EXPECT_EQ(lua->Calls("FireEvent")[1].args[0].text, "NpcEnter");

  // The player stands 204 units away: within reach, so the click talks without a walk.
  Place(npc, 1040.0f, 1200.0f);
  net->Clear();
  Click(GE_BUTTON_LEFT, On(npc));
  EXPECT_EQ(player->GetTargetId(), 0x777u);
  EXPECT_EQ(player->GetLastRequest().kind, ManPlayer::kActApproach);
  for (int i = 0; i < 5; ++i) player->Update(0.05f);
  std::vector<RecordingNetSystem::Message> talks;
  for (const RecordingNetSystem::Message& m : net->Sent())
    if (m.id == SCENE_MSGID_NPC_TALK_REQ) talks.push_back(m);
  ASSERT_EQ(talks.size(), 1u);
  ASSERT_GE(talks[0].body.size(), 8u);
  EXPECT_EQ(Le64(talks[0].body.data()), 0x777u);
}

// Full records: one asked for is applied, one never asked for is dropped, a broadcast applied
// whether asked for or not; a record for an NPC already there replaces its unit; a message of
// another view group is dropped whole; a record with no hit points lies dying.
TEST_F(ViewChangeTest, FullRecordsNeedTheirRequestExceptBroadcasts) {
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x801, 10, 20)}));
  EXPECT_EQ(FindNpcById(0x801), nullptr) << "never asked for";
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x801, 10, 20)}, 22));
  ASSERT_NE(FindNpcById(0x801), nullptr) << "a broadcast";
  Unit* first = FindNpcById(0x801);
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x801, 30, 40)}, 22));
  ASSERT_NE(FindNpcById(0x801), nullptr);
  EXPECT_FLOAT_EQ(FindNpcById(0x801)->GetPosition().x, 30.0f);
  EXPECT_EQ(main->GetNpcManager()->GetUnits().size(), 1u);
  (void)first;

  Deliver(viewsync::NpcBrief(kGroup + 1, {0x802}));
  Deliver(viewsync::NpcFull(kGroup + 1, {Npc(0x803, 1, 2)}, 22));
  EXPECT_FALSE(Pending().Contains(1, 0x802));
  EXPECT_EQ(FindNpcById(0x803), nullptr);

  viewsync::NpcFields dead = Npc(0x804, 5, 5);
  dead.hp = 0;
  Deliver(viewsync::NpcFull(kGroup, {dead}, 22));
  ASSERT_NE(FindNpcById(0x804), nullptr);
  EXPECT_TRUE(Unit::IsDying(FindNpcById(0x804)));
}

// Leaving: 25 starts the NPC's despawn, raises "MonsterLeave" with its configuration id and drops
// its records; 17 despawns without dropping them; either drops a pending id first.
TEST_F(ViewChangeTest, LeavesDespawnAndForgetPendingIds) {
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x901, 10, 20), Npc(0x902, 30, 40)}, 22));
  Deliver(viewsync::NpcBrief(kGroup, {0x903}));
  lua->Clear();
  Deliver(viewsync::Leave(kGroup, 25, {0x901, 0x903}));
  EXPECT_FALSE(Pending().Contains(1, 0x903));
  ASSERT_EQ(lua->Calls("FireEvent").size(), 1u);
  EXPECT_EQ(lua->Calls("FireEvent")[0].args[0].text, "MonsterLeave");
  EXPECT_EQ(FindNPCData(0x901), nullptr);
  Deliver(viewsync::Leave(kGroup, 17, {0x902}));
  EXPECT_NE(FindNPCData(0x902), nullptr);
  // Both fade out and are deleted by their manager 2 s later.
  main->GetNpcManager()->Update(1.0f);
  main->GetNpcManager()->Update(1.5f);
  EXPECT_EQ(FindNpcById(0x901), nullptr);
  EXPECT_EQ(FindNpcById(0x902), nullptr);
}

// Counts beyond their arrays or beyond the body: a brief count of 200 registers the 32 ids the
// array holds; a body cut inside the second full record applies only the first; a null or empty
// body does nothing.
TEST_F(ViewChangeTest, CountsAreBoundedByTheirArraysAndTheBody) {
  auto brief = viewsync::NewMessage(kGroup, 12);
  brief->data.npc_brief.count = 200;
  for (uint64_t i = 0; i < 32; ++i) brief->data.npc_brief.list[i].rid = 0x1000 + i;
  Deliver(viewsync::Body(*brief));
  EXPECT_EQ(Pending().Count(1), 32u);

  serverpkt::Bytes full = viewsync::NpcFull(kGroup, {Npc(0xA01, 1, 1), Npc(0xA02, 2, 2)}, 22);
  full.resize(17 + 5 + sizeof(NPC_SYNC_INFO) + 100);
  full[17 + 4] = 255;  // count
  Deliver(full);
  EXPECT_NE(FindNpcById(0xA01), nullptr);
  EXPECT_EQ(FindNpcById(0xA02), nullptr);

  OnViewChangeMessage(nullptr, 100);
  OnViewChangeMessage(full.data(), 0);
  serverpkt::Bytes leave = viewsync::Leave(kGroup, 25, {0xA01});
  leave.resize(17 + 1 + 4);  // the count says 1, the id is cut
  Deliver(leave);
  EXPECT_NE(FindNpcById(0xA01), nullptr);
}

// Through the wire: the schema packs and unpacks the lists, and the bound handler applies them.
TEST_F(ViewChangeTest, TheBoundHandlerTakesPackedMessages) {
  BindViewChangeHandlers(net->Net());
  net->Receive(serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcFull(kGroup, {Npc(0xB01, 104, 208)}, 22)}}));
  ASSERT_NE(FindNpcById(0xB01), nullptr);
  EXPECT_FLOAT_EQ(FindNpcById(0xB01)->GetPosition().y, 208.0f);
  net->Receive(serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcBrief(kGroup, {0xB02})}}));
  EXPECT_TRUE(Pending().Contains(1, 0xB02));
}


// A full NPC record carrying the local player's id, or the id of another player in view, is
// refused: the id keeps answering its owner, whose records and corrections stay its own, and the
// id still finds it after a leave for that id.
TEST_F(ViewChangeTest, ARecordNeverTakesTheIdOfThePlayerOrOfAnotherKind) {
  const uint64_t self = player->GetId();
  ASSERT_NE(self, 0u);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(self);
  ASSERT_NE(base, nullptr);
  base->SetName("主角");
  base->SetMaxHp(777);
  Unit* other = AddOtherPlayer(0xC01, 50.0f, 50.0f);
  ASSERT_NE(other, nullptr);
  for (const uint64_t id : {self, uint64_t(0xC01)}) {
    Unit* owner = FindUnitById(id);
    ASSERT_NE(owner, nullptr) << id;
    Deliver(viewsync::NpcFull(kGroup, {Npc(id, 10, 20)}, 22));
    EXPECT_EQ(FindNpcById(id), nullptr) << id;
    EXPECT_EQ(FindNPCData(id), nullptr) << id;
    EXPECT_EQ(FindUnitById(id), owner) << id;
    Deliver(viewsync::Leave(kGroup, 25, {id}));
    main->GetNpcManager()->Update(2.5f);
    EXPECT_EQ(FindUnitById(id), owner) << id;
  }
  EXPECT_EQ(main->GetNpcManager()->GetUnits().size(), 0u);
  EXPECT_EQ(GetMainPlayer(), player);
  EXPECT_EQ(FindBaseInfoData(self)->GetName(), "主角");
  EXPECT_EQ(FindBaseInfoData(self)->GetMaxHp(), 777);
  // Movement corrections for the id still reach the player.
  EXPECT_EQ(&static_cast<Man*>(FindUnitById(self))->GetMoveController(), &player->GetMoveController());
}


// A flood of briefs naming new ids: the ids waiting for their full records stay bounded (the first
// ones kept), and a full record for one of the first still builds its NPC.
TEST_F(ViewChangeTest, AFloodOfBriefsKeepsTheFirstPendingIdsOnly) {
  for (uint64_t message = 0; message < 64; ++message) {
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; i < 32; ++i) ids.push_back(0x10000 + message * 32 + i);
    Deliver(viewsync::NpcBrief(kGroup, ids));
  }
  EXPECT_EQ(Pending().Count(1), InvalidObjectMng::kMaxPendingIds);
  EXPECT_TRUE(Pending().Contains(1, 0x10000));
  EXPECT_FALSE(Pending().Contains(1, 0x10000 + 64 * 32 - 1));
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x10000, 10, 20)}, 121));
  EXPECT_NE(FindNpcById(0x10000), nullptr);
  EXPECT_EQ(Pending().Count(1), InvalidObjectMng::kMaxPendingIds - 1);
}

// ---- other players, selections, hit points and view pages

// The pending registry: 40 new entity ids in a frame go out as one request of 32, the other 8 at
// the first 3 s pass; a player is asked with 111 until its full record is known, 112 with only
// the first data flag, 113 with both; view lists go out without ids (203, 202, 201), kind 3 and
// a request of sub-kind 17 send nothing; the walk visits the kinds in order, skipping empty ones.
TEST_F(ViewChangeTest, TheRegistryAsksInBoundedRequestsWithThePlayersCode) {
  for (uint64_t i = 0; i < 40; ++i) Pending().Add(0, 0x5000 + i);
  Pending().Update(0.1f);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].code, 131);
  EXPECT_EQ(Requests()[0].ids.size(), 32u);
  net->Clear();
  Pending().Update(3.0f);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].ids, (std::vector<uint64_t>{0x5020, 0x5021, 0x5022, 0x5023, 0x5024, 0x5025, 0x5026, 0x5027}));
  Pending().Clear();
  net->Clear();

  struct Case {
    bool full, change;
    int code;
  };
  for (const Case c : {Case{true, true, 113}, Case{true, false, 112}, Case{false, false, 111}}) {
    const uint64_t id = 0x6000 + uint64_t(c.code);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetDataReceived(0, c.full);
    base->SetDataReceived(1, c.change);
    Pending().Add(2, id);
    Pending().Update(0.0f);
    EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_ACTOR_INFO_REQ, c.code, {id}}})) << c.code;
    net->Clear();
  }
  Pending().Add(2, 0x6999);  // no base record at all
  Pending().Update(0.0f);
  EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_ACTOR_INFO_REQ, 111, {0x6999}}}));
  net->Clear();

  for (int32_t kind : {0, 1, 2, 3, -1}) RequestViewList(kind);
  uint8_t leave[258] = {17};
  EXPECT_FALSE(SendObjectSyncRequest(leave));
  EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_ENTITY_INFO_REQ, 203, {}},
                                              {SCENE_MSGID_NPC_INFO_REQ, 202, {}},
                                              {SCENE_MSGID_ACTOR_INFO_REQ, 201, {}}}));

  Pending().Clear();
  EXPECT_EQ(Pending().First(), 0u);
  Pending().Add(2, 30);
  Pending().Add(0, 20);
  Pending().Add(0, 10);
  std::vector<uint64_t> walked;
  for (uint64_t id = Pending().First(); id; id = Pending().Next()) walked.push_back(id);
  EXPECT_EQ(walked, (std::vector<uint64_t>{10, 20, 30}));
  EXPECT_EQ(Pending().Next(), 0u);
}

// View pages: 70 ids in pages of 30, 30 and 10 complete on the third; a repeated page at 30 is
// then dropped; offset 0 with a new token discards a half-built list; pages of another token or
// kind, out of order, running past their bytes or past their total are refused.
TEST_F(ViewChangeTest, ViewPagesAssembleOneAnswer) {
  std::vector<uint64_t> ids;
  for (uint64_t i = 0; i < 70; ++i) ids.push_back(0x7000 + i);
  const auto page = [&](size_t from, size_t n) { return std::vector<uint64_t>(ids.begin() + from, ids.begin() + from + n); };
  Deliver(viewsync::ViewPage(kGroup, 201, 5, 70, 0, page(0, 30)));
  Deliver(viewsync::ViewPage(kGroup, 201, 5, 70, 60, page(60, 10)));  // out of order
  EXPECT_EQ(Pending().GetAnswer().size(), 30u);
  Deliver(viewsync::ViewPage(kGroup, 202, 5, 70, 30, page(30, 30)));  // another kind
  Deliver(viewsync::ViewPage(kGroup, 201, 6, 70, 30, page(30, 30)));  // another token
  EXPECT_EQ(Pending().GetAnswer().size(), 30u);
  Deliver(viewsync::ViewPage(kGroup, 201, 5, 70, 30, page(30, 30)));
  Deliver(viewsync::ViewPage(kGroup, 201, 5, 70, 60, page(60, 10)));
  EXPECT_EQ(Pending().GetAnswer(), ids);
  Deliver(viewsync::ViewPage(kGroup, 201, 5, 70, 30, page(30, 30)));
  EXPECT_EQ(Pending().GetAnswer(), ids);

  Deliver(viewsync::ViewPage(kGroup, 203, 9, 40, 0, page(0, 20)));
  EXPECT_EQ(Pending().GetAnswer(), page(0, 20));
  EXPECT_EQ(Pending().GetAnswerKind(), 0);
  Deliver(viewsync::ViewPage(kGroup, 203, 10, 3, 0, page(5, 3)));
  EXPECT_EQ(Pending().GetAnswer(), page(5, 3));

  // Past the total, and past the bytes.
  Deliver(viewsync::ViewPage(kGroup, 202, 11, 10, 0, page(0, 20)));
  EXPECT_EQ(Pending().GetAnswer(), page(5, 3));
  serverpkt::Bytes cut = viewsync::ViewPage(kGroup, 202, 12, 30, 0, page(0, 30));
  cut.resize(17 + 9 + 8 * 10);
  Deliver(cut);
  EXPECT_EQ(Pending().GetAnswer(), page(5, 3));
  const uint8_t header[9] = {1, 0, 0, 0, 5, 0, 0, 0, 5};
  EXPECT_FALSE(Pending().AddAnswerPage(3, header, sizeof header));
  EXPECT_FALSE(Pending().AddAnswerPage(1, header, sizeof header));
  EXPECT_FALSE(Pending().AddAnswerPage(1, nullptr, 100));
}

// Player briefs: the local player is skipped, the others made at their cells (× 104), named from
// a known record, registered for their records (111 at the next update); a fading player turns
// opaque and stays; the dead bit lays it dying, the stall bit opens its stall.
TEST_F(ViewChangeTest, PlayerBriefsMakeAndPlaceOtherPlayers) {
  const uint64_t self = player->GetId();
  Deliver(viewsync::ActorBrief(kGroup, {{self, 1, 1}, {0xD01, 10, 20}}));
  EXPECT_FALSE(Pending().Contains(2, self));
  EXPECT_EQ(GetMainPlayer(), player);
  Man* other = main->GetPlayerManager()->GetMan(0xD01);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsOtherPlayer());
  EXPECT_FLOAT_EQ(other->GetPosition().x, 1040.0f);
  EXPECT_FLOAT_EQ(other->GetPosition().y, 2080.0f);
  EXPECT_EQ(other->GetFootprint(), 257u);
  EXPECT_FALSE(Unit::IsDying(other));
  // A new player fades in from nothing.
  EXPECT_TRUE(other->IsFading());
  EXPECT_EQ(other->GetFadeAlpha(), 0.0f);
  EXPECT_TRUE(Pending().Contains(2, 0xD01));
  Pending().Update(0.0f);
  EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_ACTOR_INFO_REQ, 111, {0xD01}}}));

  Deliver(viewsync::Leave(kGroup, 24, {0xD01}));
  EXPECT_TRUE(other->IsDespawning());
  Deliver(viewsync::ActorBrief(kGroup, {{0xD01, 11, 20}}, 21));
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0xD01), other);
  EXPECT_FALSE(other->IsDespawning());
  EXPECT_FALSE(other->IsFading());
  main->GetPlayerManager()->Update(2.5f);
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0xD01), other);
  EXPECT_FLOAT_EQ(other->GetPosition().x, 1144.0f);

  viewsync::ActorBriefFields dead{0xD02, 3, 3};
  dead.bits = 0;
  viewsync::ActorBriefFields stall{0xD03, 4, 4};
  stall.bits = 1 | 8;
  Deliver(viewsync::ActorBrief(kGroup, {dead, stall}));
  ASSERT_NE(main->GetPlayerManager()->GetMan(0xD02), nullptr);
  EXPECT_TRUE(Unit::IsDying(main->GetPlayerManager()->GetMan(0xD02)));
  EXPECT_EQ(FindBaseInfoData(0xD02)->GetDeadFlag(), 1);
  ASSERT_NE(main->GetPlayerManager()->GetMan(0xD03), nullptr);
  EXPECT_TRUE(main->GetPlayerManager()->GetMan(0xD03)->IsStallMode());
  EXPECT_FALSE(Unit::IsDying(main->GetPlayerManager()->GetMan(0xD03)));

  // An NPC's id never becomes a player.
  AddNpc(0xD04, 1);
  Deliver(viewsync::ActorBrief(kGroup, {{0xD04, 1, 1}}));
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0xD04), nullptr);
}

// The player record answers the brief: name, career and both data flags, the serial that later
// briefs compare (113 then), points and position, "CreatePlayer"; a record never asked for, or
// for the local player, is dropped.
TEST_F(ViewChangeTest, APlayerRecordCompletesTheBrief) {
  Deliver(viewsync::ActorBrief(kGroup, {{0xE01, 2, 2, 200, 9}}));
  Pending().Update(0.0f);  // asked for with 111
  net->Clear();
  Deliver(viewsync::PlayerFull(kGroup, {{0xE02, "x"}}));  // never asked for
  lua->Clear();
  viewsync::PlayerFields mate{0xE01, "\xCD\xAC\xB0\xE9", 3, 9, 80, 120, 500, 700};
  Deliver(viewsync::PlayerFull(kGroup, {mate, {player->GetId(), "self"}}));
  EXPECT_FALSE(Pending().Contains(2, 0xE01));
  const GeBaseInfoData* base = FindBaseInfoData(0xE01);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), mate.name);
  EXPECT_EQ(base->GetCareer(), 3u);
  EXPECT_TRUE(base->IsDataReceived(0) && base->IsDataReceived(1));
  EXPECT_EQ(base->GetHp(), 80);
  EXPECT_EQ(base->GetMaxHp(), 120);
  Man* mateMan = main->GetPlayerManager()->GetMan(0xE01);
  ASSERT_NE(mateMan, nullptr);
  EXPECT_EQ(mateMan->GetName(), mate.name);
  EXPECT_FLOAT_EQ(mateMan->GetPosition().x, 500.0f);
  ASSERT_EQ(lua->Calls("FireEvent").size(), 1u);
  EXPECT_EQ(lua->Calls("FireEvent")[0].args[0].text, "CreatePlayer");
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0xE02), nullptr);

  struct Case {
    uint32_t serial;
    int code;
  };
  for (const Case c : {Case{9, 113}, Case{10, 112}}) {
    net->Clear();
    Pending().Remove(0xE01);
    Deliver(viewsync::ActorBrief(kGroup, {{0xE01, 2, 2, 200, c.serial}}));
    Pending().Update(0.0f);
    EXPECT_EQ(Requests(), (std::vector<Request>{{SCENE_MSGID_ACTOR_INFO_REQ, c.code, {0xE01}}})) << c.serial;
  }
}

// Selections and hit-point views fill the base records; the local player and ids without a
// record are left alone; a stored combo block of kind 4 or 5 stays when the same kind arrives.
TEST_F(ViewChangeTest, SelectionsAndHitPointViewsFillRecords) {
  const uint64_t self = player->GetId();
  GetOrCreateBaseInfoData(self)->SetHp(55);
  GetOrCreateBaseInfoData(0xF01);
  GetOrCreateBaseInfoData(0xF02);
  viewsync::SelectFields sel{0xF01, 1, 40, 90, 7, 30};
  sel.combo[0] = 11;
  sel.combo[8] = 4;
  Deliver(viewsync::Select(kGroup, true, sel));
  const GeBaseInfoData* a = FindBaseInfoData(0xF01);
  EXPECT_EQ(a->GetHp(), 40);
  EXPECT_EQ(a->GetShownHitPoints(), 40);
  EXPECT_EQ(a->GetMaxHp(), 90);
  EXPECT_EQ(a->GetMp(), 7);
  EXPECT_EQ(a->GetMaxMp(), 30);
  EXPECT_EQ(a->GetDeadFlag(), 1);
  ASSERT_NE(FindComboBattleData(0xF01), nullptr);
  EXPECT_EQ(FindComboBattleData(0xF01)->GetFirstValue(), 11u);
  sel.combo[0] = 12;  // same kind 4: kept
  Deliver(viewsync::Select(kGroup, true, sel));
  EXPECT_EQ(FindComboBattleData(0xF01)->GetFirstValue(), 11u);
  sel.combo[8] = 2;  // another kind: taken
  Deliver(viewsync::Select(kGroup, true, sel));
  EXPECT_EQ(FindComboBattleData(0xF01)->GetFirstValue(), 12u);

  // The buff list replaces the record's: entries read whole, counts clamped to 128.
  bufftest::BuffTableScope buffTable;
  for (int32_t id : {501, 502, 503, 601}) buffTable.Add(id);
  struct BuffCase {
    bool player;
    std::vector<viewsync::BuffFields> buffs;
    int count;
    size_t held;
  };
  const std::vector<BuffCase> buffCases = {
      {true, {{501, 0x77, 9000}, {502, 0x78, 100}}, -1, 2},
      {true, {{503, 0x79, 10}}, -1, 1},  // the two before are gone
      {true, {}, 255, 128},
      {false, {{601, 0x81, 5}}, -1, 1},
      {true, {}, 0, 0},
  };
  for (const BuffCase& c : buffCases) {
    viewsync::SelectFields b{c.player ? 0xF01u : 0xF02u, 0, 40, 90};
    b.buffs = c.buffs, b.count = c.count;
    Deliver(viewsync::Select(kGroup, c.player, b));
    const GeBaseInfoData* info = FindBaseInfoData(b.id);
    ASSERT_EQ(info->GetBuffCount(), c.held) << c.count;
    for (const viewsync::BuffFields& f : c.buffs) {
      EXPECT_EQ(info->FindBuff(int32_t(f.id)).instanceId, f.instance) << f.id;
      EXPECT_EQ(info->FindBuff(int32_t(f.id)).duration, int32_t(f.expire)) << f.id;
    }
  }
  EXPECT_FALSE(FindBaseInfoData(0xF01)->FindBuff(501).IsValid());

  Deliver(viewsync::Select(kGroup, false, {0xF02, 0, 66, 70}));
  EXPECT_EQ(FindBaseInfoData(0xF02)->GetHp(), 66);
  EXPECT_EQ(FindComboBattleData(0xF02), nullptr);
  Deliver(viewsync::Select(kGroup, true, {self, 0, 1, 1}));
  Deliver(viewsync::Select(kGroup, false, {0xF09, 0, 1, 1}));
  EXPECT_EQ(FindBaseInfoData(self)->GetHp(), 55);
  EXPECT_EQ(FindBaseInfoData(0xF09), nullptr);

  Deliver(viewsync::ActorHpView(kGroup, {{self, 1, 2}, {0xF01, 10, 100}, {0xF08, 3, 4}, {0xF02, 20, 200}}));
  EXPECT_EQ(FindBaseInfoData(self)->GetHp(), 55);
  EXPECT_EQ(FindBaseInfoData(0xF01)->GetHp(), 10);
  EXPECT_EQ(FindBaseInfoData(0xF01)->GetMaxHp(), 100);
  EXPECT_EQ(FindBaseInfoData(0xF02)->GetHp(), 20);
  EXPECT_EQ(FindBaseInfoData(0xF08), nullptr);
}

// Leaves: loot goes at once, a trigger or trap expires in place; "DeletePlayer" once per player;
// 17 raises "MonsterLeave" before the NPC starts fading.
TEST_F(ViewChangeTest, LeavesLetTriggersExpireAndNamePlayersOnce) {
  AddEntity(0x1101);
  AddEntity(0x1102, kObjTriggerEntity);
  AddEntity(0x1103, kObjTrapEntity);
  Deliver(viewsync::Leave(kGroup, 26, {0x1101, 0x1102, 0x1103}));
  EXPECT_EQ(FindEntityById(0x1101), nullptr);
  for (uint64_t id : {uint64_t(0x1102), uint64_t(0x1103)}) {
    auto* entity = dynamic_cast<AxEntity*>(FindEntityById(id));
    ASSERT_NE(entity, nullptr) << id;
    EXPECT_TRUE(entity->IsExpiring()) << id;
  }

  AddOtherPlayer(0x1201, 10.0f, 10.0f);
  AddOtherPlayer(0x1202, 20.0f, 10.0f);
  lua->Clear();
  Deliver(viewsync::Leave(kGroup, 24, {0x1201, 0x1202, 0x1201, player->GetId()}));
  Deliver(viewsync::Leave(kGroup, 17, {0x1202}));
  std::vector<std::string> events;
  for (const auto& call : lua->Calls("FireEvent")) events.push_back(call.args[0].text);
  EXPECT_EQ(events, (std::vector<std::string>{"DeletePlayer", "DeletePlayer", "DeletePlayer", "DeletePlayer"}));
  EXPECT_EQ(GetMainPlayer(), player);

  // "MonsterLeave" sees the NPC still opaque: the event comes before the fade.
  AddNpc(0x1301, 1);
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function FireEvent(name, a, b) LuaRecorder.Record('FireEvent', name, a) end"));
  lua->Clear();
  Deliver(viewsync::Leave(kGroup, 17, {0x1301}));
  ASSERT_EQ(lua->Calls("FireEvent").size(), 1u);
  EXPECT_EQ(lua->Calls("FireEvent")[0].args[0].text, "MonsterLeave");
  EXPECT_TRUE(static_cast<Man*>(FindNpcById(0x1301))->IsDespawning());
}

// Entity records: one asked for (131) needs its brief and gets its label at once; a broadcast (23)
// is applied unasked. A broadcast drop whose source is gone flies and is labelled; one whose source
// stands waits; an item of kind 3 hides until its owner dies; a trigger fades in where it stands; a
// record for an expiring entity keeps it.
TEST_F(ViewChangeTest, EntityRecordsMakeLootTrapsAndTriggers) {
  viewsync::EntityFields money;
  money.id = 0x1601, money.x = 520, money.y = 730, money.dropClass = 2, money.amount = 5000000000ull;
  Deliver(viewsync::EntityFull(kGroup, {money}));
  EXPECT_EQ(FindEntityById(0x1601), nullptr) << "never asked for";
  Deliver(viewsync::EntityBrief(kGroup, {0x1601}));
  EXPECT_TRUE(Pending().Contains(0, 0x1601));
  Deliver(viewsync::EntityFull(kGroup, {money}));
  EXPECT_FALSE(Pending().Contains(0, 0x1601));
  auto* coin = dynamic_cast<MoneyTrophy*>(FindEntityById(0x1601));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetName(), "5000000000\xCE\xC4");
  EXPECT_FLOAT_EQ(coin->GetPosition().x, 520.0f);
  EXPECT_FLOAT_EQ(coin->GetPosition().y, 730.0f);
  EXPECT_FALSE(coin->IsFlightStarted()) << "an asked-for record lies where it is";
  ASSERT_EQ(GetEntityMng()->GetLabels().size(), 1u);
  EXPECT_EQ(GetEntityMng()->GetLabels()[0].id, 0x1601u);
  ASSERT_NE(FindEntityData(0x1601), nullptr);
  EXPECT_EQ(FindEntityData(0x1601)->GetKind(), 1);

  Unit* monster = AddNpc(0x1650, 1);
  struct Case {
    const char* why;
    uint64_t id;
    uint32_t sourceKind;
    uint64_t source;
    uint8_t dropClass, itemKind;
    bool flies, waits, labelled;
  };
  const Case cases[] = {
      {"no source: flies", 0x1602, 2, 0, 2, 0, true, false, true},
      {"a standing monster's drop waits for its death", 0x1603, 0, 0x1650, 1, 2, false, false, false},
      {"a gone source: flies", 0x1604, 1, 0x1651, 1, 2, true, false, true},
      {"source kind 5: nothing", 0x1605, 5, 0, 2, 0, false, false, false},
      {"item kind 3 waits hidden", 0x1606, 0, 0x1650, 1, 3, false, true, false},
  };
  for (const Case& c : cases) {
    viewsync::EntityFields drop;
    drop.id = c.id, drop.x = 100, drop.y = 200, drop.sourceKind = c.sourceKind, drop.sourceId = c.source;
    drop.dropClass = c.dropClass, drop.itemKind = c.itemKind;
    const size_t labels = GetEntityMng()->GetLabels().size();
    Deliver(viewsync::EntityFull(kGroup, {drop}, 23));
    auto* loot = dynamic_cast<Trophy*>(FindEntityById(c.id));
    ASSERT_NE(loot, nullptr) << c.why;
    EXPECT_EQ(loot->IsFlightStarted(), c.flies || c.waits) << c.why;
    EXPECT_EQ(loot->IsWaitingForOwner(), c.waits) << c.why;
    EXPECT_EQ(loot->IsVisible(), !c.waits) << c.why;
    EXPECT_EQ(GetEntityMng()->GetLabels().size(), labels + (c.labelled ? 1 : 0)) << c.why;
    EXPECT_EQ(loot->GetOwnerId(), c.source) << c.why;
  }
  // The monster dies: its waiting drops show or fly.
  GetEntityMng()->ReleaseDrops(monster->GetId());
  EXPECT_TRUE(dynamic_cast<Trophy*>(FindEntityById(0x1603))->IsFlightStarted());
  auto* hidden = dynamic_cast<Trophy*>(FindEntityById(0x1606));
  EXPECT_TRUE(hidden->IsVisible());
  EXPECT_TRUE(hidden->IsFading());

  viewsync::EntityFields trigger;
  trigger.id = 0x1607, trigger.x = 300, trigger.y = 400, trigger.entityType = 5, trigger.triggerRow = 2;
  Deliver(viewsync::EntityFull(kGroup, {trigger}, 23));
  auto* gate = dynamic_cast<AxTriggerEntity*>(FindEntityById(0x1607));
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->IsFading());
  EXPECT_FLOAT_EQ(gate->GetPosition().x, 300.0f);
  EXPECT_EQ(gate->GetEntityTableId(), 2);
  gate->SetExpiring(true);
  Deliver(viewsync::EntityFull(kGroup, {trigger}, 23));
  EXPECT_EQ(FindEntityById(0x1607), gate);
  EXPECT_FALSE(gate->IsExpiring()) << "back in view";

  // A record never takes the id of the player or of a character.
  viewsync::EntityFields stolen = money;
  for (uint64_t id : {player->GetId(), monster->GetId()}) {
    stolen.id = id;
    Deliver(viewsync::EntityFull(kGroup, {stolen}, 23));
    EXPECT_EQ(FindEntityById(id), nullptr);
  }
  // A count past the list and a body cut inside a record.
  serverpkt::Bytes body = viewsync::EntityFull(kGroup, {money}, 23);
  body[17 + 4] = 200;
  body.resize(17 + 5 + 729 + 100);
  body.shrink_to_fit();
  Deliver(body);
}

// Every sub-kind with a count past its list, a body cut inside its records, or another view
// group: nothing is read past the body, what is whole is applied, another group is dropped.
TEST_F(ViewChangeTest, MalformedBodiesOfEverySubKindAreBounded) {
  struct Case {
    const char* what;
    serverpkt::Bytes body;
    size_t keep;         // bytes kept (0: all)
    size_t countAt;      // offset of the count byte in the list (SIZE_MAX: leave as built)
    uint8_t count;
  };
  constexpr size_t kAll = SIZE_MAX;
  viewsync::SelectFields sel{0x1401, 0, 5, 5};
  const std::vector<Case> cases = {
      {"brief, count 255 over 2", viewsync::ActorBrief(kGroup, {{0x1402, 1, 1}, {0x1403, 1, 1}}), 0, 4, 255},
      {"brief cut in its second", viewsync::ActorBrief(kGroup, {{0x1404, 1, 1}, {0x1405, 1, 1}}), 17 + 5 + 19 + 10, kAll, 0},
      {"select count 9", viewsync::Select(kGroup, true, sel), 0, 0, 9},
      {"select cut", viewsync::Select(kGroup, true, sel), 17 + 1 + 4000, kAll, 0},
      {"npc select cut", viewsync::Select(kGroup, false, sel), 17 + 1 + 100, kAll, 0},
      {"hp view count 255, cut", viewsync::ActorHpView(kGroup, {{0x1401, 9, 9}}), 17 + 9 + 16 + 3, 8, 255},
      {"view page count 255", viewsync::ViewPage(kGroup, 201, 1, 255, 0, {1, 2}), 17 + 9 + 16, 8, 255},
      {"player record cut", viewsync::PlayerFull(kGroup, {{0x1406, "n"}}), 17 + 3000, kAll, 0},
      {"player record count 200", viewsync::PlayerFull(kGroup, {{0x1407, "n"}}), 0, 0, 200},
      {"leave count 255, cut", viewsync::Leave(kGroup, 24, {0x1499}), 17 + 1 + 8 + 5, 0, 255},
      {"npc brief header only", viewsync::NpcBrief(kGroup, {0x1408}), 17 + 1, kAll, 0},
      {"type only", viewsync::ActorBrief(kGroup, {{0x1409, 1, 1}}), 17, kAll, 0},
      {"group only", viewsync::ActorBrief(kGroup, {{0x1409, 1, 1}}), 12, kAll, 0},
  };
  GetOrCreateBaseInfoData(0x1401)->SetHp(1);
  for (const Case& c : cases) {
    serverpkt::Bytes body = c.body;
    if (c.countAt != kAll) body[17 + c.countAt] = c.count;
    if (c.keep) body.resize(c.keep);
    body.shrink_to_fit();  // ASan sees any read past the end
    Deliver(body);
  }
  EXPECT_NE(main->GetPlayerManager()->GetMan(0x1402), nullptr);
  EXPECT_NE(main->GetPlayerManager()->GetMan(0x1403), nullptr);
  EXPECT_NE(main->GetPlayerManager()->GetMan(0x1404), nullptr);
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0x1405), nullptr);
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0x1409), nullptr);
  EXPECT_EQ(FindBaseInfoData(0x1401)->GetHp(), 9);  // the hit-point view's whole record
  EXPECT_TRUE(Pending().GetAnswer().empty());  // a page whose ids run past the body

  // Another group: every sub-kind is dropped.
  for (serverpkt::Bytes body : {viewsync::ActorBrief(kGroup + 1, {{0x1501, 1, 1}}),
                                viewsync::ActorHpView(kGroup + 1, {{0x1401, 77, 77}}),
                                viewsync::Select(kGroup + 1, false, {0x1401, 0, 66, 66}),
                                viewsync::Leave(kGroup + 1, 24, {0x1402})})
    Deliver(body);
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0x1501), nullptr);
  EXPECT_EQ(FindBaseInfoData(0x1401)->GetHp(), 9);
  EXPECT_FALSE(main->GetPlayerManager()->GetMan(0x1402)->IsDespawning());
}

// ---- full records and view lists

std::vector<std::string> EventNames(LuaRecorder& lua) {
  std::vector<std::string> names;
  for (const auto& call : lua.Calls("FireEvent")) names.push_back(call.args[0].text);
  return names;
}

struct ReportSeen {
  std::vector<int32_t> numbers;
  std::vector<std::string> texts;
  bool operator==(const ReportSeen&) const = default;
};
std::vector<ReportSeen> Reports(const RecordingReportSink& sink) {
  std::vector<ReportSeen> out;
  for (const auto& r : sink.records) out.push_back({r.Numbers(), r.Texts()});
  return out;
}
std::ostream& operator<<(std::ostream& o, const ReportSeen& r) {
  for (int32_t n : r.numbers) o << n << ' ';
  for (const std::string& t : r.texts) o << '"' << t << "\" ";
  return o;
}

class FullRecordTest : public ViewChangeTest {
protected:
  static constexpr uint32_t kAccount = 4711, kMapId = 3;
  void SetUp() override {
    ViewChangeTest::SetUp();
    SetCurrentAccountNumber(kAccount);
    SetLogicMapId(kMapId);
  }
  void TearDown() override {
    SetCurrentAccountNumber(0);
    ViewChangeTest::TearDown();
  }
  static ReportSeen Report(int32_t kind, int32_t objectKind, std::vector<std::string> ids) {
    return {{kind, int32_t(kAccount), int32_t(kMapId), objectKind}, std::move(ids)};
  }
  ScopedReportRecorder reports;
};

// NPC records, one case a field: each record (22, unasked) against the unit and records it leaves.
TEST_F(FullRecordTest, NpcRecordsSetTheirUnitsFromEveryField) {
  bufftest::BuffTableScope buffTable;
  buffTable.Add(501);
  std::vector<std::pair<int32_t, int32_t>> twenty;
  for (int32_t i = 1; i <= 20; ++i) twenty.push_back({1040 + 100 * i, 2080});
  struct Case {
    const char* what;
    std::function<void(viewsync::NpcFields&)> edit;
    std::function<void(Man&, uint64_t)> check;
  };
  const std::vector<Case> cases = {
      {"world units, no cell scaling", [](viewsync::NpcFields&) {},
       [](Man& npc, uint64_t id) {
         EXPECT_FLOAT_EQ(npc.GetPosition().x, 1040.0f);
         EXPECT_FLOAT_EQ(npc.GetPosition().y, 2080.0f);
         EXPECT_FALSE(Unit::IsDying(&npc));
         EXPECT_FLOAT_EQ(FindBaseInfoData(id)->GetPositionX(), 1040.0f);
       }},
      {"an attack target", [](viewsync::NpcFields& f) { f.attackTarget = 0x4242; },
       [](Man& npc, uint64_t) { EXPECT_EQ(npc.GetAttackTarget(), 0x4242u); }},
      {"1018 never takes one", [](viewsync::NpcFields& f) { f.attackTarget = 0x4242, f.configId = 1018; },
       [](Man& npc, uint64_t) { EXPECT_EQ(npc.GetAttackTarget(), 0u); }},
      {"type 9, 7: the base scale", [](viewsync::NpcFields& f) { f.dataType = 9, f.data = {0, 0, 0, 0, 0, 0, 0, 0, 7}; },
       [](Man& npc, uint64_t) { EXPECT_NEAR(npc.GetScale(), npc.GetAppearanceScale(), 1e-5f); }},
      {"type 9, 17: twice", [](viewsync::NpcFields& f) { f.dataType = 9, f.data = {0, 0, 0, 0, 0, 0, 0, 0, 17}; },
       [](Man& npc, uint64_t) { EXPECT_NEAR(npc.GetScale(), 2.0f * npc.GetAppearanceScale(), 1e-5f); }},
      {"no hit points: dying", [](viewsync::NpcFields& f) { f.hp = 0; },
       [](Man& npc, uint64_t) { EXPECT_TRUE(Unit::IsDying(&npc)); }},
      {"20 points, count 0x1FF: the 20", [&](viewsync::NpcFields& f) { f.path = twenty, f.pathCount = 0x1FF; },
       [](Man& npc, uint64_t) {
         const CNaviPath& route = npc.GetMoveController().GetRoute();
         ASSERT_GE(route.WaypointCount(), 2);
         EXPECT_LE(route.WaypointCount(), 21);
         EXPECT_EQ(route.GetPoint(route.WaypointCount() - 1).x, 1040 + 2000);
       }},
      {"buffs clamped to 128", [](viewsync::NpcFields& f) { f.buffCount = 1000; },
       [](Man&, uint64_t id) { EXPECT_EQ(FindBaseInfoData(id)->GetBuffCount(), 128u); }},
      {"functions, owners, camp", [](viewsync::NpcFields& f) {
         f.functions = {7, 9}, f.ownerActor = 0x11, f.ownerTeam = 0x22, f.ownerFamily = 0x33, f.camp = 4; },
       [](Man&, uint64_t id) {
         const GeNPCData* data = FindNPCData(id);
         EXPECT_EQ(data->GetFunctionEntryCount(), 2);
         EXPECT_TRUE(data->HasFunctionEntry(7) && data->HasFunctionEntry(9));
         EXPECT_EQ(data->GetOwner(0), 0x11u);
         EXPECT_EQ(data->GetOwner(2), 0x33u);
         EXPECT_EQ(data->GetCamp(), 4);
       }},
      {"func_count 200: the 64 the list holds", [](viewsync::NpcFields& f) { f.functions = {5}, f.funcCount = 200; },
       [](Man&, uint64_t id) { EXPECT_EQ(FindNPCData(id)->GetFunctionEntryCount(), 64); }},
      {"type 3: the owning family", [](viewsync::NpcFields& f) { f.dataType = 3, f.data = {0x77, 0x66}; },
       [](Man&, uint64_t id) { EXPECT_EQ(FindBaseInfoData(id)->GetFamilyId(), 0x6677u); }},
  };
  uint64_t id = 0x3000;
  for (const Case& c : cases) {
    viewsync::NpcFields f = Npc(++id, 1040, 2080);
    c.edit(f);
    Deliver(viewsync::NpcFull(kGroup, {f}, 22));
    auto* npc = dynamic_cast<Man*>(FindNpcById(id));
    ASSERT_NE(npc, nullptr) << c.what;
    SCOPED_TRACE(c.what);
    c.check(*npc, id);
  }
  EXPECT_TRUE(reports.sink.records.empty());
}

// The two sub-kinds' events: a broadcast raises the owners' event; an answer also "NpcEnter", last,
// and a dead NPC's answer ends dying. The owners' event carries the configuration id, the id and
// the three owners (the ids' objects are the scripts' to read; here the count of arguments).
TEST_F(FullRecordTest, AnswersAndBroadcastsRaiseTheirEvents) {
  viewsync::NpcFields f = Npc(0x3101, 10, 20);
  f.ownerActor = 0x11, f.ownerTeam = 0x22, f.ownerFamily = 0x33;
  Deliver(viewsync::NpcFull(kGroup, {f}, 22));
  ASSERT_EQ(EventNames(*lua), (std::vector<std::string>{"MonsterOwnerChange"}));
  const std::vector<LuaRecorder::Call> calls = lua->Calls("FireEvent");
  const auto& args = calls[0].args;
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[1].number, 101);

  lua->Clear();
  f.id = 0x3102, f.hp = 0;
  Deliver(viewsync::NpcBrief(kGroup, {0x3102}));
  Deliver(viewsync::NpcFull(kGroup, {f}, 121));
  EXPECT_EQ(EventNames(*lua), (std::vector<std::string>{"MonsterOwnerChange", "NpcEnter"}));
  EXPECT_TRUE(Unit::IsDying(FindNpcById(0x3102)));
}

// Records asked for (121, 131, 111) for ids nobody asked for are dropped and reported with the
// object kind and the id; the broadcasts (22, 23) are applied without a report; a record for an
// id held by another kind is reported and not applied.
TEST_F(FullRecordTest, UnaskedRecordsAreReportedAndDropped) {
  viewsync::EntityFields loot;
  loot.id = 0x3202, loot.x = 10, loot.y = 10;
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x3201, 10, 20)}, 121));
  Deliver(viewsync::EntityFull(kGroup, {loot}, 131));
  Deliver(viewsync::PlayerFull(kGroup, {{0x3203, "x"}}));
  EXPECT_EQ(FindNpcById(0x3201), nullptr);
  EXPECT_EQ(FindEntityById(0x3202), nullptr);
  EXPECT_EQ(Reports(reports.sink), (std::vector<ReportSeen>{Report(5, 1, {std::to_string(0x3201)}),
                                                             Report(5, 0, {std::to_string(0x3202)}),
                                                             Report(5, 2, {std::to_string(0x3203)})}));
  reports.sink.records.clear();
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x3201, 10, 20)}, 22));
  Deliver(viewsync::EntityFull(kGroup, {loot}, 23));
  EXPECT_NE(FindNpcById(0x3201), nullptr);
  EXPECT_NE(FindEntityById(0x3202), nullptr);
  EXPECT_TRUE(reports.sink.records.empty());

  // A player's id in an NPC record, an NPC's in an entity record.
  AddOtherPlayer(0x3204, 5.0f, 5.0f);
  Deliver(viewsync::NpcFull(kGroup, {Npc(0x3204, 10, 20)}, 22));
  loot.id = 0x3201;
  Deliver(viewsync::EntityFull(kGroup, {loot}, 23));
  EXPECT_EQ(FindNpcById(0x3204), nullptr);
  EXPECT_EQ(FindEntityById(0x3201), nullptr);
  EXPECT_EQ(Reports(reports.sink), (std::vector<ReportSeen>{Report(5, 1, {std::to_string(0x3204)}),
                                                             Report(5, 0, {std::to_string(0x3201)})}));
}

// A player's full record fills the base and figure records (family, stall, team, PK colour) and
// walks its path; a slot whose character left after the request is
// dropped without a report; change records (112, 113) before the changeless part set only their
// flag, so the player is asked for in full (111) until the changeless part came.
TEST_F(FullRecordTest, PlayerRecordsFillEveryPartAndWaitForTheChangelessOne) {
  Deliver(viewsync::ActorBrief(kGroup, {{0x3301, 2, 2, 200, 9}, {0x3302, 4, 4, 200, 1}}));
  viewsync::PlayerFields mate{0x3301, "\xCD\xAC\xB0\xE9", 3, 9, 80, 120, 208, 208};
  mate.level = 30, mate.familyId = 0x5A11, mate.familyName = "\xC7\xE0\xC9\xBD", mate.stallName = "stall";
  mate.teamId = 0x99, mate.pkMode = 2, mate.pkRule = 1, mate.pkColour = 3, mate.towerLayer = 12;
  mate.achievements = 17, mate.teamMembers = 3, mate.equipShow = 0x5;
  mate.path = {{208, 208}, {600, 208}, {600, 700}};
  Deliver(viewsync::PlayerFull(kGroup, {mate}));
  const GeBaseInfoData* base = FindBaseInfoData(0x3301);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetLevel(), 30);
  EXPECT_EQ(base->GetFamilyId(), 0x5A11u);
  EXPECT_EQ(base->GetFamilyName(), "\xC7\xE0\xC9\xBD");
  EXPECT_EQ(base->GetPitchName(), "stall");
  EXPECT_EQ(base->GetTeamId(), 0x99u);
  EXPECT_EQ(base->GetTeamValue(0), 3u);
  EXPECT_EQ(base->GetPvpMode(), 2);
  EXPECT_EQ(base->GetPkRule(), 1);
  EXPECT_EQ(base->GetPkNameColour(), 3);
  ASSERT_NE(FindFigureInfoData(0x3301), nullptr);
  EXPECT_EQ(FindFigureInfoData(0x3301)->GetVisibleMask(), 0x5u);
  Man* man = main->GetPlayerManager()->GetMan(0x3301);
  const CNaviPath& route = man->GetMoveController().GetRoute();
  ASSERT_GE(route.WaypointCount(), 2);
  EXPECT_EQ(route.GetPoint(route.WaypointCount() - 1).y, 700);

  // The second left view after it was asked for: dropped, not reported.
  Deliver(viewsync::Leave(kGroup, 24, {0x3302}));
  Pending().Add(2, 0x3302);
  main->GetPlayerManager()->Update(2.5f);
  ASSERT_EQ(main->GetPlayerManager()->GetMan(0x3302), nullptr);
  Deliver(viewsync::PlayerFull(kGroup, {{0x3302, "gone"}}));
  EXPECT_FALSE(Pending().Contains(2, 0x3302));
  EXPECT_TRUE(reports.sink.records.empty());

  // Change records before the changeless part.
  Deliver(viewsync::ActorBrief(kGroup, {{0x3303, 6, 6, 200, 4}}));
  const auto askedWith = [&]() {
    net->Clear();
    Pending().Add(2, 0x3303);
    Pending().Update(0.0f);
    const auto sent = Requests();
    return sent.empty() ? -1 : sent[0].code;
  };
  viewsync::PlayerFields change{0x3303, "", 1, 4, 50, 60};
  Deliver(viewsync::PlayerChange(kGroup, 113, {change}));
  EXPECT_FALSE(FindBaseInfoData(0x3303)->IsDataReceived(0));
  EXPECT_EQ(askedWith(), 111);
  Deliver(viewsync::PlayerChange(kGroup, 112, {change}));
  EXPECT_TRUE(FindBaseInfoData(0x3303)->IsDataReceived(1));
  EXPECT_FALSE(FindBaseInfoData(0x3303)->IsDataReceived(0));
  EXPECT_EQ(askedWith(), 111);
  EXPECT_EQ(FindBaseInfoData(0x3303)->GetHp(), 50);
  change.name = "late";
  Deliver(viewsync::PlayerFull(kGroup, {change}));
  EXPECT_EQ(askedWith(), 113);
  EXPECT_EQ(main->GetPlayerManager()->GetMan(0x3303)->GetName(), "late");
}

// A static NPC's record hands its parts to their owners: the quest key refreshes the marks of
// the NPCs carrying it, a split flag reaches the family system, and only the answer (121) gives
// the scar system its scar record. A player's tower layer reaches the tower system from every
// part that carries it; a record without it hands on the layer the player's record holds.
TEST_F(FullRecordTest, RecordsHandTheirPartsToTheirOwners) {
  ASSERT_NE(GetQuestUIManager(), nullptr);
  const QuestWorldHooks saved = GetQuestWorldHooks();
  QuestWorldHooks hooks = saved;
  static std::vector<uint64_t> marked;
  hooks.setNpcMarks = [](uint64_t id, int32_t, const std::string&, const std::string&) {
    marked.push_back(id);
    return true;
  };
  SetQuestWorldHooks(hooks);
  const auto keyed = [&](uint64_t id, uint8_t key, uint8_t split, bool scar) {
    viewsync::NpcFields f = Npc(id, 300, 300);
    f.data.assign(GeNPCData::kStateSize, 0);
    f.data[GeNPCData::kQuestKeyAt] = key;
    f.data[GeNPCData::kTotemFlagAt] = split;
    if (scar) {
      // The family id, the one-character flag (GBK, ended) and the time.
      const uint8_t record[15] = {0x21, 0x43, 0, 0, 0, 0, 0, 0, 0xC9, 0xCB, 0, 0x10, 0x20, 0, 0};
      std::copy(std::begin(record), std::end(record), f.data.begin() + GeNPCData::kNpcScarAt);
    }
    return f;
  };
  GetFamilySystem();
  struct Case {
    const char* what;
    uint8_t type, key, split;
    std::vector<uint64_t> marked;  // besides the new NPC itself
    bool totem, scar;
  };
  Deliver(viewsync::NpcFull(kGroup, {keyed(0x3401, 5, 0, false), keyed(0x3402, 6, 0, false)}, 22));
  const std::vector<Case> cases = {
      {"broadcast, key 5, split", 22, 5, 1, {0x3401}, true, false},
      {"answer, key 6, no split", 121, 6, 0, {0x3402}, false, true},
      {"answer, key 7, split", 121, 7, 9, {}, true, true},
  };
  // The NPCs the family heard of as new totems.
  const auto totemAdds = [&] {
    size_t n = 0;
    for (const LuaRecorder::Call& call : lua->Calls("FireEvent"))
      if (!call.args.empty() && call.args[0].text == "FamilyTotemAddEvent") ++n;
    return n;
  };
  uint64_t id = 0x3410;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    if (c.type == 121) Deliver(viewsync::NpcBrief(kGroup, {id}));
    const size_t totems = totemAdds();
    marked.clear();
    Deliver(viewsync::NpcFull(kGroup, {keyed(id, c.key, c.split, true)}, c.type));
    ASSERT_NE(FindNpcById(id), nullptr);
    std::vector<uint64_t> others;
    for (uint64_t m : marked)
      if (m != id) others.push_back(m);
    EXPECT_EQ(others, c.marked);
    EXPECT_NE(std::find(marked.begin(), marked.end(), id), marked.end());
    EXPECT_EQ(totemAdds(), totems + (c.totem ? 1 : 0));
    const GeBaseInfoData::ScarRecord& scar = FindBaseInfoData(id)->GetScarRecord();
    EXPECT_EQ(scar.data[0], c.scar ? 0x21 : 0);
    EXPECT_EQ(scar.data[1], c.scar ? 0x43 : 0);
    EXPECT_EQ(std::string(scar.text, strnlen(scar.text, sizeof scar.text)), c.scar ? "\xC9\xCB" : "");
    EXPECT_EQ(scar.startTime, c.scar ? 0x2010u : 0u);
  }
  // Another kind's block never reaches them.
  viewsync::NpcFields monster = keyed(0x3420, 5, 1, true);
  monster.dataType = 1;
  const size_t totems = totemAdds();
  marked.clear();
  Deliver(viewsync::NpcFull(kGroup, {monster}, 22));
  EXPECT_EQ(totemAdds(), totems);
  EXPECT_EQ(std::count(marked.begin(), marked.end(), uint64_t(0x3401)), 0);
  SetQuestWorldHooks(saved);

  AxTTTSystem& tower = *GetTTTSystem();
  Deliver(viewsync::ActorBrief(kGroup, {{0x3430, 2, 2, 200, 9}}));
  viewsync::PlayerFields climber{0x3430, "climber", 3, 9, 80, 120, 208, 208};
  climber.towerLayer = 12;
  Deliver(viewsync::PlayerFull(kGroup, {climber}));
  EXPECT_EQ(tower.GetLastActor(), 0x3430u);
  EXPECT_EQ(tower.GetLastLayer(), 12);
  EXPECT_EQ(FindBaseInfoData(0x3430)->GetScarState(), 12);
  climber.towerLayer = 14;
  Pending().Add(2, 0x3430);
  Deliver(viewsync::PlayerChange(kGroup, 112, {climber}));
  EXPECT_EQ(FindBaseInfoData(0x3430)->GetScarState(), 14);
  tower.OnActorStateSync(0x1, 0);
  Pending().Add(2, 0x3430);
  Deliver(viewsync::PlayerChange(kGroup, 113, {climber}));
  EXPECT_EQ(tower.GetLastActor(), 0x3430u);
  EXPECT_EQ(tower.GetLastLayer(), 14);
}

// Inside the tower an item dropped by a trigger (the level's chest) joins the run's drop rewards:
// a copy without its id in the item manager under reason 18, its link in the drop text. Out of
// the tower, from another source, another drop class, a record that makes no item or the same
// drop broadcast again, nothing joins; clearing takes the items out of the manager.
TEST_F(FullRecordTest, TriggerDropsInTheTowerJoinItsDropRewards) {
  rbin::RbinWriter basic(256);
  basic.DeclareTextField(kGoodsNameAt);
  for (const auto& [goodsId, quality] : {std::pair<int32_t, int32_t>{610, 2}, {611, 5}}) {
    const size_t r = basic.AddRecord();
    basic.PutI32(r, 0, goodsId);
    basic.PutText(r, kGoodsNameAt, goodsId == 610 ? "\xB5\xA4\xD2\xA9" : "\xC1\xE9\xCA\xAF");
    basic.PutI32(r, kGoodsQualityAt, quality);
  }
  const char* folder = PathManager::Instance()->GetFolder("Table");
  const std::string file = std::string(folder ? folder : "") + "drop_goods_basic.rbin";
  MemoryFileSource::Mounted()->Put(file, basic.Build(false));
  auto* goods = new GeGoodsBasicTable();
  main->GetDataStorage()->Add(0, uint64_t(GeGoodsBasicTable::kTableId), goods);
  const bool loaded = goods->Load("drop_goods_");
  MemoryFileSource::Mounted()->Remove(file);
  ASSERT_TRUE(loaded);
  struct TableGoes {
    GeDataStorage* store;
    ~TableGoes() { store->GetCategory(0)->Remove(uint64_t(GeGoodsBasicTable::kTableId)); }
  } tableGoes{main->GetDataStorage()};
  ZQItemManager* items = GetItemManager();
  AxInstanceManager* instances = GetInstanceManager();
  ASSERT_NE(items, nullptr);
  ASSERT_NE(instances, nullptr);
  AxTTTSystem& tower = *GetTTTSystem();
  tower.ClearTotalDropReward();

  // Which instance counts as the tower.
  instances->SetCurrent(nullptr);
  EXPECT_FALSE(tower.IsInTTTInstance());
  instances->SetCurrent(std::make_unique<AxInstanceDefault>());
  EXPECT_FALSE(tower.IsInTTTInstance());
  instances->SetCurrent(std::make_unique<AxInstanceTTT>());
  EXPECT_TRUE(tower.IsInTTTInstance());

  viewsync::EntityFields chest;
  chest.id = 0x3501, chest.x = 300, chest.y = 300, chest.entityType = 5, chest.triggerRow = 2;
  Deliver(viewsync::EntityFull(kGroup, {chest}, 23));
  ASSERT_NE(dynamic_cast<AxTriggerEntity*>(FindEntityById(0x3501)), nullptr);
  AddNpc(0x3502, 1);

  const ITEM_PRO pill = ItemProWriter().Goods(NORMAL_GOODS_PRO{}).TypeId(610).Guid(0x99).Record();
  const ITEM_PRO stone = ItemProWriter().Goods(NORMAL_GOODS_PRO{}).TypeId(611).Guid(0x99).Record();
  const ITEM_PRO unknown = ItemProWriter().Type(0xEE).TypeId(610).Record();
  struct Case {
    const char* what;
    bool inTower;
    uint32_t sourceKind;
    uint64_t source;
    uint8_t dropClass;
    const ITEM_PRO* item;
    const char* joined;  // the tag the drop text gains, or null
  };
  const Case cases[] = {
      {"the chest's drop in the tower", true, 1, 0x3501, 1, &pill, "<superlink|type=3|text=[\xB5\xA4\xD2\xA9]|data="},
      {"another with the same id joins beside it", true, 1, 0x3501, 1, &stone,
       "<superlink|type=3|text=[\xC1\xE9\xCA\xAF]|data="},
      {"out of the tower", false, 1, 0x3501, 1, &pill, nullptr},
      {"a monster's drop", true, 0, 0x3502, 1, &pill, nullptr},
      {"a loot entity as the source", true, 1, 0x3511, 1, &pill, nullptr},
      {"a source that is gone", true, 1, 0x3503, 1, &pill, nullptr},
      {"money from the chest", true, 1, 0x3501, 2, nullptr, nullptr},
      {"a record that makes no item", true, 1, 0x3501, 1, &unknown, nullptr},
  };
  uint64_t id = 0x3510;
  std::string text;
  std::vector<uint32_t> handles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.inTower) instances->SetCurrent(std::make_unique<AxInstanceTTT>());
    else instances->SetCurrent(std::make_unique<AxInstanceDefault>());
    viewsync::EntityFields drop;
    drop.id = ++id, drop.x = 310, drop.y = 310, drop.sourceKind = c.sourceKind, drop.sourceId = c.source;
    drop.dropClass = c.dropClass, drop.amount = 700, drop.item = c.item;
    const size_t before = items->GetCount();
    Deliver(viewsync::EntityFull(kGroup, {drop}, 23));
    ASSERT_NE(dynamic_cast<Trophy*>(FindEntityById(id)), nullptr);
    if (!c.joined) {
      EXPECT_EQ(items->GetCount(), before);
      EXPECT_EQ(tower.GetTotalDropReward(), text);
      EXPECT_EQ(tower.GetDropItems(), handles);
      continue;
    }
    ASSERT_EQ(tower.GetDropItems().size(), handles.size() + 1);
    EXPECT_EQ(items->GetCount(), before + 1) << "a new item, never the one of the same id";
    const ZQItem* item = items->Find(tower.GetDropItems().back());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetId(), 0u);
    EXPECT_TRUE(item->HasAddReason(18));
    EXPECT_EQ(item->GetTableId(), c.item->item_type_id);
    handles.push_back(item->GetHandle());
    const std::string tag = tower.GetTotalDropReward().substr(text.size());
    EXPECT_EQ(tag.rfind(c.joined, 0), 0u) << tag;
    EXPECT_EQ(tag.substr(tag.size() - 10), "|style=Q" + std::to_string(c.item == &pill ? 2 : 5) + ">");
    text = tower.GetTotalDropReward();
  }
  for (uint32_t handle : handles) EXPECT_NE(items->Find(handle), nullptr) << "no drop replaced another";

  // The chest's drop broadcast again is the same drop.
  viewsync::EntityFields again;
  again.id = 0x3511, again.sourceKind = 1, again.sourceId = 0x3501, again.dropClass = 1, again.item = &pill;
  instances->SetCurrent(std::make_unique<AxInstanceTTT>());
  Deliver(viewsync::EntityFull(kGroup, {again}, 23));
  EXPECT_EQ(tower.GetDropItems(), handles);

  tower.ClearTotalDropReward();
  EXPECT_EQ(tower.GetTotalDropReward(), "");
  EXPECT_TRUE(tower.GetDropItems().empty());
  for (uint32_t handle : handles) EXPECT_EQ(items->Find(handle), nullptr);
  instances->SetCurrent(nullptr);
}

// A view list in three parts (0, 100, 200 of 250) is compared once, after the third; a part of
// another serial between them is ignored; a list whose parts never complete is dropped by the
// next serial's first part and never compared.
TEST_F(FullRecordTest, ViewListsAreComparedOnceWhenComplete) {
  std::vector<uint64_t> ids;
  for (uint64_t i = 0; i < 250; ++i) ids.push_back(0x40000 + i);
  const auto part = [&](uint32_t serial, size_t from, size_t n) {
    return viewsync::ViewPage(kGroup, 202, serial, 250, int16_t(from), std::vector<uint64_t>(ids.begin() + from, ids.begin() + from + n));
  };
  Deliver(part(1, 0, 100));
  Deliver(part(1, 100, 100));
  Deliver(part(2, 200, 50));  // a foreign serial
  EXPECT_TRUE(reports.sink.records.empty());
  EXPECT_EQ(Pending().Count(1), 0u);
  Deliver(part(1, 200, 50));
  ASSERT_EQ(reports.sink.records.size(), 1u);
  EXPECT_EQ(Reports(reports.sink)[0].numbers, (std::vector<int32_t>{6, int32_t(kAccount), int32_t(kMapId), 1}));
  EXPECT_EQ(Reports(reports.sink)[0].texts.size(), 10u);  // as many ids as a report holds
  EXPECT_EQ(Pending().Count(1), 250u);
  Pending().Clear();  // a second comparison would report them all again
  Deliver(part(1, 200, 50));  // again: the list is done
  Deliver(viewsync::ViewPage(kGroup, 202, 1, 250, 250, {}));
  EXPECT_EQ(reports.sink.records.size(), 1u);

  // Never complete: the next serial starts over.
  Pending().Clear();
  reports.sink.records.clear();
  Deliver(part(3, 0, 100));
  Deliver(viewsync::ViewPage(kGroup, 202, 4, 1, 0, {}));  // total 1, none sent: incomplete too
  Deliver(part(3, 100, 100));
  Deliver(part(3, 200, 50));
  EXPECT_TRUE(reports.sink.records.empty());
  EXPECT_EQ(Pending().Count(1), 0u);
}

// The comparisons per kind: NPCs {1, 2, 3} against {2, 3, 4}: 1 reported (6) and asked for, 4
// reported (7) and leaving with "MonsterLeave"; identical lists send nothing; a missing player is
// only reported and a despawning one counts as absent; a map model never counts as surplus, and an
// expiring trap still listed counts as missing and is asked for, its record ending the expiry.
TEST_F(FullRecordTest, ViewListsRepairNpcsAndEntitiesAndReportPlayers) {
  for (uint64_t id : {2, 3, 4}) AddNpc(id, 1);
  lua->Clear();
  Deliver(viewsync::ViewPage(kGroup, 202, 7, 3, 0, {3, 1, 2}));
  EXPECT_EQ(Reports(reports.sink), (std::vector<ReportSeen>{Report(6, 1, {"1"}), Report(7, 1, {"4"})}));
  EXPECT_TRUE(Pending().Contains(1, 1));
  EXPECT_EQ(EventNames(*lua), (std::vector<std::string>{"MonsterLeave"}));
  EXPECT_TRUE(static_cast<Man*>(FindNpcById(4))->IsDespawning());
  EXPECT_FALSE(static_cast<Man*>(FindNpcById(2))->IsDespawning());

  reports.sink.records.clear();
  Deliver(viewsync::ViewPage(kGroup, 202, 8, 3, 0, {1, 2, 3}));  // 1 pending, 4 despawning
  EXPECT_TRUE(reports.sink.records.empty());

  const uint64_t self = player->GetId();
  AddOtherPlayer(0x3401, 10.0f, 10.0f);
  AddOtherPlayer(0x3402, 20.0f, 10.0f);
  static_cast<Man*>(main->GetPlayerManager()->GetMan(0x3402))->BeginDespawn(true);
  Deliver(viewsync::ViewPage(kGroup, 201, 9, 4, 0, {self, 0x3401, 0x3402, 0x3403}));
  EXPECT_EQ(Reports(reports.sink),
            (std::vector<ReportSeen>{Report(6, 2, {std::to_string(0x3402), std::to_string(0x3403)})}));
  EXPECT_EQ(Pending().Count(2), 0u);
  reports.sink.records.clear();
  Deliver(viewsync::ViewPage(kGroup, 201, 10, 1, 0, {self}));
  EXPECT_EQ(Reports(reports.sink), (std::vector<ReportSeen>{Report(7, 2, {std::to_string(0x3401)})}));
  EXPECT_FALSE(static_cast<Man*>(main->GetPlayerManager()->GetMan(0x3401))->IsDespawning()) << "only reported";

  reports.sink.records.clear();
  AddEntity(0x3501, kObjMapModelEntity);
  AddEntity(0x3502);
  auto* trap = static_cast<AxEntity*>(AddEntity(0x3503, kObjTrapEntity));
  trap->SetExpiring(true);
  Deliver(viewsync::ViewPage(kGroup, 203, 11, 1, 0, {0x3503}));
  EXPECT_EQ(Reports(reports.sink), (std::vector<ReportSeen>{Report(6, 0, {std::to_string(0x3503)}),
                                                             Report(7, 0, {std::to_string(0x3502)})}));
  EXPECT_NE(FindEntityById(0x3501), nullptr);
  EXPECT_EQ(FindEntityById(0x3502), nullptr);
  ASSERT_TRUE(Pending().Contains(0, 0x3503));
  viewsync::EntityFields record;
  record.id = 0x3503, record.entityType = 2, record.x = 5, record.y = 5;
  Deliver(viewsync::EntityFull(kGroup, {record}, 131));
  EXPECT_EQ(FindEntityById(0x3503), trap);
  EXPECT_FALSE(trap->IsExpiring());
}

// Every prefix of each full-record and view-list body, of records filled with 0 and with 0xFF
// (wild counts everywhere): nothing is read past the body.
TEST_F(FullRecordTest, EveryPrefixOfTheRecordsIsBounded) {
  viewsync::NpcFields npc = Npc(0x3601, 10, 20);
  npc.path = {{1, 2}, {3, 4}};
  npc.functions = {1};
  viewsync::EntityFields entity;
  entity.id = 0x3602;
  viewsync::PlayerFields mate{0x3603, "m"};
  mate.path = {{1, 1}, {9, 9}};
  std::vector<serverpkt::Bytes> bodies = {
      viewsync::NpcFull(kGroup, {npc, npc}, 22),           viewsync::NpcFull(kGroup, {npc}, 121),
      viewsync::EntityFull(kGroup, {entity}, 23),          viewsync::PlayerFull(kGroup, {mate, mate}),
      viewsync::PlayerChange(kGroup, 112, {mate}),         viewsync::PlayerChange(kGroup, 113, {mate}),
      viewsync::ViewPage(kGroup, 202, 1, 3, 0, {1, 2, 3}), viewsync::ViewPage(kGroup, 203, 2, 2, 0, {0x3602, 7}),
  };
  for (uint8_t type : {uint8_t(22), uint8_t(111), uint8_t(112), uint8_t(113), uint8_t(201), uint8_t(202), uint8_t(203)}) {
    serverpkt::Bytes wild(sizeof(OBJECT_SYNC_INFO_RSP), 0xFF);
    viewsync::PutLe(wild.data() + 8, kGroup, 8);
    wild[16] = type;
    bodies.push_back(wild);
  }
  Deliver(viewsync::ActorBrief(kGroup, {{0x3603, 1, 1}}));
  for (const serverpkt::Bytes& whole : bodies)
    for (size_t n = 0; n <= whole.size(); n += n < 160 ? 1 : 97) {
      Pending().Add(1, 0x3601);
      Pending().Add(2, 0x3603);
      serverpkt::Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
      prefix.shrink_to_fit();
      Deliver(prefix);
    }
  EXPECT_NE(FindNpcById(0x3601), nullptr);
}

}  // namespace sceneinputtest
